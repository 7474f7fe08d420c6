#pragma once

// The work schedules archive frmorari ("Orari"): one schedule on a page,
// with its overtime rounding, ordinary-hours margin, break and working
// Saturday and Sunday, and the list of schedules in the grid view. The
// one-letter fields are edited through check boxes and option buttons that
// mirror hidden boxes.

#include "framework/archiveform.h"
#include "masterdata/archivewindow.h"
#include "platform/report.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace masterdata {

class FrmOrari : public framework::ArchiveForm {
    Q_OBJECT
public:
    static inline const QString FormName = QStringLiteral("frmorari");

    explicit FrmOrari(QWidget* parent = nullptr);

    void Controlli() override;
    void Rice() override;
    void Stampa() override;
    void ImpostaRpt() override;

    QLineEdit* FCodOr = nullptr;   // "Codice "
    QLineEdit* FDes = nullptr;     // "Descrizione"
    QLineEdit* FPau = nullptr;     // "Ore pausa"
    QCheckBox* Check4 = nullptr;   // "Sabato lavorativo"
    QCheckBox* Check5 = nullptr;   // "Domenica lavorativa"
    QLineEdit* FArrStr = nullptr;  // "Arrot. straordinari min."
    QRadioButton* FInf = nullptr;  // "Inferiori"
    QRadioButton* FSup = nullptr;  // "Superiori"
    QLineEdit* Text1 = nullptr;    // "Arrot. ore ordinarie min."
    QLineEdit* FIns = nullptr;     // hidden: ArrInSup
    QLineEdit* FSab = nullptr;     // hidden: SabLav
    QLineEdit* FDom = nullptr;     // hidden: DomLav
    platform::ReportControl Stampa1;

protected:
    void setDefaults() override;
    void afterActivation() override;

private:
    // A hidden letter changed: its box or option follows while there is a current row.
    void mirror();

    ArchiveWindowTarget target_{*this};
};

}  // namespace masterdata
