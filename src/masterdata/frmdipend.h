#pragma once

// The employees archive frmdipend ("Dipendenti"): one employee on a page,
// with the description of the employee's schedule and the names of the bank
// beside their codes, pickers for both, the search dialog and the printed
// list; the list of employees in the grid view.

#include "framework/archiveform.h"
#include "masterdata/archivewindow.h"
#include "platform/report.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace masterdata {

class FrmDipend : public framework::ArchiveForm {
    Q_OBJECT
public:
    static inline const QString FormName = QStringLiteral("frmdipend");

    explicit FrmDipend(QWidget* parent = nullptr);

    void Inserisci() override;
    void Controlli() override;
    void Rice() override;
    void Stampa() override;
    void ImpostaRpt() override;

    // The schedule picker and the bank picker.
    void SSCommand2_Click();
    void SSCommand7_Click();

    QLineEdit* FCod = nullptr;  // "Numero d'ordine"
    QLineEdit* FCog = nullptr;  // "Cognome e nome"
    QLineEdit* FNom = nullptr;
    QLineEdit* FInd = nullptr;  // "Indirizzo"
    QLineEdit* FCap = nullptr;  // "CAP Località Prov."
    QLineEdit* FLoc = nullptr;
    QLineEdit* FPro = nullptr;
    QLineEdit* FDnas = nullptr;   // "Data nascita"
    QLineEdit* FDass = nullptr;   // "Data assunzione"
    QLineEdit* FQua = nullptr;    // "Qualifica"
    QLineEdit* FRep = nullptr;    // "Organico"
    QLineEdit* FNord = nullptr;   // "Matricola"
    QLineEdit* FDlic = nullptr;   // "Data cess. rapp."
    QLineEdit* FCodOr = nullptr;  // "Tabella orario"
    QLineEdit* FDOr = nullptr;    // the schedule's description
    QPushButton* SSCommand2 = nullptr;
    QCheckBox* Check1 = nullptr;  // "Orario elastico"
    QLineEdit* FOre = nullptr;    // "Ore giornaliere"
    QLineEdit* FMin = nullptr;
    QLineEdit* FStrG = nullptr;  // "Max ore straord. giorn."
    QLineEdit* FStrS = nullptr;  // "Max ore straord. sett."
    QCheckBox* FLun = nullptr;
    QCheckBox* FMar = nullptr;
    QCheckBox* FMer = nullptr;
    QCheckBox* FGio = nullptr;
    QCheckBox* FVen = nullptr;
    QLineEdit* FBan = nullptr;  // "Banca"
    QLineEdit* FDba = nullptr;  // the bank's and agency's names
    QPushButton* SSCommand7 = nullptr;
    QLineEdit* FCCorr = nullptr;  // "Num. C/C"
    platform::ReportControl Stampa1;

protected:
    void afterActivation() override;

private:
    void showScheduleDescription();
    void showBankNames();

    ArchiveWindowTarget target_{*this};
};

}  // namespace masterdata
