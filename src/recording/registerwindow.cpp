/*
 * Provides the helpers shared by registers with a selection bar, and RegisterWindow's flow between
 * the bar, the list and the edit frame. withdrawSelection hides the list when the bar changes.
 * confirmSelection runs the grid and edit queries and keeps them in sqlGrid_ and sqlEdit_.
 * recallRow or startNewRow then opens the edit frame. rowSaved, deleteRow, abandonRow, a failed
 * frameHoldsItsRow and afterDeactivation after a dropped new row all end in returnToList, which
 * closes openRow_ and restores the list. bar_ decides the default button, the recall frame's
 * visibility, whether Inserisci is offered and whether the grid is shown. sqlEdit_ is the query
 * Data1(0) returns to after a new row, a fast deletion or a failed selection.
 */
#include "recording/registerwindow.h"

#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "data/database.h"
#include "data/datacontrol.h"
#include "data/dberror.h"
#include "framework/commandsurface.h"
#include "framework/corvanem.h"
#include "framework/enabling.h"
#include "framework/formarchivio.h"
#include "framework/frmselez.h"
#include "framework/gridmodel.h"
#include "framework/layout.h"
#include "framework/paths.h"
#include "framework/recordcommands.h"
#include "framework/waitcursor.h"
#include "platform/messages.h"
#include "recording/commandlock.h"
#include "recording/employeelookup.h"
#include "recording/entryfield.h"
#include "recording/fastdeletion.h"

namespace recording {

QTableView* listView(QWidget* parent, const QString& name) {
    auto* list = new QTableView(parent);
    list->setObjectName(name);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows are the font's height plus 4 pixels. Columns are as wide as the text "00/00/00000" in
    // that font.
    list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 4);
    list->horizontalHeader()->setDefaultSectionSize(
        list->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")));
    return list;
}

QLineEdit* entryBox(QWidget* parent, const QString& name, int length, int widthChars) {
    auto* b = new QLineEdit(parent);
    b->setObjectName(name);
    // A length of 0 or less leaves the box's own maximum in place.
    if (length > 0) b->setMaxLength(length);
    framework::fitBox(b, widthChars ? widthChars : length);
    return b;
}

void warnRegister(const QString& text) {
    platform::tell(framework::corvaneM().TitoloMsg, text, platform::Icon::Exclamation);
}

// The flag, the menu item and the toolbar key are always set together, so they cannot disagree.
void setInsertOffered(framework::FormArchivio& form, bool on) {
    form.GFzIns = on;
    framework::commandSurface().setMenuEnabled(QStringLiteral("mnuIns"), on);
    framework::commandSurface().setKeyEnabled(1, framework::key::Inserisci, on);
}

QString lookupText(data::Database& db, const QString& sql, const QVariant& value) {
    try {
        // A DbError gives an empty text, so a failed query shows the same as a missing row.
        return db.scalar(sql, {value}).toString();
    } catch (const data::DbError&) {
        return {};  // nothing found to show
    }
}

QString employeeSurname(data::Database& db, const QString& numberText) {
    // Text that is not a whole number gives an empty surname without querying the database.
    const auto number = wholeNumber(numberText);
    if (!number) return {};
    return lookupText(db, QStringLiteral("SELECT Cognome FROM Dipendenti WHERE NumOrdine = ?"),
                      QVariant::fromValue<qlonglong>(*number));
}

bool chooseEmployee(const LookupQuery& lookup, QLineEdit* target) {
    // A refused lookup only warns; the dialog is not opened.
    if (!lookup.query) {
        warnRegister(lookup.message);
        return false;
    }
    auto row =
        framework::scegli(framework::companyDatabase(), lookup.query->sql, lookup.query->params);
    // When the dialog closes with no row chosen, the target keeps its text and focus.
    if (!row) return false;
    target->setText(row->values.value(QStringLiteral("NumOrdine")).toString());
    target->setFocus();
    return true;
}

void gridToLastRow(QTableView* grid, framework::GridModel* model, data::DataControl* control) {
    const int rows = model->rowCount();
    // An empty list leaves both the control and the grid where they are.
    if (rows == 0) return;
    // The data control and the grid's current index are both moved to the last row, so they point
    // at the same row.
    control->moveLast();
    grid->setCurrentIndex(model->index(rows - 1, 0));
    grid->scrollToBottom();
}

void offerFastDeletionKey() {
    framework::CommandSurface& s = framework::commandSurface();
    s.setKeyToolTip(2, 1, QStringLiteral("Cancellazione veloce"));
    s.setKeyVisible(2, 1, true);
    s.setKeyEnabled(2, 1, true);
    s.setMenuCaption(QStringLiteral("mnuTasto1"), QStringLiteral("Cancellazione veloce"));
    s.setMenuEnabled(QStringLiteral("mnuTasto1"), true);
    s.setMenuVisible(QStringLiteral("mnuTasto1"), true);
}

bool takeFastDeletionKey() {
    framework::CommandSurface& s = framework::commandSurface();
    // The key is read, then always reset to 0, so each press acts only once.
    const bool down = s.keyValue(2, 1) == 1;
    s.setKeyValue(2, 1, 0);
    return down;
}

int runFastDeletion(data::Database& db, const FastDeletion& deletion, data::DataControl* working,
                    const BoundQuery& editQuery) {
    // The wait cursor lasts for the whole deletion and the refresh.
    framework::WaitCursor wait;
    int deleted = 0;
    try {
        deleted = deleteRows(db, deletion);
    } catch (const data::DbError& e) {
        framework::reportDbError(e);
        return -1;
    }
    // The working control may have been left on another source, so it is put back on the edit
    // query before the refresh. The refresh's policy result is not checked.
    working->setRecordSource(editQuery.sql, editQuery.params);
    framework::underPolicy([&] { working->refresh(); });
    return deleted;
}

// --- RegisterWindow -----------------------------------------------------------------

RegisterWindow::RegisterWindow(const QString& formName, bool okDefaultOnChange, QWidget* parent)
    : FormArchivio(formName, parent), bar_(okDefaultOnChange) {}

QVBoxLayout* RegisterWindow::buildPage() {
    auto* page = new QFrame(this);
    page->setObjectName(QStringLiteral("Pagina0"));
    // Appended as the window's only page, so it is Pagina(0).
    Pagina.append(page);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->addWidget(page);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    return column;
}

int RegisterWindow::confirmFastDeletion(const FastDeletionCheck& check) {
    // A failed check gives -1 without running anything. The caller tells this apart from a run
    // that failed only by whether a warning was shown.
    if (!check.ok) {
        warnRegister(check.message);
        return -1;
    }
    const int deleted =
        runFastDeletion(database(framework::inCompany(QStringLiteral("DorviLavoro.mdb"))),
                        check.deletion, Data1.front(), sqlEdit_);
    if (deleted == 0) warnRegister(nothingToDeleteMessage());
    // A result of -1 leaves the list as it was.
    if (deleted > 0) rowsChanged();
    return deleted;
}

void RegisterWindow::TastiPers() {
    offerFastDeletionKey();
}

void RegisterWindow::Tasto1() {
    // takeFastDeletionKey comes first in the condition, so the key is released even when the edit
    // frame is open and CancVel is not called.
    if (takeFastDeletionKey() && !widgets_.editFrame->isVisible()) CancVel();
}

void RegisterWindow::withdrawSelection(bool lookup) {
    // Before the window has finished loading, bar changes have no effect.
    if (!loaded_) return;
    widgets_.editFrame->hide();
    widgets_.recallFrame->hide();
    widgets_.list->hide();
    widgets_.list->setEnabled(false);
    setInsertOffered(*this, false);
    // A lookup keeps the bar's default button, while any other change resets it.
    if (lookup)
        bar_.lookupStarted();
    else
        bar_.boxChanged();
    followDefaultButton();
}

void RegisterWindow::followDefaultButton() {
    widgets_.ok->setDefault(bar_.defaultButton() == SelectionBarState::DefaultButton::Ok);
    widgets_.recall->setDefault(bar_.defaultButton() == SelectionBarState::DefaultButton::Recall);
}

bool RegisterWindow::confirmSelection(const SelectionQueries& q) {
    data::DataControl* data1 = Data1.front();
    try {
        // Both queries run before anything is kept. On a DbError, Data1(0) returns to the previous
        // edit query, and sqlGrid_ and sqlEdit_ stay unchanged.
        widgets_.listControl->setRecordSource(q.grid.sql, q.grid.params);
        widgets_.listControl->refresh();
        widgets_.grid->refresh();
        data1->setRecordSource(q.edit.sql, q.edit.params);
        data1->refresh();
    } catch (const data::DbError&) {
        // The previous selection stays in force for editing.
        data1->setRecordSource(sqlEdit_.sql, sqlEdit_.params);
        return false;
    }
    sqlGrid_ = q.grid;
    sqlEdit_ = q.edit;

    framework::DisNavigazione();
    setInsertOffered(*this, true);
    setSaveDeleteEnabled(*this, false);
    listToLastRow();
    data::Recordset* rs = data1->recordset();
    // Trec is zeroed only for an empty selection, before ContaRecord shows the count. moveFirst
    // runs only when there are rows to stand on.
    if (rs->recordCount() == 0) Trec = 0;
    framework::ContaRecord(*this);
    if (rs->recordCount() > 0) data1->moveFirst();

    widgets_.recallFrame->show();
    widgets_.recall->setEnabled(true);
    widgets_.list->setEnabled(true);
    widgets_.list->show();
    widgets_.list->setFocus();
    bar_.confirmed();
    followDefaultButton();
    return true;
}

void RegisterWindow::listToLastRow() {
    gridToLastRow(widgets_.list, widgets_.grid, widgets_.listControl);
}

bool RegisterWindow::recallRow(const QString& criterion, const QVariantList& params,
                               QLineEdit* keyBox) {
    data::Recordset* rs = Data1.front()->recordset();
    // With no rows, nothing is searched and the edit frame stays closed.
    if (!rs || rs->recordCount() == 0) return false;
    bool found = false;
    // A find stopped by the policy counts as not found, and the window does not change.
    if (framework::underPolicy(*this, [&] { found = rs->findFirst(criterion, params); }) !=
            framework::PolicyResult::Done ||
        !found)
        return false;
    // The found row is loaded into the boxes and recorded in openRow_. frameHoldsItsRow later
    // checks that Data1(0) still stands on this row.
    Data1.front()->updateControls();
    openRow_.recalled(*rs);
    showEditFrame();
    framework::DisPagine();
    GFzPagi = GFzPaga = false;
    GFzColl = false;
    framework::commandSurface().setMenuEnabled(QStringLiteral("mnuColl"), false);
    framework::commandSurface().setKeyEnabled(1, framework::key::Collega, false);
    bar_.rowRecalled();
    followDefaultButton();
    keyBox->setFocus();
    // Save and delete wait until the key box is left.
    setSaveDeleteEnabled(*this, false);
    return true;
}

bool RegisterWindow::startNewRow() {
    data::DataControl* data1 = Data1.front();
    // Data1(0) is put back on the selection before NuovoRecord. If its refresh fails, no new row
    // is started.
    data1->setRecordSource(sqlEdit_.sql, sqlEdit_.params);
    if (framework::underPolicy(*this, [&] { data1->refresh(); }) != framework::PolicyResult::Done)
        return false;
    framework::NuovoRecord(*this);
    newRow_ = true;
    openRow_.started();
    showEditFrame();
    // The bar's boxes and buttons stay disabled until returnToList enables them again.
    for (QWidget* w : widgets_.lockedWhileInserting) w->setEnabled(false);
    return true;
}

void RegisterWindow::showEditFrame() {
    widgets_.editFrame->show();
    // While a row is open, the list and "Richiamo riga" cannot be used, and Inserisci is
    // withdrawn.
    widgets_.recallFrame->hide();
    widgets_.recall->setEnabled(false);
    widgets_.list->setEnabled(false);
    setInsertOffered(*this, false);
}

void RegisterWindow::rowsChanged() {
    // The window's own display, such as a total, is updated first, then the list's data control
    // and the grid model are refreshed.
    showRowsChanged();
    framework::underPolicy(*this, [&] { widgets_.listControl->refresh(); });
    widgets_.grid->refresh();
}

void RegisterWindow::rowSaved() {
    newRow_ = false;
    rowsChanged();
    // The list holds the saved row: it stands as after a confirmed selection.
    bar_.confirmed();
    returnToList();
}

void RegisterWindow::deleteRow() {
    data::DataControl* data1 = Data1.front();
    data::Recordset* rs = data1->recordset();
    // A row pending addition has no stored row to delete, so cancelling the update is enough.
    if (rs && rs->editMode() == data::EditMode::AddPending) {
        // A row never saved is only dropped: no stored row goes in its place.
        framework::underPolicy(*this, [&] { data1->cancelUpdate(); });
    } else {
        // DescrRecord names the record in CancellaRecord's question. Whether or not the user
        // confirms, the list comes back afterwards.
        framework::corvaneM().DescrRecord = entry().recordWord;
        framework::CancellaRecord(*this);
    }
    newRow_ = false;
    rowsChanged();
    returnToList();
}

void RegisterWindow::abandonRow() {
    data::DataControl* data1 = Data1.front();
    // The cancel, the refresh, the move to the last row (only when there are rows) and the list's
    // refresh all run under one policy call.
    framework::underPolicy(*this, [&] {
        data1->cancelUpdate();
        data1->refresh();
        if (data1->recordset()->recordCount() > 0) data1->moveLast();
        widgets_.listControl->refresh();
    });
    widgets_.grid->refresh();
    listToLastRow();
    // InsC is cleared, so the abandoned row does not carry into continuous insert.
    InsC = false;
    newRow_ = false;
    returnToList();
}

void RegisterWindow::reviewSelection() {
    // Does nothing while the list is disabled, as it is while a row is open or after the bar
    // changed.
    if (!widgets_.list->isEnabled()) return;
    data::DataControl* data1 = Data1.front();
    framework::underPolicy(*this, [&] {
        widgets_.listControl->setRecordSource(sqlGrid_.sql, sqlGrid_.params);
        widgets_.listControl->refresh();
        data1->setRecordSource(sqlEdit_.sql, sqlEdit_.params);
        data1->refresh();
    });
    widgets_.grid->refresh();
}

bool RegisterWindow::frameHoldsItsRow() {
    if (openRow_.heldBy(Data1.front()->recordset())) return true;
    // ErrOp 1 tells the caller's save not to go ahead.
    framework::corvaneM().ErrOp = 1;
    newRow_ = false;
    returnToList();
    return false;
}

void RegisterWindow::returnToList() {
    openRow_.closed();
    // The key boxes' CommandLocks are suspended for the rest of this call, held by closing, while
    // the frame is hidden and the bar is enabled again.
    std::vector<std::unique_ptr<CommandLock::Suspend>> closing;
    for (CommandLock* lock : widgets_.keyLocks)
        closing.push_back(std::make_unique<CommandLock::Suspend>(*lock));
    widgets_.editFrame->hide();
    widgets_.recallFrame->setVisible(bar_.state() != SelectionBarState::State::NoSelection);
    for (QWidget* w : widgets_.lockedWhileInserting) w->setEnabled(true);
    widgets_.recall->setEnabled(true);
    widgets_.list->setEnabled(true);
    // A recalled row's state goes back to the list before insertAllowed and the default button are
    // read, so both reflect the list.
    if (bar_.state() == SelectionBarState::State::RowRecalled) bar_.backToList();
    setInsertOffered(*this, bar_.insertAllowed());
    setSaveDeleteEnabled(*this, false);
    followDefaultButton();
    if (bar_.gridVisible()) {
        widgets_.list->show();
        widgets_.list->setFocus();
    }
}

void RegisterWindow::afterDeactivation(bool newRowDropped) {
    // The deactivation dropped a new row being entered: the list again, so
    // that no later save writes the boxes over a stored row. A recalled row
    // being corrected stays open.
    if (!newRowDropped) return;
    newRow_ = false;
    // Data1(0) is read again so that it no longer stands on the dropped row.
    framework::underPolicy(*this, [&] { Data1.front()->refresh(); });
    returnToList();
}

}  // namespace recording
