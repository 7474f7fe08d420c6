#pragma once

// The marks-and-hours print window frmstcartdip ("Stampa marcature e ore
// dipendenti"): one employee or a range of employee numbers and a range of
// days; "Esegui" checks them (empty ends and dates take their defaults),
// asks for the print set-up once and prints one card per employee, then
// empties the selection for the next run.

#include "clockcards/markscards.h"
#include "framework/formarchivio.h"
#include "framework/sceltadipendenti.h"
#include "platform/report.h"

class QLineEdit;
class QPushButton;

namespace clockcards {

class FrmStCartDip : public framework::FormArchivio {
    Q_OBJECT
public:
    static inline const QString FormName = QStringLiteral("frmstcartdip");

    explicit FrmStCartDip(QWidget* parent = nullptr);

    // The run over the employees of the checked selection.
    void Elabora() override;
    void ImpostaRpt() override;

    void SSConSel_Click();  // "Esegui"

    framework::SceltaDipendenti* Dipendenti = nullptr;
    QLineEdit* FDat1 = nullptr;
    QLineEdit* FDat2 = nullptr;
    QPushButton* SSConSel = nullptr;
    QPushButton* SSCommand1 = nullptr;  // "Annulla"
    platform::ReportControl Stampa1;

    // The card employee of the last card printed.
    CardEmployee current() const { return current_; }
    int cardsPrinted() const { return printed_; }

protected:
    void beforeLoad() override;
    void afterActivation() override;

private:
    void reset();
    CardEmployee current_;
    int printed_ = 0;
};

}  // namespace clockcards
