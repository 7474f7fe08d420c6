#pragma once

// The employee time card window frmviscartdip ("Visualizzazione cartellino
// per dipendente"): an employee, optionally an order, a range of days; "OK"
// builds the card into the grid with its totals, and the main window's print
// command prints it through the chosen report file. Any change of the
// selection clears the card and switches printing off.

#include "clockcards/cardselection.h"
#include "clockcards/employeecard.h"
#include "framework/formarchivio.h"
#include "platform/report.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace clockcards {

class FrmVisCartDip : public framework::FormArchivio {
    Q_OBJECT
public:
    static inline const QString FormName = QStringLiteral("frmviscartdip");

    explicit FrmVisCartDip(QWidget* parent = nullptr);

    // Builds the card for the selection (checked by "OK").
    void Elabora() override;
    // Prints the card built last through the print-layout dialog.
    void Stampa() override;
    void ImpostaRpt() override;

    void SSConSel_Click();    // "OK"
    void SSCommand2_Click();  // employee picker

    QLineEdit* FDipend = nullptr;
    QLineEdit* FCog = nullptr;
    QPushButton* SSCommand2 = nullptr;
    QLineEdit* FAnno = nullptr;
    QLineEdit* FOrd = nullptr;
    QLineEdit* FProg = nullptr;
    QLineEdit* FRep = nullptr;
    QLineEdit* FDat1 = nullptr;
    QLineEdit* FDat2 = nullptr;
    QPushButton* SSConSel = nullptr;
    QTableWidget* GriCart = nullptr;
    QLineEdit* FGio = nullptr;
    QLineEdit* FTore = nullptr;
    data::DataControl* Data2 = nullptr;
    data::DataControl* Data3 = nullptr;
    data::DataControl* Data5 = nullptr;
    platform::ReportControl Stampa1;

protected:
    void beforeLoad() override;
    void afterLoad() override;
    void afterActivation() override;

private:
    void clearCard();
    void lookUpEmployee();
    EmployeeCardBoxes boxes() const;
};

}  // namespace clockcards
