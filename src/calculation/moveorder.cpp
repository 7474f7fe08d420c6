/*
 * Moves clocked movements from one order key to another and rebuilds the hours of the days
 * touched. moveToOrder checks the typed keys, then opens one transaction. Inside it, moveOne is
 * called for the entry and the exit of each line, and each distinct employee-day is collected.
 * Only when at least one movement moved are those days rebuilt and the transaction committed.
 */
#include "calculation/moveorder.h"

#include <algorithm>

#include "data/jetsql.h"
#include "data/regional.h"

namespace calculation {

namespace {

const QString invalidOrder = QStringLiteral("Ordine non valido");

// Gives the first matching movement the new key; false when none matched.
bool moveOne(data::Database& db, const OrderKey& from, const OrderKey& to, std::int64_t employee,
             const QDate& day, std::int64_t hour, std::int64_t minute) {
    // The cached statement is reused across calls. The progressive is matched through
    // movementProgressive, so a stored empty counter matches an old progressive of 0.
    data::Statement& find = db.cached(
        QStringLiteral("SELECT rowid FROM Movimenti WHERE Dipendente = ? AND Data = ? AND Anno = ? "
                       "AND Ordine = ? AND ") +
        movementProgressive() +
        QStringLiteral(" = ? AND Ora = ? AND Minuti = ? ORDER BY Progr LIMIT 1"));
    find.bindAll({qlonglong(employee), data::isoDate(day), qlonglong(from.year),
                  qlonglong(from.number), qlonglong(from.progressive), qlonglong(hour),
                  qlonglong(minute)});
    // ORDER BY Progr LIMIT 1 picks the lowest-numbered match, so of two identical movements at the
    // same time each call moves only one.
    if (!find.step()) return false;
    const std::int64_t rowid = find.columnInt(0);
    // The find is reset before the update so the cached statement is free for the next lookup.
    find.reset();
    data::Statement& update = db.cached(QStringLiteral(
        "UPDATE Movimenti SET Anno = ?, Ordine = ?, Progressivo = ? WHERE rowid = ?"));
    update.bindAll(
        {qlonglong(to.year), qlonglong(to.number), qlonglong(to.progressive), qlonglong(rowid)});
    update.run();
    return true;
}

}  // namespace

MoveResult moveToOrder(data::Database& db, const MoveRequest& request) {
    MoveResult r;
    r.newProgressive = request.newProgressive;
    if (request.newNumber.isEmpty()) {
        r.message = invalidOrder;
        return r;
    }
    if (request.newYear.isEmpty()) {
        r.message = QStringLiteral("Anno Ordine non Valido");
        return r;
    }
    // An empty progressive becomes "0", and the caller gets it back through newProgressive.
    if (r.newProgressive.isEmpty()) r.newProgressive = QStringLiteral("0");
    const auto newNumber = data::parseWholeNumber(request.newNumber);
    const auto oldNumber = data::parseWholeNumber(request.oldNumber);
    // The new number must parse and lie between 0 and 32767; the old number only has to parse.
    if (!newNumber || *newNumber < 0 || *newNumber > 32767 || !oldNumber) {
        r.message = invalidOrder;
        return r;
    }
    const OrderKey from{std::int64_t(data::vbVal(request.oldYear)), *oldNumber,
                        std::int64_t(data::vbVal(request.oldProgressive))};
    const OrderKey to{std::int64_t(data::vbVal(request.newYear)), *newNumber,
                      std::int64_t(data::vbVal(r.newProgressive))};

    data::Transaction transaction(db);
    std::vector<std::pair<std::int64_t, QDate>> days;
    for (const MoveLine& line : request.lines) {
        // A line without a valid day is skipped entirely and adds no day to rebuild.
        if (!line.day.isValid()) continue;
        if (moveOne(db, from, to, line.employee, line.day, line.entryHour, line.entryMinute))
            ++r.movementsMoved;
        // The exit is looked up only when the pair has one, and each matched movement adds one to
        // the count.
        if (line.exit &&
            moveOne(db, from, to, line.employee, line.day, line.exit->first, line.exit->second))
            ++r.movementsMoved;
        const std::pair<std::int64_t, QDate> day{line.employee, line.day};
        // The linear search keeps each employee-day once, in first-seen order: two lines of
        // employee 5 on one day rebuild that day once.
        if (std::find(days.begin(), days.end(), day) == days.end()) days.push_back(day);
    }
    // Days are rebuilt only after a move, so a request that matched nothing leaves the hours as
    // they were.
    if (r.movementsMoved == 0) {
        r.status = MoveResult::Status::NothingMoved;
        r.message = nothingMovedMessage();
        return r;  // the transaction rolls back: nothing was written
    }
    // The rebuilds run inside the open transaction, so RicalcoloOreLavoro opens no transaction of
    // its own and a failure there also undoes the moves.
    for (const auto& [employee, day] : days)
        RicalcoloOreLavoro(db, Scope::employeeDay(employee, day));
    r.daysRebuilt = std::int64_t(days.size());
    transaction.commit();
    r.status = MoveResult::Status::Moved;
    r.message = moveDoneMessage();
    return r;
}

}  // namespace calculation
