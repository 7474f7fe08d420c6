#include <algorithm>
#include <limits>
#include <numeric>

#include "data/recordsetimpl.h"

namespace data {

using namespace detail;

void Recordset::Impl::removeAll() {
    if (liveCount() == 0) return;
    // The check of what the table holds and the deletion see the same rows.
    std::optional<Transaction> own;
    if (!db.inTransaction()) own.emplace(db);
    if (unchangedSinceRead()) {
        cachedStatement(QStringLiteral("DELETE FROM ") + baseSql).run();
    } else {
        const std::vector<LiveRow> live = liveRowsAscending();
        const std::int64_t upTo = readRowsUpTo(live);
        if (live.back().first <= upTo && liveRowsAreWholeTable(live))
            cachedStatement(QStringLiteral("DELETE FROM ") + baseSql).run();
        else
            removeLiveRowsById(live, upTo);
    }
    if (own) own->commit();
    deletedFlags.assign(ids.size(), 1);
    deletedSorted.resize(ids.size());
    std::iota(deletedSorted.begin(), deletedSorted.end(), qsizetype(0));
    invalidate();
}

// Whether the base table's file is as it was when the ids of a whole-table
// source were read: then the ids are every row of the table.
bool Recordset::Impl::unchangedSinceRead() {
    if (!idsVersion) return false;
    // A read of the file inside this transaction brings its version up to date.
    Statement& st =
        cachedStatement(QStringLiteral("SELECT 1 FROM ") + baseSql + QStringLiteral(" LIMIT 1"));
    ResetGuard guard{st};
    st.step();
    return dataVersion() == *idsVersion && sqlite3_total_changes64(db.handle()) == idsChanges;
}

std::vector<Recordset::Impl::LiveRow> Recordset::Impl::liveRowsAscending() const {
    std::vector<LiveRow> live;
    live.reserve(size_t(liveCount()));
    const bool track = tracksIdentity();
    for (qsizetype i = 0; i < size(); ++i)
        if (!isDeleted(i)) live.emplace_back(ids[size_t(i)], track ? knownIdentity(i) : 0);
    if (!idsAscending) std::sort(live.begin(), live.end());
    live.erase(std::unique(live.begin(), live.end(),
                           [](const LiveRow& a, const LiveRow& b) { return a.first == b.first; }),
               live.end());
    return live;
}

// The greatest id up to which the live rows still in the table are the
// rows read: no id up to it was taken again (see "row identity").
std::int64_t Recordset::Impl::readRowsUpTo(const std::vector<LiveRow>& live) const {
    if (!tracksIdentity()) return std::numeric_limits<std::int64_t>::max();
    std::int64_t upTo = witnessedUpTo().value_or(std::numeric_limits<std::int64_t>::min());
    for (auto it = live.rbegin(); it != live.rend() && it->first > upTo; ++it)
        if (it->second != 0 && identityNow(it->first) == it->second) return it->first;
    return upTo;
}

// Whether the live rows are exactly the rows the base table holds now: then
// one DELETE of the whole table removes them, which the engine does page by
// page instead of row by row.
bool Recordset::Impl::liveRowsAreWholeTable(const std::vector<LiveRow>& live) {
    Statement& st = cachedStatement(QStringLiteral("SELECT rowid FROM ") + baseSql +
                                    QStringLiteral(" ORDER BY rowid"));
    ResetGuard guard{st};
    sqlite3_stmt* h = st.handle();
    size_t k = 0;
    while (st.step()) {
        if (k == live.size() || sqlite3_column_int64(h, 0) != live[k].first) return false;
        ++k;
    }
    return k == live.size();
}

// The row ids up to upTo go to a scratch table of the connection, then one
// statement deletes them from the base table; a row whose id another row
// may have taken since the read stays.
void Recordset::Impl::removeLiveRowsById(const std::vector<LiveRow>& live, std::int64_t upTo) {
    db.execScript(
        QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS RecordsetRowIds (Id INTEGER PRIMARY KEY)"));
    struct Scratch {
        Database& db;
        ~Scratch() {
            try {
                db.execScript(QStringLiteral("DELETE FROM temp.RecordsetRowIds"));
            } catch (const DbError&) {
            }
        }
    } scratch{db};
    Statement& insert =
        cachedStatement(QStringLiteral("INSERT INTO temp.RecordsetRowIds VALUES (?)"));
    for (const LiveRow& row : live) {
        if (row.first > upTo) break;
        insert.bindInt(1, row.first);
        insert.run();
    }
    cachedStatement(QStringLiteral("DELETE FROM ") + baseSql +
                    QStringLiteral(" WHERE rowid IN (SELECT Id FROM temp.RecordsetRowIds)"))
        .run();
}

}  // namespace data
