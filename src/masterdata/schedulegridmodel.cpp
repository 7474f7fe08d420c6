/*
 * Lets the schedules grid edit its cells in place. flags asks scheduleGridCell whether a field can
 * be edited at all, and setData runs the typed text through the same check, warns when it is
 * refused and writes the accepted value straight into the row.
 */
#include "masterdata/schedulegridmodel.h"

#include <QTableView>

#include "framework/corvanem.h"
#include "framework/recordcommands.h"
#include "masterdata/schedulegrid.h"
#include "platform/messages.h"

namespace masterdata {

Qt::ItemFlags ScheduleGridModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = GridModel::flags(index);
    // Empty text is enough for this probe, since only the editable part of the answer is read
    // here.
    if (index.isValid() && index.column() < fieldNames().size() &&
        scheduleGridCell(fieldNames().at(index.column()), {}).editable)
        f |= Qt::ItemIsEditable;
    return f;
}

bool ScheduleGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || index.column() >= fieldNames().size())
        return false;
    const QString field = fieldNames().at(index.column());
    const GridCell cell = scheduleGridCell(field, value.toString());
    if (!cell.accepted()) {
        // A refusal without a message comes from a field that cannot be edited, so there is
        // nothing to warn about.
        if (!cell.message.isEmpty())
            platform::tell(framework::corvaneM().TitoloMsg, cell.message,
                           platform::Icon::Exclamation);
        return false;
    }
    // The row of the window's data control at the same position is written.
    return writeCell(index.row(), field, cell.value);
}

}  // namespace masterdata
