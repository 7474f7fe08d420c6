#pragma once

// The purge of movements and hours (Azzeramento dati): for a range of
// employees and a range of days, deletes the employees' clock movements
// (Movimenti), their rows of the company table Cartellino and their order
// hours (OreLavoro). Only employees of Dipendenti are purged; the orders
// (Ordini) and the daily hours (OreDip) are not touched.

#include <QDate>
#include <QString>
#include <cstdint>

namespace data {
class Database;
}

namespace calculation {

struct PurgeRequest {
    std::int64_t firstEmployee = 0;  // NumOrdine, included
    std::int64_t lastEmployee = 0;   // included
    QDate from;                      // first day, included
    QDate to;                        // last day, included
};

struct PurgeResult {
    bool noEmployees = false;  // no Dipendenti row in the range: nothing deleted
    std::int64_t employees = 0;
    std::int64_t movementsDeleted = 0;
    std::int64_t cardRowsDeleted = 0;
    std::int64_t hoursDeleted = 0;
};

// The purge, in one transaction: it happens whole or not at all (a failure
// throws data::DbError and deletes nothing).
PurgeResult purgeMovementsAndHours(data::Database& db, const PurgeRequest& request);

// The procedure word of the purge window: its settings, its access denials
// and the title of its messages.
inline QString purgeProcedure() {
    return QStringLiteral("Azzeramento");
}
inline QString noDataToProcessMessage() {
    return QStringLiteral("Non ci sono dati da elaborare");
}

// Elabora of the purge window: the purge under the hourglass; "Non ci sono
// dati da elaborare" when no employee falls in the range; a failure of the
// database is reported by the error policy and deletes nothing. ErrOp is 0
// after a completed purge and 1 otherwise, so that the window closes only
// after one.
void Elabora(data::Database& db, const PurgeRequest& request);

}  // namespace calculation
