#pragma once

// The lazy row model of the grids: a table model over a record source that
// reads rows as the grid shows them (a batch at a time, through the
// recordset) and keeps a bounded number of them. The grids of the windows
// run it over a data control's record source on the control's connection,
// in a recordset of their own, so browsing the grid does not move the
// form's record; it runs the source again when the control's recordset is
// made anew or dropped (a refresh on another source, a close), so it never
// reads through a connection that is gone.
//
// Database errors are reported through the shared policy (warning or the
// "Errore #" message), once per refresh, never passed over in silence.

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <vector>

#include "data/datacontrol.h"

class QTableView;

namespace framework {

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Over the record source of a data control; follows its recordset.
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

    // The fields of the columns, in order.
    const QStringList& fieldNames() const { return fields_; }
    // The columns the grid shows: these fields of the source, in this order,
    // under these captions (the field names where none is given). Without
    // it, every field of the source under its name.
    void setColumns(const QStringList& fields, const QStringList& captions = {});
    // The data control whose rows it shows.
    data::DataControl* dataControl() const { return control_; }
    // True for a column of dates (shown in the short date form).
    bool isDateColumn(int column) const {
        return column >= 0 && column < static_cast<int>(dateColumn_.size()) &&
               dateColumn_[static_cast<size_t>(column)];
    }
    // Rows read from the database since the last refresh.
    int rowsRead() const { return rowsRead_; }

    // The values of a row's columns as stored (empty for a row that is not
    // there or cannot be read).
    QVariantList row(int r) const;

protected:
    // Writes a value typed into a cell into the field of the data control's
    // row at the same position, under the shared error policy, and shows the
    // rows again. False when nothing was written (the control busy with a
    // row of its own, a value the field cannot take, a database error).
    bool writeCell(int row, const QString& field, const QVariant& value);

private:
    void reportLater(const data::DbError& error) const;

    QPointer<data::DataControl> control_;
    std::unique_ptr<data::Recordset> rs_;
    QStringList wanted_;
    QStringList captions_;
    QStringList fields_;
    std::vector<int> source_;  // recordset field index of each column
    std::vector<bool> dateColumn_;
    int rows_ = 0;
    mutable int rowsRead_ = 0;
    mutable bool failed_ = false;
    mutable QHash<int, QVariantList> cache_;
};

// Binds a grid to a data control: a GridModel, and a click or a move in the
// grid makes the same row the data control's current record.
GridModel* bindGrid(QTableView* grid, data::DataControl* control);
// The same with a model of the window's own (made over the same control).
GridModel* bindGrid(QTableView* grid, data::DataControl* control, GridModel* model);

}  // namespace framework
