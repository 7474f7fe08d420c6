#pragma once

// CancellazioneVeloce: deletes at one stroke every row of a register that
// falls within the ranges typed in the register's "Cancellazione veloce"
// frame, behind the password of the destructive commands. "Conferma" checks
// the boxes in a fixed order, writing the values an empty range end stands
// for into its box before its range is compared; then the matching rows are
// deleted in one transaction.

#include <QString>
#include <QVariantList>

#include "recording/boundquery.h"

namespace data {
class Database;
}

namespace recording {

// The rows a checked request deletes.
struct FastDeletion {
    QString table;
    QString whereText;  // the condition as shown
    QString whereSql;   // the same with '?'
    QVariantList params;
    // "Select * from <table> Where <condition>", as the register shows it.
    BoundQuery selectQuery() const;
};

struct FastDeletionCheck {
    bool ok = false;
    QString message;  // the warning of the first check that failed
    FastDeletion deletion;
};

// The boxes of the movement register's frame (FDma1 ... FDPro), as typed;
// the checks write the values of empty range ends into them.
struct MovementDeletionBoxes {
    QString progrFrom, progrTo;        // FDma1, FDma2: movement numbers
    QString employeeFrom, employeeTo;  // FDDi1, FDDi2
    QString dateFrom, dateTo;          // FDda1, FDda2
    QString year, order, progressive;  // FDanno, FDOrd, FDPro
};
FastDeletionCheck checkMovementDeletion(MovementDeletionBoxes& boxes);

// The boxes of the order-hours register's frame (FDma1 ... FProg1).
struct OrderHoursDeletionBoxes {
    QString employeeFrom, employeeTo;  // FDma1, FDma2: employee numbers
    QString year, order, progressive;  // FAnno1, FOrd1, FProg1
    QString dateFrom, dateTo;          // FDda1, FDda2
};
FastDeletionCheck checkOrderHoursDeletion(OrderHoursDeletionBoxes& boxes);

// Deletes the rows in one transaction and returns how many: 0 when none
// matched (nothing is deleted then). A failure deletes nothing and throws
// data::DbError.
int deleteRows(data::Database& db, const FastDeletion& deletion);

inline QString nothingToDeleteMessage() {
    return QStringLiteral("Non ci sono righe da cancellare");
}

// CancVel's guard: the password dialog of the destructive commands; true
// when the right password was given.
bool fastDeletionPassword();

}  // namespace recording
