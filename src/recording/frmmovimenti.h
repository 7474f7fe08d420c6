#pragma once

// The movement register frmmovimenti ("Movimenti"): clock movements looked
// at, typed in by hand, corrected and deleted. Nothing is listed until the
// selection bar's "OK"; a movement is opened from the grid or by typing its
// number; personal key 1 opens the fast deletion behind the password.

#include <QPointer>

#include "recording/registerwindow.h"

class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace recording {

class CommandLock;

class FrmMovimenti : public RegisterWindow {
    Q_OBJECT
public:
    static inline const QString FormName = QStringLiteral("frmmovimenti");
    explicit FrmMovimenti(QWidget* parent = nullptr);

    // --- The form protocol ------------------------------------------------------
    void Inserisci() override;
    void Aggiorna() override;
    void Controlli() override;
    void GesProg() override;
    void Cancella() override;
    void Azzera() override;
    void StopOp() override;
    void Rivedi() override;
    void Ordinamento() override;
    void CancVel() override;

    // --- Handlers -----------------------------------------------------------------
    void Command1_Click();    // the bar's "OK"
    void SSRich_Click();      // "Richiamo riga" (and the grid's double click)
    void SSCommand1_Click();  // employee lookup of the edit frame
    void SSCommand2_Click();  // employee lookup of the bar
    void SSCommand3_Click();  // reason lookup of the edit frame
    void SSCommand7_Click();  // fast deletion: "Conferma"
    void SSCommand5_Click();  // fast deletion: "Annulla"

    const BoundQuery& SqlMovimenti() const { return sqlEdit_; }

    // Selection bar.
    QLineEdit *FSProgr, *FSDipen, *FSCog, *FSAnno, *FSOrd, *FSProg, *FSReo, *FSRed, *FSTerm, *FSDat,
        *FSCaus;
    QPushButton *Command1, *SSCommand2;
    // Grid and recall frame.
    QTableView* DBPres;
    QFrame* GesTas;
    QPushButton* SSRich;
    // Edit frame.
    QFrame* GesRiga;
    QLineEdit *FProgr, *FTerm, *FDipen, *FCog, *FDat, *FCaus, *FDca, *FOra, *FMin, *FFlag, *FOrd,
        *FAnno, *FProg, *FReo, *FRed;
    QPushButton *SSCommand1, *SSCommand3;
    // Fast deletion.
    QGroupBox* CancV;
    QLineEdit *FDma1, *FDma2, *FDDi1, *FDDi2, *FDda1, *FDda2, *FDanno, *FDOrd, *FDPro;
    QPushButton *SSCommand7, *SSCommand5;

protected:
    void afterLoad() override;
    void afterActivation() override;

private:
    void buildBar(QWidget* parent);
    void buildEditFrame();
    void buildFastDeletion();
    // The number box was left: the movement of that number, or a new one.
    void recallOrNew();
    void copyBarIntoRow();
    QString lookup(const QString& sql, const QVariant& value);
    data::Database& companyDb();

    framework::GridModel* grid_ = nullptr;
    data::DataControl* Data2_ = nullptr;
    CommandLock* progrLock_ = nullptr;
};

}  // namespace recording
