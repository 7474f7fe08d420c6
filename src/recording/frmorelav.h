#pragma once

// The order-hours register frmorelav ("Gestione ore lavorate"): the hours of
// employees on production orders (OreLavoro), narrowed with the selection
// bar, listed with the employee's name and the total of the listed hours,
// corrected one row at a time or added by hand (continuous insert), and
// deleted a row, a selection or a range at a time (the fast deletion behind
// personal key 1 and the password).

#include "recording/registerwindow.h"

class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace recording {

class CommandLock;

class FrmOreLav : public RegisterWindow {
    Q_OBJECT
public:
    static inline const QString FormName = QStringLiteral("frmorelav");
    explicit FrmOreLav(QWidget* parent = nullptr);

    // --- The form protocol ------------------------------------------------------
    void Inserisci() override;
    void Aggiorna() override;
    void Controlli() override;
    void GesProg() override;
    void Cancella() override;
    void Azzera() override;
    void StopOp() override;
    void Rivedi() override;
    // The new row's defaults.
    void Imposta();
    // The total of the listed hours into FTor1.
    void Totali();
    void CancVel() override;

    // --- Handlers -----------------------------------------------------------------
    void SSConSel_Click();    // the bar's "OK"
    void SSRich_Click();      // "Richiamo riga" (and the list's double click)
    void SSCommand1_Click();  // employee lookup of the edit frame
    void SSCommand2_Click();  // employee lookup of the bar
    void SSCommand7_Click();  // fast deletion: "Conferma"
    void SSCommand3_Click();  // fast deletion: "Annulla"

    const BoundQuery& SqlOreLavoro() const { return sqlEdit_; }
    const QString& UltimoDipendente() const { return lastEmployee_; }
    const QString& UltimaData() const { return lastDate_; }

    // Selection bar.
    QLineEdit *FSCod, *FSRag, *FSAnno, *FSOrd, *FSProg, *FSAnn, *FSMes;
    QPushButton *SSCommand2, *SSConSel;
    // List and totals frame.
    QTableView* DBMov;
    QFrame* GesTas;
    QPushButton* SSRich;
    QLineEdit* FTor1;
    // Edit frame.
    QFrame* GesRiga;
    QLineEdit *FCod, *FRag, *FAnno, *FOrd, *FProg, *FDat, *FOra1, *FMin1;
    QPushButton* SSCommand1;
    // Fast deletion.
    QGroupBox* CancV;
    QLineEdit *FDma1, *FDma2, *FAnno1, *FOrd1, *FProg1, *FDda1, *FDda2;
    QPushButton *SSCommand7, *SSCommand3;

protected:
    void afterLoad() override;
    void afterActivation() override;
    void beforeUnload() override;
    void showRowsChanged() override { Totali(); }

private:
    void buildBar(QWidget* parent);
    void buildEditFrame(QWidget* parent);
    void buildTotals(QWidget* parent);
    void buildFastDeletion(QWidget* parent);
    void setBox(QLineEdit* box, const QString& text, bool changed);
    data::Database& companyDb();

    QString lastEmployee_;
    QString lastDate_;
    framework::GridModel* grid_ = nullptr;
    data::DataControl* Data4_ = nullptr;
    CommandLock* employeeLock_ = nullptr;
    CommandLock* dateLock_ = nullptr;
};

}  // namespace recording
