/*
 * Replays the order journal of a range of days onto Ordini, one movement at a time. A single query
 * walks the movements with reason 97, 98 or 99 that carry an order year and number, grouped by
 * order key and, within an order, by time. For each one, a prepared lookup finds the order's
 * rowid, and then one of three prepared statements adds, closes or reopens the order; any other
 * case is only counted. All statements are prepared once before the loop and rebound for each
 * movement.
 */
#include "calculation/orderjournal.h"

#include <optional>

#include "calculation/orderhours.h"
#include "data/regional.h"

namespace calculation {

JournalCounts replayOrderJournal(data::Database& db, const QDate& from, const QDate& to) {
    std::optional<data::Transaction> own;
    // A transaction is opened here only when the caller has none, so a call inside an outer
    // transaction joins it, and only an own transaction is committed at the end.
    if (!db.inTransaction()) own.emplace(db);
    JournalCounts counts;
    // Progr last: two events of one minute are replayed in the order they were recorded.
    const QString progressive = movementProgressive();
    // The same IFNULL expression is used in the select list and in ORDER BY, so a movement without
    // a counter is keyed and sorted as counter 0.
    data::Statement events = db.prepare(
        QStringLiteral("SELECT Causale, Anno, Ordine, ") + progressive +
            QStringLiteral(", Data, RepOrd FROM Movimenti WHERE Causale IN (97, 98, 99) AND Data "
                           ">= ? AND Data <= ? AND Anno IS NOT NULL AND Ordine IS NOT NULL "
                           "ORDER BY Anno, Ordine, ") +
            progressive + QStringLiteral(", Data, Ora, Minuti, Progr"),
        false);
    events.bindText(1, data::isoDate(from));
    events.bindText(2, data::isoDate(to));
    data::Statement find = db.prepare(
        QStringLiteral(
            "SELECT rowid FROM Ordini WHERE Anno = ? AND Numero = ? AND Progressivo = ?"),
        false);
    data::Statement add = db.prepare(
        QStringLiteral("INSERT INTO Ordini (Anno, Numero, Progressivo, Data, Reparto, Descrizione) "
                       "VALUES (?, ?, ?, ?, ?, ' ')"),
        false);
    data::Statement close =
        db.prepare(QStringLiteral("UPDATE Ordini SET Chiuso = -1 WHERE rowid = ?"), false);
    data::Statement reopen =
        db.prepare(QStringLiteral("UPDATE Ordini SET Data = ?, Chiuso = 0 WHERE rowid = ?"), false);

    while (events.step()) {
        ++counts.events;
        const std::int64_t reason = events.columnInt(0);
        const std::int64_t year = events.columnInt(1), number = events.columnInt(2),
                           progressive = events.columnInt(3);
        find.bindInt(1, year).bindInt(2, number).bindInt(3, progressive);
        const bool exists = find.step();
        const std::int64_t rowid = exists ? find.columnInt(0) : 0;
        // The lookup is reset so it can be rebound for the next movement. Because inserts run in
        // the same transaction, a 97 that adds an order makes it visible to later events: 97 then
        // 99 for one order in range adds it and then closes it.
        find.reset();

        if (reason == kOrderOpened && !exists) {
            add.bindInt(1, year).bindInt(2, number).bindInt(3, progressive);
            // Column 4 is the movement's Data and column 5 its RepOrd, bound as stored.
            add.bind(4, events.columnValue(4));
            add.bind(5, events.columnValue(5));
            add.run();
            ++counts.ordersAdded;
        } else if (reason == kOrderClosed && exists) {
            close.bindInt(1, rowid);
            close.run();
            ++counts.ordersClosed;
        } else if (reason == kOrderReopened && exists) {
            reopen.bind(1, events.columnValue(4));
            reopen.bindInt(2, rowid);
            reopen.run();
            ++counts.ordersReopened;
        } else {
            // For example, a 97 for an order already in Ordini, or a 98 or 99 for an order that is
            // missing.
            ++counts.unchanged;
        }
    }
    if (own) own->commit();
    return counts;
}

}  // namespace calculation
