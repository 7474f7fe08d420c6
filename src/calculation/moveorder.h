#pragma once

// Moving clocked work to another order: the entry and exit movements behind
// chosen lines of the order card get another order key, and the hours worked
// of every employee-day concerned are rebuilt.

#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "calculation/orderhours.h"
#include "data/database.h"

namespace calculation {

// One line of the order card: an employee's entry (and exit, when the pair
// has one) on a day.
struct MoveLine {
    QDate day;
    std::int64_t employee = 0;
    std::int64_t entryHour = 0, entryMinute = 0;
    std::optional<std::pair<std::int64_t, std::int64_t>> exit;  // hour, minute
};

struct MoveRequest {
    // The order the lines are on, as the card's boxes hold it.
    QString oldYear, oldNumber, oldProgressive;
    // The new order as typed in the move dialog.
    QString newNumber, newYear, newProgressive;
    std::vector<MoveLine> lines;
};

struct MoveResult {
    enum class Status {
        Moved,         // "Spostamento effettuato!"
        NothingMoved,  // no movement matched; nothing was changed
        Refused        // a check failed before anything changed: `message`
    };
    Status status = Status::Refused;
    QString message;
    // The progressive box after the checks: an empty one becomes "0".
    QString newProgressive;
    std::int64_t movementsMoved = 0;
    std::int64_t daysRebuilt = 0;
};

// The checks, then in one transaction: for each line, the first movement of
// the employee on the day on the old order at the entry time, then the one at
// the exit time (none looked up for a line without exit), takes the new key;
// each employee-day of the lines is then rebuilt (RicalcoloOreLavoro for one
// employee and one day). When no movement matched nothing is written. A
// database error rolls everything back and reaches the caller.
// Checks, before anything changes: an empty new number "Ordine non valido";
// an empty year "Anno Ordine non Valido"; a new number that is not a number
// or above 32767, or an old order number that is not one, "Ordine non valido".
MoveResult moveToOrder(data::Database& company, const MoveRequest& request);

inline QString moveDoneMessage() {
    return QStringLiteral("Spostamento effettuato!");
}
inline QString nothingMovedMessage() {
    return QStringLiteral("Nessun movimento spostato");
}

}  // namespace calculation
