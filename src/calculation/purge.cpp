/*
 * Deletes a range of employees' movements, Cartellino rows and OreLavoro rows over a range of days
 * in one transaction. Elabora wraps this for the purge window: it shows the wait cursor, reports a
 * database failure or an empty employee range, and sets ErrOp.
 */
#include "calculation/purge.h"

#include "data/database.h"
#include "data/regional.h"
#include "framework/commandsurface.h"
#include "framework/corvanem.h"
#include "framework/recordcommands.h"
#include "platform/messages.h"

namespace calculation {

PurgeResult purgeMovementsAndHours(data::Database& db, const PurgeRequest& r) {
    PurgeResult out;
    // The two NumOrdine bounds are bound as qlonglong and reused by the count and by each delete.
    const QVariantList employees{QVariant::fromValue<qlonglong>(r.firstEmployee),
                                 QVariant::fromValue<qlonglong>(r.lastEmployee)};
    data::Transaction tx(db);
    out.employees =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM Dipendenti WHERE NumOrdine BETWEEN ? AND ?"),
                  employees)
            .toLongLong();
    // The return here comes before any delete, without committing.
    if (out.employees == 0) {
        out.noEmployees = true;
        return out;
    }
    // The parameter order matches the placeholders: the two employee bounds, then the two days as
    // ISO text. ISO text sorts in day order, so BETWEEN on Data selects the days.
    const QVariantList params =
        employees + QVariantList{data::isoDate(r.from), data::isoDate(r.to)};
    auto purge = [&](const QString& table, const QString& employeeField) {
        // The table and field names come only from the three literals below. The subquery limits
        // deletion to employee numbers that exist in Dipendenti.
        db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 IN (SELECT NumOrdine FROM Dipendenti "
                               "WHERE NumOrdine BETWEEN ? AND ?) AND Data BETWEEN ? AND ?")
                    .arg(table, employeeField),
                params);
        // changes() is read right after each exec, so each count is the rows deleted from that
        // table alone.
        return std::int64_t(db.changes());
    };
    out.movementsDeleted = purge(QStringLiteral("Movimenti"), QStringLiteral("Dipendente"));
    out.cardRowsDeleted = purge(QStringLiteral("Cartellino"), QStringLiteral("Dipend"));
    out.hoursDeleted = purge(QStringLiteral("OreLavoro"), QStringLiteral("Dipend"));
    tx.commit();
    return out;
}

void Elabora(data::Database& db, const PurgeRequest& request) {
    framework::CorvaneM& m = framework::corvaneM();
    framework::CommandSurface& surface = framework::commandSurface();
    // The cursor is cleared on both paths before any message box.
    surface.setWaitCursor(true);
    PurgeResult result;
    try {
        result = purgeMovementsAndHours(db, request);
    } catch (const data::DbError& e) {
        // Nothing was deleted: the user is told and the window stays open.
        surface.setWaitCursor(false);
        // A locked database is shown with its own description as a warning; any other error is
        // shown through errorText with its number as critical.
        if (e.isLocked())
            platform::tell(m.TitoloMsg, e.description(), platform::Icon::Exclamation);
        else
            platform::tell(m.TitoloMsg, framework::errorText(e.number(), e.description()),
                           platform::Icon::Critical);
        m.ErrOp = 1;
        return;
    }
    surface.setWaitCursor(false);
    if (result.noEmployees) {
        platform::tell(m.TitoloMsg, noDataToProcessMessage(), platform::Icon::Exclamation);
        m.ErrOp = 1;
        return;
    }
    // ErrOp is set to 0 only here, after a completed purge.
    m.ErrOp = 0;
}

}  // namespace calculation
