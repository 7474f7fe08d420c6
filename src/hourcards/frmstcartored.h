#pragma once

// The printed hour card window frmstcartored ("Stampa cartellino ore
// dipendenti"): one employee or a range of employee numbers and a range of
// days; "Esegui" checks them and prints the hour cards straight to the
// printer, then the window goes back to an empty range.

#include <filesystem>

#include "framework/formarchivio.h"
#include "framework/sceltadipendenti.h"

class QLineEdit;
class QPushButton;

namespace hourcards {

class FrmStCartOreD : public framework::FormArchivio {
    Q_OBJECT
public:
    static inline const QString FormName = QStringLiteral("frmstcartored");

    explicit FrmStCartOreD(QWidget* parent = nullptr);

    // Prints the cards of the checked selection.
    void Elabora() override;
    void SSEsegui_Click();  // "Esegui"

    framework::SceltaDipendenti* Dipendenti = nullptr;
    QLineEdit* FDat1 = nullptr;
    QLineEdit* FDat2 = nullptr;
    QPushButton* SSEsegui = nullptr;
    QPushButton* SSAnnulla = nullptr;

    // The working company's data file, whose name heads the pages.
    std::filesystem::path FileDitta;

protected:
    void beforeLoad() override;
};

}  // namespace hourcards
