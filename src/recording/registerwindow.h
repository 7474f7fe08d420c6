#pragma once

// What the registers with a selection bar share (the movement register and
// the order-hours register): their entry boxes, warnings, the Inserisci
// command's enabling, the employee surname beside a number, the employee
// lookup dialog, the grid standing on its last row, and personal key 1 with
// the fast deletion behind it.

#include <QPushButton>
#include <QString>
#include <QVariant>
#include <vector>

#include "framework/formarchivio.h"
#include "framework/openrow.h"
#include "recording/boundquery.h"
#include "recording/selectionbar.h"

class QFrame;
class QLineEdit;
class QTableView;
class QVBoxLayout;
class QWidget;

namespace data {
class DataControl;
class Database;
}  // namespace data

namespace framework {
class GridModel;
}  // namespace framework

namespace recording {

class CommandLock;
struct FastDeletion;
struct FastDeletionCheck;
struct LookupQuery;

// The list of a register: whole rows selected, nothing typed into it.
QTableView* listView(QWidget* parent, const QString& name);

// A one-line entry box taking at most `length` characters (0: any), as wide
// as `widthChars` digits (the length when 0).
QLineEdit* entryBox(QWidget* parent, const QString& name, int length, int widthChars = 0);

// A warning of the register: exclamation icon, titled TitoloMsg.
void warnRegister(const QString& text);

// Inserisci offered or not: GFzIns, mnuIns and its Toolbar1 key.
void setInsertOffered(framework::FormArchivio& form, bool on);

// The text of a lookup by one value ("SELECT Cognome FROM Dipendenti WHERE
// NumOrdine = ?"); empty when nothing is found or the query fails.
QString lookupText(data::Database& db, const QString& sql, const QVariant& value);
// The surname of the employee whose number a box holds; empty when the text
// is no number or no employee has it.
QString employeeSurname(data::Database& db, const QString& numberText);

// The employee lookup: the refusal's warning, or the selection dialog over
// the query; the chosen employee's number goes into target, which takes the
// focus. True when one was chosen.
bool chooseEmployee(const LookupQuery& lookup, QLineEdit* target);

// The grid on its data control's last row, in sight.
void gridToLastRow(QTableView* grid, framework::GridModel* model, data::DataControl* control);

// Personal key 1 as "Cancellazione veloce" (TastiPers): its key and mnuTasto1
// shown and enabled.
void offerFastDeletionKey();
// Tasto1: whether key 1 was down; the key is released in every case.
bool takeFastDeletionKey();

// Runs a checked fast deletion in one transaction under the hourglass, then
// puts the working control back on the register's edit query. The number of
// rows deleted, or -1 after a database error (reported; nothing deleted).
int runFastDeletion(data::Database& db, const FastDeletion& deletion, data::DataControl* working,
                    const BoundQuery& editQuery);

// The window of a register with a selection bar: nothing is listed until the
// bar's "OK"; a listed row is opened in the edit frame below the list, or a
// new one is started there; the list, its recall frame and the bar follow
// the state of the bar (SelectionBarState). Personal key 1 opens the fast
// deletion (CancVel).
class RegisterWindow : public framework::FormArchivio {
    Q_OBJECT
public:
    void TastiPers() override;
    // Key 1 down and no row open: CancVel; the key is released.
    void Tasto1() override;
    virtual void CancVel() = 0;
    // The last confirmed selection's queries over the list's saved query and
    // over the table.
    const BoundQuery& SqlGriglia() const { return sqlGrid_; }
    const SelectionBarState& barState() const { return bar_; }

protected:
    RegisterWindow(const QString& formName, bool okDefaultOnChange, QWidget* parent);

    // What the window built, given once by its constructor.
    struct RegisterWidgets {
        QTableView* list = nullptr;
        data::DataControl* listControl = nullptr;  // the list's data control
        framework::GridModel* grid = nullptr;
        QFrame* recallFrame = nullptr;  // GesTas
        QFrame* editFrame = nullptr;    // GesRiga
        QPushButton* ok = nullptr;      // the bar's "OK"
        QPushButton* recall = nullptr;  // "Richiamo riga"
        // The bar's boxes and buttons that a new row locks.
        std::vector<QWidget*> lockedWhileInserting;
        // The edit frame's key boxes (BloccoComandi).
        std::vector<CommandLock*> keyLocks;
    };
    void setWidgets(RegisterWidgets widgets) {
        widgets_ = std::move(widgets);
        // Nothing in the register works until the selection bar's OK is
        // pressed: the window's least size shows it.
        keepInSight(widgets_.ok);
    }
    // The single page frame Pagina(0) filling the window; its column of
    // widgets (bar, list, frames) is returned.
    QVBoxLayout* buildPage();

    // A change of the bar (or its lookup, which keeps the default button)
    // withdraws the list.
    void withdrawSelection(bool lookup);
    void followDefaultButton();
    // "OK" with the bar's two queries: the list and Data1(0) on them, the
    // list shown on its last row, Inserisci offered. False when they did not
    // run (nothing changes then).
    bool confirmSelection(const SelectionQueries& queries);
    // The row of Data1(0) meeting the criterion opened for editing, the
    // focus in the key box given. False when none meets it.
    bool recallRow(const QString& criterion, const QVariantList& params, QLineEdit* keyBox);
    // A new row: Data1(0) on the selection again, NuovoRecord, the edit frame
    // shown and the bar locked. False when the rows could not be read.
    bool startNewRow();
    // Rows were saved or deleted: the list again (and what the window shows of them).
    void rowsChanged();
    // A row was saved (outside continuous insert): the list read again and
    // shown with "Richiamo riga", also before the bar's first "OK" (the
    // first row of an empty register), and the list focused.
    void rowSaved();
    // Cancella: a row never saved is only dropped; a stored one is deleted
    // after the question; then the list again.
    void deleteRow();
    // StopOp: the open row abandoned, both lists again on their last rows.
    void abandonRow();
    // "Conferma" of the fast deletion, once its boxes were checked: the
    // check's warning, or the rows deleted in one transaction and the list
    // again ("Non ci sono righe da cancellare" when none matched). The number
    // of rows deleted; -1 when nothing was run or it failed.
    int confirmFastDeletion(const FastDeletionCheck& check);
    // Rivedi: the selection's two queries again, while the list is usable.
    void reviewSelection();
    // Browse mode: no row open, the list (when shown) usable and focused.
    void returnToList();
    // Aggiorna's first step: true when Data1(0) stands on the row the edit
    // frame holds (a new row, or the one recalled into it); otherwise nothing
    // is saved (ErrOp 1) and the list comes back.
    bool frameHoldsItsRow();
    void afterDeactivation(bool newRowDropped) override;

    // What a window shows beside its rows (a total), after they changed.
    virtual void showRowsChanged() {}

    // Data1(0)'s query: the last confirmed selection; the window's table
    // query until one is confirmed.
    BoundQuery sqlEdit_;
    bool newRow_ = false;  // a new row started, neither saved nor dropped
    framework::OpenRow openRow_;
    bool loaded_ = false;
    SelectionBarState bar_;

private:
    void showEditFrame();
    void listToLastRow();

    RegisterWidgets widgets_;
    BoundQuery sqlGrid_;
};

}  // namespace recording
