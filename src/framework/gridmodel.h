#pragma once

// The archive grid DBGriglia: a table model over the record source of a data
// control. It runs the source in a recordset of its own (so browsing the grid
// does not move the form's record) and reads the rows as they are shown.

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <memory>

#include "data/datacontrol.h"

class QTableView;

namespace framework {

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(data::DataControl* control, QObject* parent = nullptr);
    ~GridModel() override;

    // Runs the data control's record source again (after a save, a delete, a
    // new sort or when the grid view is shown).
    void refresh();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    const QStringList& fieldNames() const { return fields_; }

private:
    QVariantList row(int r) const;

    QPointer<data::DataControl> control_;
    std::unique_ptr<data::Recordset> rs_;
    QStringList fields_;
    int rows_ = 0;
    mutable QHash<int, QVariantList> cache_;
};

// Binds a grid to a data control: a GridModel, and a click or a move in the
// grid makes the same row the data control's current record.
GridModel* bindGrid(QTableView* grid, data::DataControl* control);

}  // namespace framework
