#pragma once

#include <QString>
#include <QVariant>

namespace masterdata {

// A cell of the schedules grid edited in place. The grid writes a row
// without the window's checks, so each cell is checked on its own: the code
// cannot be changed there (employees name their schedule by it), minutes
// must be whole numbers (an empty overtime step or break is 0, an empty
// ordinary-hours margin stays empty), and the letter fields take only the
// letters the window writes.
struct GridCell {
    bool editable = true;
    QVariant value;   // what is stored when accepted
    QString message;  // the warning when refused; empty when accepted
    bool accepted() const { return editable && message.isEmpty(); }
};
GridCell scheduleGridCell(const QString& field, const QString& typed);

// The check boxes and option buttons of the schedules window mirror the
// hidden one-letter fields: "S" ticks a box (selects "Superiori"), anything
// else leaves it unticked (selects "Inferiori").
bool flagTicked(const QString& letter);
// The letter a tick writes: "S" or `other` ("N" for the days, "I" for the
// rounding direction).
QString flagLetter(bool ticked, const QString& other);

}  // namespace masterdata
