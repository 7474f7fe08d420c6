#include <algorithm>
#include <numeric>

#include "data/recordsetimpl.h"

namespace data {

using namespace detail;

void Recordset::Impl::removeAll() {
    if (liveCount() == 0) return;
    // The check of what the table holds and the deletion see the same rows.
    std::optional<Transaction> own;
    if (!db.inTransaction()) own.emplace(db);
    // After a change of the schema, only the rows the source holds now.
    if (schemaMoved()) {
        removeLiveRows(liveRowsHeldNow());
    } else if (unchangedSinceRead()) {
        cachedStatement(QStringLiteral("DELETE FROM ") + baseSql).run();
    } else {
        const std::vector<LiveRow> live = liveRowsAscending();
        if (liveRowsAreWholeTable(live))
            cachedStatement(QStringLiteral("DELETE FROM ") + baseSql).run();
        else
            removeLiveRows(live);
    }
    if (own) own->commit();
    deletedFlags.assign(ids.size(), 1);
    deletedSorted.resize(ids.size());
    std::iota(deletedSorted.begin(), deletedSorted.end(), qsizetype(0));
    invalidate();
}

// After a change of the schema, the live rows the source holds now, read
// again as decided again in the deleting transaction: a row the recordset
// shows that the source no longer holds, while the table still holds it as
// read, is not deleted behind the change, and the whole deletion is refused,
// as is one where the rows are no longer the same table's rows (a change the
// recordset cannot follow). A row another workstation deleted is gone either
// way.
std::vector<Recordset::Impl::LiveRow> Recordset::Impl::liveRowsHeldNow() {
    const std::unique_ptr<Impl> fresh = decidedAgain();
    if (fresh->baseSql != baseSql || fresh->rowAddress != rowAddress || !fresh->rowsAreBaseRows ||
        !fresh->run())
        throwChanged();
    std::vector<LiveRow> now(fresh->ids.size());
    for (size_t i = 0; i < now.size(); ++i)
        now[i] = {fresh->ids[i], fresh->tracksIdentity() ? fresh->identities[i] : 0};
    std::sort(now.begin(), now.end());
    std::vector<LiveRow> held;
    for (const LiveRow& row : liveRowsAscending()) {
        if (std::binary_search(now.begin(), now.end(), row))
            held.push_back(row);
        else if (stillAsRead(row))
            throwChanged();
    }
    return held;
}

// Whether the base table holds the row as it was read.
bool Recordset::Impl::stillAsRead(const LiveRow& row) {
    if (tracksIdentity()) return identityNow(row.first) == row.second;
    Statement& st =
        cachedStatement(QStringLiteral("SELECT 1 FROM ") + baseSql + QStringLiteral(" WHERE ") +
                        rowAddress + QStringLiteral(" = ?"));
    ResetGuard guard{st};
    st.bindInt(1, row.first);
    return st.step();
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
        if (!isDeleted(i)) live.emplace_back(ids[size_t(i)], track ? identities[size_t(i)] : 0);
    if (!idsAscending) std::sort(live.begin(), live.end());
    live.erase(std::unique(live.begin(), live.end(),
                           [](const LiveRow& a, const LiveRow& b) { return a.first == b.first; }),
               live.end());
    return live;
}

// Whether the live rows are exactly the rows the base table holds now, each
// with the identity read with its id: then one DELETE of the whole table
// removes them, which the engine does page by page instead of row by row.
bool Recordset::Impl::liveRowsAreWholeTable(const std::vector<LiveRow>& live) {
    const bool track = tracksIdentity();
    Statement& st = cachedStatement(
        QStringLiteral("SELECT ") + rowAddress +
        (track ? QStringLiteral(", ") + identityOver(QString()) : QString()) +
        QStringLiteral(" FROM ") + baseSql + QStringLiteral(" ORDER BY ") + rowAddress);
    ResetGuard guard{st};
    sqlite3_stmt* h = st.handle();
    size_t k = 0;
    while (st.step()) {
        if (k == live.size() || sqlite3_column_int64(h, 0) != live[k].first ||
            (track && sqlite3_column_int64(h, 1) != live[k].second))
            return false;
        ++k;
    }
    return k == live.size();
}

// The live rows' ids (and identities) go to a scratch table of the
// connection, then one statement deletes the rows that are still as read
// and, through a view, that the view still holds: a row that left the view
// is gone from it, as a row another workstation deleted. Through a view, a
// deletion after which the view still holds a row it deleted (one a trigger
// kept) is no success: it is undone and refused.
void Recordset::Impl::removeLiveRows(const std::vector<LiveRow>& live) {
    db.execScript(
        QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS RecordsetRows "
                       "(Id INTEGER PRIMARY KEY, Identity INTEGER)"));
    struct Scratch {
        Database& db;
        ~Scratch() {
            try {
                db.execScript(QStringLiteral("DELETE FROM temp.RecordsetRows"));
            } catch (const DbError&) {
            }
        }
    } scratch{db};
    Statement& insert =
        cachedStatement(QStringLiteral("INSERT INTO temp.RecordsetRows VALUES (?, ?)"));
    for (const LiveRow& row : live) {
        insert.bindInt(1, row.first).bindInt(2, row.second);
        insert.run();
    }
    // The base table's row has the identity read with its id.
    auto asRead = [&](const QString& qualifier) {
        if (!tracksIdentity()) return QString();
        return QStringLiteral(" AND ") + identityOver(qualifier) +
               QStringLiteral(" = (SELECT Identity FROM temp.RecordsetRows WHERE Id = ") + baseSql +
               QLatin1Char('.') + rowAddress + QLatin1Char(')');
    };
    QString sql = QStringLiteral("DELETE FROM ") + baseSql + QStringLiteral(" WHERE ") +
                  rowAddress + QStringLiteral(" IN (SELECT Id FROM temp.RecordsetRows)") +
                  asRead(QString());
    if (viewSql.isEmpty()) {
        cachedStatement(sql).run();
        return;
    }
    sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM ") + viewSql +
           QStringLiteral(" WHERE \"_rowid\" = ") + baseSql + QLatin1Char('.') + rowAddress +
           QLatin1Char(')');
    // The rows the view holds that the base table still holds as read.
    const QString left = QStringLiteral("SELECT 1 FROM ") + viewSql +
                         QStringLiteral(" AS _v JOIN ") + baseSql + QStringLiteral(" ON ") +
                         baseSql + QLatin1Char('.') + rowAddress +
                         QStringLiteral(
                             " = _v.\"_rowid\" WHERE _v.\"_rowid\" IN "
                             "(SELECT Id FROM temp.RecordsetRows)") +
                         asRead(baseSql) + QStringLiteral(" LIMIT 1");
    db.execScript(QStringLiteral("SAVEPOINT RecordsetDeletion"));
    try {
        cachedStatement(sql).run();
        Statement& st = cachedStatement(left);
        ResetGuard guard{st};
        if (st.step()) throwChanged();
    } catch (...) {
        db.execScript(QStringLiteral("ROLLBACK TO RecordsetDeletion; RELEASE RecordsetDeletion"));
        throw;
    }
    db.execScript(QStringLiteral("RELEASE RecordsetDeletion"));
}

}  // namespace data
