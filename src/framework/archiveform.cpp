/*
 * Ties a record form to one table through the data control Data1 and runs the record commands
 * (insert, save, delete, cancel, review, sort) in one of two layouts. With Layout::GridAndPanel, a
 * grid lists the rows and an edit panel appears only while a row is edited; browseState and
 * editState switch between the two, and showPanel hands the panel's room to the grids. With
 * Layout::Pages, the fields stand on pages, and Inserisci can propose the next key. setTable must
 * come first, since most methods use Data1.front() without checking that it exists. Checks added
 * through addCheck are run by the Controlli hook, and ErrOp tells the save whether it passed.
 */
#include "framework/archiveform.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <algorithm>

#include "framework/corvanem.h"
#include "framework/enabling.h"
#include "framework/gridmodel.h"
#include "framework/recordcommands.h"
#include "framework/texts.h"
#include "platform/messages.h"

namespace framework {

ArchiveForm::ArchiveForm(const QString& formName, QWidget* parent)
    : FormArchivio(formName, parent) {}

ArchiveForm::ArchiveForm(const Procedure& entry, QWidget* parent) : FormArchivio(entry, parent) {}

data::DataControl* ArchiveForm::setTable(const DatabaseRef& database, const QString& table) {
    table_ = table;
    baseQuery_ = QStringLiteral("Select * from ") + table;
    // The data control is named Data1, which is what Data1.front() reads in every other method, so
    // this call precedes them.
    return addDataControl(QStringLiteral("Data1"), database, table);
}

void ArchiveForm::setSortKey(const QString& field) {
    sortKey_ = field;
    // Before the load only: the first read already uses the order, and openedSorted_ lets the
    // load's Ordinamento skip a second read.
    if (Data1.empty() || isLoaded()) return;
    Data1.front()->setRecordSource(baseQuery_ + QStringLiteral(" Order By ") + sortKey_);
    openedSorted_ = true;
}

void ArchiveForm::bindField(QWidget* widget, const QString& field) {
    Data1.front()->bind(widget, field);
}

void ArchiveForm::setGridAndPanel(QTableView* grid, QWidget* panel, const QStringList& fields,
                                  const QStringList& captions) {
    layout_ = Layout::GridAndPanel;
    grid_ = grid;
    panel_ = panel;
    gridModel_ = bindGrid(grid, Data1.front());
    if (!fields.isEmpty()) gridModel_->setColumns(fields, captions);
    grid->horizontalHeader()->setSectionsClickable(true);
    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { sortByColumn(column); });
    connect(grid, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { editGridRow(index.row()); });
    showPanel(false);
}

void ArchiveForm::placeGridAndPanel(const QList<QWidget*>& pages,
                                    std::initializer_list<QTableView*> grids, QWidget* panel,
                                    const GridAndPanelMargins& margins) {
    for (QWidget* page : pages) followDesigned(page, Follow::Stretch, {0, 0}, margins.page);
    // Both margins count from the window's edges, so the difference is the panel's own height.
    panelHeight_ = margins.panel.height() - margins.page.height();
    shownPanelGridMargins_ = margins.grid;
    // The window opens with the panel hidden: the grids have its room.
    for (QTableView* grid : grids) {
        // Margins are the grids' hidden-panel ones now; showPanel swaps them when the panel
        // appears.
        followDesigned(grid, Follow::Stretch, margins.gridLeftTop, panelGridMargins(false));
        panelGrids_.emplace_back(grid);
    }
    followDesigned(panel, Follow::KeepHeight, {0, 0}, margins.panel, panelHeight_);
    panel->raise();
}

int ArchiveForm::placePages(QWidget* head, int top, QPoint gridLeftTop, QSize gridMargins) {
    const QSize design = designSize();
    if (head) {
        // Without a given top, the head's preferred pixel height is converted to twips at the
        // vertical dpi.
        if (top <= 0) top = pixelsToTwips(head->sizeHint().height(), logicalDpiY());
        head->setGeometry(twipsRect(head, 0, 0, design.width() - 120, top));
    } else {
        // Without a head, a negative top is clamped to 0: for example, -5 gives pages starting at
        // 0 with margins {120, 420}.
        top = std::max(top, 0);
    }
    // The window less the page: its frame and what stands above it.
    const QSize pageMargins{120, 420 + top};
    for (QWidget* page : Pagina) followDesigned(page, Follow::Stretch, {0, top}, pageMargins);
    if (Griglia) {
        followDesigned(Griglia, Follow::Stretch, {0, top}, pageMargins);
        if (DBGriglia)
            followDesigned(DBGriglia, Follow::Stretch, gridLeftTop,
                           gridMargins.isEmpty() ? pageMargins : gridMargins);
    }
    return top;
}

void ArchiveForm::setPages(bool nextKey) {
    layout_ = Layout::Pages;
    nextKey_ = nextKey;
}

void ArchiveForm::addCheck(std::function<bool()> passes, const QString& message, QWidget* focus) {
    // Checks run in the order they were added; Controlli stops at the first one that fails.
    checks_.push_back({std::move(passes), message, focus});
}

void ArchiveForm::requireText(QLineEdit* field, const QString& message) {
    addCheck([field] { return !field->text().isEmpty(); }, message, field);
}

bool ArchiveForm::isDirty() const {
    const data::DataControl* control = Data1.empty() ? nullptr : Data1.front();
    if (!control) return false;
    const data::Recordset* rs = control->recordset();
    // A new row counts as dirty even when nothing has been typed in it yet.
    return (rs && rs->editMode() == data::EditMode::AddPending) || control->anyDataChanged();
}

void ArchiveForm::setBaseQuery(const QString& sql, const QVariantList& params) {
    baseQuery_ = sql;
    baseParams_ = params;
    // SqlBase is set too, so the shared command code reads the same query.
    corvaneM().SqlBase = sql;
}

void ArchiveForm::Definizioni() {
    FormArchivio::Definizioni();
    // This runs after the base class's Definizioni, so a base query the form set is what SqlBase
    // holds once it finishes.
    if (!baseQuery_.isEmpty()) corvaneM().SqlBase = baseQuery_;
}

void ArchiveForm::setRecordSource(const QString& source, const QVariantList& params) {
    data::DataControl* control = Data1.front();
    control->setRecordSource(source, params);
    // Refreshing under the policy turns a failed read into the policy's handling instead of an
    // escape from this method.
    underPolicy(*this, [&] { control->refresh(); });
}

// --- States ----------------------------------------------------------------------------

void ArchiveForm::offerInsertOnly(bool insertOnly) {
    // Inserisci against Aggiorna and Cancella: flags, menu items and keys.
    GFzIns = insertOnly;
    // Updating and deleting are always offered as the opposite of inserting.
    GFzAggio = !insertOnly;
    GFzCanc = !insertOnly;
    CommandSurface& s = commandSurface();
    s.setMenuEnabled(QStringLiteral("mnuIns"), GFzIns);
    s.setMenuEnabled(QStringLiteral("mnuAggio"), GFzAggio);
    s.setMenuEnabled(QStringLiteral("mnuCanc"), GFzCanc);
    s.setKeyEnabled(1, key::Inserisci, GFzIns);
    s.setKeyEnabled(1, key::Aggiorna, GFzAggio);
    s.setKeyEnabled(1, key::Cancella, GFzCanc);
}

void ArchiveForm::showPanel(bool shown) {
    if (!panel_) return;
    panel_->setVisible(shown);
    // The panel's room is the grids' while it is hidden.
    for (const QPointer<QTableView>& grid : panelGrids_)
        if (grid) setResizeMargins(grid, panelGridMargins(shown));
    // The resize applies the margins just set.
    Form_Resize();
    // The row the panel shows, or the grid's current one, stays in sight.
    if (grid_ && grid_->currentIndex().isValid()) grid_->scrollTo(grid_->currentIndex());
}

void ArchiveForm::browseState() {
    editing_ = false;
    if (layout_ != Layout::GridAndPanel) return;
    // The keys stay in the window: from a box of the panel to the grid (the
    // box the main window gives the focus back to, while a message box has it).
    const bool panelHadFocus = panel_ && panel_->isAncestorOf(window()->focusWidget());
    if (grid_) grid_->setEnabled(true);
    // The grid is enabled first, since a disabled widget cannot take the focus.
    if (panelHadFocus && grid_) grid_->setFocus();
    showPanel(false);
    offerInsertOnly(true);
    if (gridModel_) {
        // The grid shows the rows as they are now, on the current one.
        gridModel_->refresh();
        if (const data::Recordset* rs = workingRecordset(); rs && rs->hasCurrent())
            grid_->selectRow(rs->absolutePosition());
    }
}

void ArchiveForm::editState(bool newRow) {
    editing_ = true;
    if (layout_ == Layout::GridAndPanel) {
        if (grid_) grid_->setEnabled(false);
        showPanel(true);
        // A new row keeps insert-only commands, so it cannot be deleted or updated before it
        // exists.
        if (!newRow) offerInsertOnly(false);
    }
    if (QWidget* first = firstField(); first && first->isEnabled()) first->setFocus();
}

// --- Record commands -----------------------------------------------------------------------

void ArchiveForm::Inserisci() {
    if (layout_ == Layout::Pages && nextKey_ && keyField_ && !keyName_.isEmpty()) {
        // The next key after the last one of the table.
        setRecordSource(QStringLiteral("Select * From ") + table_ + QStringLiteral(" Order By ") +
                        keyName_);
        qint64 last = 0;
        data::Recordset* rs = workingRecordset();
        // An empty table leaves last at 0, so the first key is 1; with 41 as the last key, 42 is
        // proposed. A failed move leaves the form without a new row.
        if (rs && rs->recordCount() > 0 && underPolicy(*this, [&] {
                                               Data1.front()->moveLast();
                                               last = rs->field(keyName_).toLongLong();
                                           }) != PolicyResult::Done)
            return;
        NuovoRecord(*this);
        if (auto* edit = qobject_cast<QLineEdit*>(keyField_)) {
            edit->setText(QString::number(last + 1));
            // Marked as changed, so the proposed key is saved even though it was never typed.
            Data1.front()->setDataChanged(edit, true);
        }
        newRow_ = true;
        setDefaults();
        // editState is not called here: the pages layout has no grid or panel to switch, and the
        // focus goes to the key rather than the first field.
        editing_ = true;
        keyField_->setFocus();
        return;
    }
    NuovoRecord(*this);
    newRow_ = true;
    setDefaults();
    editState(true);
}

void ArchiveForm::Aggiorna() {
    // Read before Registra, since a successful save ends the pending add.
    const bool wasNew = isDirty() && workingRecordset() &&
                        workingRecordset()->editMode() == data::EditMode::AddPending;
    Registra(*this);
    const bool saved = corvaneM().ErrOp == 0;
    if (saved && wasNew) {
        newRow_ = false;
        if (layout_ == Layout::GridAndPanel) showInOrder();
    }
    if (saved && wasNew && InsC) {
        // Continuous insert: the next new row at once.
        Inserisci();
        return;
    }
    if (layout_ == Layout::GridAndPanel) browseState();
}

void ArchiveForm::showInOrder() {
    // A saved new row stands last until the rows are read again: read them
    // again, so the grid's rows and the record's agree, and stay on it.
    data::DataControl* control = Data1.front();
    data::Recordset* rs = control->recordset();
    // Without a key name there is nothing to find the row again by, so the order is left as it is.
    if (!rs || keyName_.isEmpty() || !rs->hasCurrent()) return;
    const QVariant key = rs->field(keyName_);
    underPolicy(*this, [&] {
        control->refresh();
        if (control->recordset()->recordCount() > 0)
            control->recordset()->findFirst(
                QStringLiteral("[") + keyName_ + QStringLiteral("] = ?"), {key});
    });
}

void ArchiveForm::Cancella() {
    corvaneM().DescrRecord = entry().recordWord;
    // Reset before the delete, so a new row started by the empty archive's handling shows up as
    // newRow_ being true again.
    newRow_ = false;
    CancellaRecord(*this);
    // The last row gone, the empty archive's handling started a new one:
    // its boxes stay open to type in.
    if (layout_ == Layout::GridAndPanel && !newRow_) browseState();
}

void ArchiveForm::Azzera() {
    EliminaTutto(*this);
    // The grid model is refreshed directly, since the deletion changed the rows under it.
    if (gridModel_) gridModel_->refresh();
}

void ArchiveForm::StopOp() {
    data::DataControl* control = Data1.front();
    // What was typed goes: a pending new row, changed fields.
    underPolicy(*this, [&] { control->cancelUpdate(); });
    if (layout_ == Layout::GridAndPanel) browseState();
    newRow_ = false;
    // If the rows cannot be read again, the form stays in browse state without moving to any row.
    if (underPolicy(*this, [&] { control->refresh(); }) != PolicyResult::Done) return;
    if (control->recordset()->recordCount() < 1) {
        ArchivioVuoto(*this);
    } else {
        // After a cancel, the last row becomes current.
        underPolicy(*this, [&] { control->moveLast(); });
    }
    if (gridModel_ && grid_ && control->recordset()->hasCurrent())
        grid_->selectRow(control->recordset()->absolutePosition());
}

void ArchiveForm::Rivedi() {
    // The review drops any filter of the base query and returns to the whole table with no
    // parameters.
    setBaseQuery(QStringLiteral("Select * from ") + table_);
    setRecordSource(baseQuery_);
    if (data::Recordset* rs = workingRecordset(); rs && rs->recordCount() > 0)
        underPolicy(*this, [&] { Data1.front()->moveFirst(); });
    // Only the pages layout shows a record count to update.
    if (layout_ == Layout::Pages) ContaRecord(*this);
}

void ArchiveForm::Ordinamento() {
    if (sortKey_.isEmpty() || Data1.empty()) return;
    if (openedSorted_) {
        // The load's Ordinamento: the rows were just read in this order.
        openedSorted_ = false;
        // The flag is consumed once; when the load did not open a recordset after all, the rows
        // are read here in order.
        if (Data1.front()->recordset()) return;
    }
    setRecordSource(baseQuery_ + QStringLiteral(" Order By ") + sortKey_, baseParams_);
}

void ArchiveForm::sortByColumn(int column) {
    if (!gridModel_ || column < 0 || column >= gridModel_->fieldNames().size()) return;
    // The column's field replaces the sort key's order for this read only; sortKey_ is left
    // unchanged.
    setRecordSource(baseQuery_ + QStringLiteral(" Order By ") + gridModel_->fieldNames().at(column),
                    baseParams_);
}

void ArchiveForm::setGridView(QTableView* grid, const QStringList& fields,
                              const QStringList& captions, GridModel* model) {
    grid_ = grid;
    gridModel_ = model ? bindGrid(grid, Data1.front(), model) : bindGrid(grid, Data1.front());
    gridModel_->setColumns(fields, captions);
    grid->horizontalHeader()->setSectionsClickable(true);
    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { sortByColumn(column); });
    connect(grid, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { gridViewRow(index.row()); });
}

void ArchiveForm::gridViewRow(int row) {
    data::DataControl* control = Data1.front();
    data::Recordset* rs = control->recordset();
    if (rs && row >= 0 && row < rs->recordCount()) {
        underPolicy(*this, [&] {
            rs->setAbsolutePosition(row);
            control->updateControls();
        });
    }
    // The functions are enabled again and the record view comes back even when the clicked row was
    // out of range.
    AbFunzioni(*this);
    // Back to the record view.
    showGridView(false);
    // The grid key's value is reset so it shows the record view again.
    commandSurface().setKeyValue(1, key::Griglia, 0);
    Attg = false;
}

void ArchiveForm::editGridRow(int row) {
    data::DataControl* control = Data1.front();
    data::Recordset* rs = control->recordset();
    if (!rs || row < 0 || row >= rs->recordCount()) return;
    if (underPolicy(*this, [&] {
            rs->setAbsolutePosition(row);
            control->updateControls();
        }) != PolicyResult::Done)
        return;
    editState(false);
}

// --- Hooks of the record commands ------------------------------------------------------------

void ArchiveForm::Controlli() {
    auto& m = corvaneM();
    // Cleared first, so a check that failed on an earlier save does not block this one.
    m.ErrOp = 0;
    for (const Check& check : checks_) {
        if (check.passes()) continue;
        platform::tell(m.TitoloMsg, check.message, platform::Icon::Exclamation);
        if (check.focus) check.focus->setFocus();
        m.ErrOp = 1;
        return;
    }
}

void ArchiveForm::GesProg() {
    auto& m = corvaneM();
    platform::tell(m.TitoloMsg, texts::PosizioneOccupata, platform::Icon::Exclamation);
    if (keyField_) {
        // The key is marked changed again so the next save tries it once more; ErrOp 1 stops this
        // save.
        Data1.front()->setDataChanged(keyField_, true);
        keyField_->setFocus();
    }
    m.ErrOp = 1;
}

void ArchiveForm::afterDeactivation(bool newRowDropped) {
    // The deactivation dropped a new row being entered: the rows again and,
    // with a panel, browse state.
    if (!newRowDropped) return;
    newRow_ = false;
    underPolicy(*this, [&] { Data1.front()->refresh(); });
    if (layout_ == Layout::GridAndPanel) browseState();
}

}  // namespace framework
