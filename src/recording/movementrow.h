#pragma once

// A clock movement typed in the movement register: the number a new movement
// proposes and the checks of the row before it is saved.

#include <QString>
#include <cstdint>

namespace data {
class Database;
}

namespace recording {

// The highest Progr of the whole table plus one (whatever a register's
// selection shows); 1 for an empty table. No gap is ever filled.
std::int64_t nextMovementNumber(data::Database& db);

// The outcome of a row check: the message of the first check that failed.
struct RowCheck {
    bool ok = true;
    QString message;
};

// The edit frame's boxes as the row check reads and corrects them.
struct MovementRowBoxes {
    bool adding = false;        // a new movement not yet saved
    QString progr;              // FProgr
    bool progrChanged = false;  // FProgr edited since the row was shown
    QString storedProgr;        // the row's Progr as stored
    QString employee;           // FDipen
    QString hour;               // FOra
    QString minute;             // FMin
    QString order;              // FOrd
    QString year;               // FAnno
    QString progressive;        // FProg
};

// Controlli of the movement register, in its order: number, unchanged number
// of a stored movement (the box gets the stored number back), employee, hour,
// order, order not above 32767, order year. When all pass an empty minute
// and an empty reopening counter become "0" (a movement belongs to counter 0
// of its order unless another is typed). Hour, minute, date and the
// existence of the employee, reason or order are not checked.
RowCheck checkMovementRow(MovementRowBoxes& boxes);

}  // namespace recording
