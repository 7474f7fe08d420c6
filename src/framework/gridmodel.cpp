/*
 * A table model over a data control's record source that reads through a Recordset of its own, so
 * filling the grid never moves the form's record. Each recordsetReplaced runs refresh, which
 * rebuilds the columns (the fields chosen by setColumns, or all) and the row count; rows are then
 * fetched one at a time by absolute position and cached. writeCell edits through the control's
 * recordset and then refreshes. bindGrid ties a QTableView to both: picking a row moves the
 * control, the control's moves set the grid's current row, and column widths survive resets, with
 * date columns widened to fit a whole date.
 */
#include "framework/gridmodel.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <memory>

#include "data/regional.h"
#include "framework/recordcommands.h"

namespace framework {

namespace {

// Rows kept at most; the grid reads again what scrolled away.
constexpr int KeptRows = 2000;

}  // namespace

GridModel::GridModel(data::DataControl* control, QObject* parent)
    : QAbstractTableModel(parent), control_(control) {
    // Each new recordset on the control rebuilds the model.
    if (control) connect(control, &data::DataControl::recordsetReplaced, this, &GridModel::refresh);
}

GridModel::~GridModel() = default;

// All state is cleared inside the reset; without an open database and a record source the model
// stays empty, with no columns.
void GridModel::refresh() {
    beginResetModel();
    cache_.clear();
    rs_.reset();
    fields_.clear();
    source_.clear();
    dateColumn_.clear();
    rows_ = 0;
    rowsRead_ = 0;
    failed_ = false;
    if (control_ && control_->database() && control_->database()->isOpen() &&
        !control_->recordSource().isEmpty()) {
        try {
            rs_ = std::make_unique<data::Recordset>(*control_->database(), control_->recordSource(),
                                                    control_->recordParams());
            const QStringList all = rs_->fieldNames();
            // With no chosen fields, every field in recordset order; otherwise the chosen order,
            // with unknown names skipped, e.g. {"Nome","X"} with no X gives one column.
            for (const QString& f : wanted_.isEmpty() ? all : wanted_) {
                const int index = rs_->fieldIndex(f);
                if (index < 0) continue;
                fields_ << all.at(index);
                source_.push_back(index);
                // Case-insensitive prefix, so a type such as "datetime" also counts as a date.
                dateColumn_.push_back(
                    rs_->fieldType(f).toUpper().startsWith(QLatin1String("DATE")));
            }
            rows_ = rs_->recordCount();
        } catch (const data::DbError& e) {
            rs_.reset();
            fields_.clear();
            source_.clear();
            dateColumn_.clear();
            rows_ = 0;
            // The reset is ended before reporting, so views see the empty model while the error is
            // shown.
            endResetModel();
            reportDbError(e);
            return;
        }
    }
    endResetModel();
}

// Captions are used only when every chosen field was found (see headerData).
void GridModel::setColumns(const QStringList& fields, const QStringList& captions) {
    wanted_ = fields;
    captions_ = captions;
    refresh();
}

int GridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(fields_.size());
}

void GridModel::reportLater(const data::DbError& error) const {
    // Once per refresh, and not while the grid paints.
    if (failed_) return;
    // Also stops row() from reading any more rows until the next refresh.
    failed_ = true;
    QTimer::singleShot(0, this, [error] { reportDbError(error); });
}

QVariantList GridModel::row(int r) const {
    // Cached rows are served even after a failure; an out-of-range row gives an empty list, which
    // data turns into no value.
    if (auto it = cache_.constFind(r); it != cache_.constEnd()) return *it;
    QVariantList values;
    if (!rs_ || failed_ || r < 0 || r >= rows_) return values;
    try {
        values.reserve(fields_.size());
        // The model's own recordset: moving it moves nothing of the form.
        rs_->setAbsolutePosition(r);
        for (int index : source_) values.append(rs_->field(index));
        ++rowsRead_;
    } catch (const data::DbError& e) {
        reportLater(e);
        return {};
    }
    // Past KeptRows the whole cache is dropped at once, e.g. at 2001 entries it is cleared before
    // this row goes in.
    if (cache_.size() > KeptRows) cache_.clear();
    cache_.insert(r, values);
    return values;
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    const QVariantList values = row(index.row());
    if (index.column() >= values.size()) return {};
    const QVariant& v = values.at(index.column());
    // Valid because values has one entry per source column, the same count as dateColumn_; text
    // that is not an ISO date is shown as it is.
    if (dateColumn_[static_cast<size_t>(index.column())] && v.isValid()) {
        if (auto d = data::fromIsoDate(v.toString())) return data::formatShortDate(*d);
    }
    return v;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    // A field name stands in when a chosen field was dropped or a caption is missing; vertical
    // headers are empty.
    if (orientation == Qt::Horizontal && section >= 0 && section < fields_.size())
        return section < captions_.size() && wanted_.size() == fields_.size()
                   ? captions_.at(section)
                   : fields_.at(section);
    return {};
}

// Refused while the control's recordset is being edited or for a row outside it; the write moves
// the form's own record to that row.
bool GridModel::writeCell(int row, const QString& field, const QVariant& value) {
    data::DataControl* control = control_;
    data::Recordset* rs = control ? control->recordset() : nullptr;
    if (!rs || rs->editMode() != data::EditMode::None || row < 0 || row >= rs->recordCount())
        return false;
    const bool written = underPolicy([&] {
                             rs->setAbsolutePosition(row);
                             rs->edit();
                             rs->setField(field, value);
                             rs->update();
                             control->updateControls();
                         }) == PolicyResult::Done;
    if (!written) {
        // A failed write is cancelled so the recordset leaves edit mode.
        underPolicy([&] { rs->cancelUpdate(); });
        return false;
    }
    // Re-reads the model's rows so the grid shows the stored value.
    refresh();
    return true;
}

GridModel* bindGrid(QTableView* grid, data::DataControl* control) {
    // The model is created with the grid as its parent.
    return bindGrid(grid, control, new GridModel(control, grid));
}

GridModel* bindGrid(QTableView* grid, data::DataControl* control, GridModel* model) {
    model->setParent(grid);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Set while the grid is being put on the data control's row, so that the
    // grid's own move does not go back to the data control.
    auto following = std::make_shared<bool>(false);
    // A user's row change moves the control's record, except while following it, while it is
    // edited, or for a row past its record count.
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, grid,
                     [control, following](const QModelIndex& current) {
                         if (*following) return;
                         if (!current.isValid() || !control || !control->recordset()) return;
                         data::Recordset* rs = control->recordset();
                         if (rs->editMode() != data::EditMode::None) return;
                         if (current.row() >= rs->recordCount()) return;
                         underPolicy([&] {
                             rs->setAbsolutePosition(current.row());
                             control->updateControls();
                         });
                     });
    // Rows read again keep the columns' widths and hidden columns (a reset
    // of the model would give every column the default width).
    struct Layout {
        std::vector<int> widths;
        std::vector<bool> hidden;
    };
    auto kept = std::make_shared<Layout>();
    // Saves each column's width and hidden state before a reset; after it they are restored only
    // if the column count is unchanged.
    QObject::connect(model, &QAbstractItemModel::modelAboutToBeReset, grid, [grid, model, kept] {
        kept->widths.clear();
        kept->hidden.clear();
        for (int i = 0; i < model->columnCount(); ++i) {
            kept->hidden.push_back(grid->isColumnHidden(i));
            kept->widths.push_back(grid->horizontalHeader()->sectionSize(i));
        }
    });
    QObject::connect(model, &QAbstractItemModel::modelReset, grid, [grid, model, kept] {
        if (static_cast<int>(kept->widths.size()) == model->columnCount()) {
            for (int i = 0; i < model->columnCount(); ++i) {
                // A saved width of zero is not applied.
                if (kept->widths[static_cast<size_t>(i)] > 0)
                    grid->setColumnWidth(i, kept->widths[static_cast<size_t>(i)]);
                grid->setColumnHidden(i, kept->hidden[static_cast<size_t>(i)]);
            }
        }
        // A column of dates shows every date whole, in the grid's type as it
        // is now: the date, the cell's margins and the grid line.
        QStyleOptionViewItem cell;
        cell.initFrom(grid);
        cell.font = grid->font();
        cell.fontMetrics = grid->fontMetrics();
        cell.features = QStyleOptionViewItem::HasDisplay;
        // Sample text, used only to measure a date's width.
        cell.text = QStringLiteral("00/00/0000");
        const int date =
            grid->style()->sizeFromContents(QStyle::CT_ItemViewItem, &cell, QSize(), grid).width() +
            (grid->showGrid() ? 1 : 0);
        for (int i = 0; i < model->columnCount(); ++i)
            if (model->isDateColumn(i) && grid->columnWidth(i) < date)
                grid->setColumnWidth(i, date);
    });
    // The data control's current row is the grid's: after each of its moves
    // and whenever the grid's rows are read again.
    const auto showCurrent = [grid, model, following, control = QPointer(control)] {
        data::Recordset* rs = control ? control->recordset() : nullptr;
        // Skipped while a new record is pending or when there is no current record; a deleted
        // control is seen as null through the QPointer.
        if (!rs || rs->editMode() == data::EditMode::AddPending || !rs->hasCurrent()) return;
        const int row = rs->absolutePosition();
        if (row < 0 || row >= model->rowCount() || grid->currentIndex().row() == row) return;
        *following = true;
        grid->setCurrentIndex(model->index(row, std::max(0, grid->currentIndex().column())));
        *following = false;
    };
    if (control) QObject::connect(control, &data::DataControl::repositioned, grid, showCurrent);
    // Also after each reset, because a reset loses the grid's current index.
    QObject::connect(model, &QAbstractItemModel::modelReset, grid, showCurrent);
    // The first load comes after every connection, so widths and the current row are applied to it
    // too.
    model->refresh();
    return model;
}

}  // namespace framework
