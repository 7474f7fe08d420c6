#pragma once

// The schedules grid: its cells can be edited in place, each checked on its
// own (scheduleGridCell) and written into its row at once; the code column
// cannot be edited.

#include <QStringList>

#include "framework/gridmodel.h"

class QTableView;

namespace masterdata {

class ScheduleGridModel : public framework::GridModel {
    Q_OBJECT
public:
    using GridModel::GridModel;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
};

}  // namespace masterdata
