#include "framework/gridmodel.h"

#include <QItemSelectionModel>
#include <QTableView>

#include "data/regional.h"

namespace framework {

GridModel::GridModel(data::DataControl* control, QObject* parent)
    : QAbstractTableModel(parent), control_(control) {}

GridModel::~GridModel() = default;

void GridModel::refresh() {
    beginResetModel();
    cache_.clear();
    rs_.reset();
    fields_.clear();
    rows_ = 0;
    if (control_ && control_->database() && !control_->recordSource().isEmpty()) {
        try {
            rs_ =
                std::make_unique<data::Recordset>(*control_->database(), control_->recordSource());
            fields_ = rs_->fieldNames();
            rows_ = rs_->recordCount();
        } catch (const data::DbError&) {
            rs_.reset();
        }
    }
    endResetModel();
}

int GridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(fields_.size());
}

QVariantList GridModel::row(int r) const {
    if (auto it = cache_.constFind(r); it != cache_.constEnd()) return *it;
    QVariantList values;
    if (!rs_) return values;
    try {
        rs_->setAbsolutePosition(r);
        for (const QString& f : fields_) values.append(rs_->field(f));
    } catch (const data::DbError&) {
        values.clear();
    }
    // Rows are read as they are shown; keep a bounded number.
    if (cache_.size() > 2000) cache_.clear();
    cache_.insert(r, values);
    return values;
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    const QVariantList values = row(index.row());
    if (index.column() >= values.size()) return {};
    const QVariant& v = values.at(index.column());
    const QString type = rs_->fieldType(fields_.at(index.column())).toUpper();
    if (type.startsWith(QLatin1String("DATE")) && v.isValid()) {
        if (auto d = data::fromIsoDate(v.toString())) return data::formatShortDate(*d);
    }
    return v;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal && section >= 0 && section < fields_.size())
        return fields_.at(section);
    return {};
}

GridModel* bindGrid(QTableView* grid, data::DataControl* control) {
    auto* model = new GridModel(control, grid);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, grid,
                     [control](const QModelIndex& current) {
                         if (!current.isValid() || !control || !control->recordset()) return;
                         data::Recordset* rs = control->recordset();
                         if (rs->editMode() != data::EditMode::None) return;
                         if (current.row() >= rs->recordCount()) return;
                         try {
                             rs->setAbsolutePosition(current.row());
                             control->updateControls();
                         } catch (const data::DbError&) {
                         }
                     });
    model->refresh();
    return model;
}

}  // namespace framework
