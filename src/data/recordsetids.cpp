#include <algorithm>

#include "data/recordsetimpl.h"

namespace data {

using namespace detail;

// Runs the source; the recordset changes only when the run succeeds.
void Recordset::Impl::run() {
    std::vector<std::int64_t> newIds;
    std::vector<std::int64_t> newIdentities;
    Batch newRows;
    if (dynaset)
        runIds(newIds, newIdentities);
    else
        runSnapshot(newIds, newRows);
    ids = std::move(newIds);
    identities = std::move(newIdentities);
    snapshot = std::move(newRows);
    deletedFlags.clear();
    deletedSorted.clear();
    invalidate();
    dropPending();
    lastModified = NoBookmark;
    noMatch = false;
    idsAscending = std::is_sorted(ids.begin(), ids.end());
    pos = 0;  // the first row; with no rows both BOF and EOF
}

// The ids of the source's rows in its order, with the identity of each row
// read from the same rows (tracked sources).
void Recordset::Impl::runIds(std::vector<std::int64_t>& out,
                             std::vector<std::int64_t>& outIdentities) {
    const bool track = tracksIdentity();
    if (!idsStmt.isValid()) {
        QString rest = restClause;
        if (orderAt >= 0)
            rest.insert(orderAt, QStringLiteral(" ORDER BY ") + idExpr + QLatin1Char(' '));
        const QString tail = QLatin1Char(' ') + fromClause + QLatin1Char(' ') + rest;
        const QString id =
            track ? idExpr + QStringLiteral(", ") + identityInIds.join(QStringLiteral(", "))
                  : idExpr;
        idsWithSelectList = orderNamesSelectListColumn();
        if (!idsWithSelectList) {
            try {
                idsStmt = Statement(db, QStringLiteral("SELECT ") + id + tail, false);
            } catch (const DbError&) {
                idsWithSelectList = true;  // ORDER BY names what only the select list has
            }
        }
        if (idsWithSelectList)
            idsStmt = Statement(
                db, QStringLiteral("SELECT ") + selectList + QStringLiteral(", ") + id + tail,
                false);
    }
    if (idsSort == IdsSort::Undecided)
        idsSort = decideSortHere() ? IdsSort::Program : IdsSort::Engine;
    const qsizetype room = rowsAtMost();
    if (idsSort == IdsSort::Program && room <= kSortHereRows) {
        runSortedHere(out, outIdentities, room);
        return;
    }
    out.reserve(size_t(room));
    if (track) outIdentities.reserve(size_t(room));
    ResetGuard guard{idsStmt};
    idsStmt.clearBindings();
    const qsizetype skip = idsWithSelectList ? 0 : selectParams;
    for (qsizetype i = skip; i < params.size(); ++i) idsStmt.bind(int(i - skip + 1), params.at(i));
    sqlite3_stmt* h = idsStmt.handle();
    const int col = sqlite3_column_count(h) - 1 - (track ? int(identityInIds.size()) : 0);
    idsVersion.reset();
    idsChanges = sqlite3_total_changes64(db.handle());
    while (idsStmt.step()) {
        // Read while the rows are being read, so no other commit comes between.
        if (out.empty() && wholeTable) idsVersion = dataVersion();
        out.push_back(sqlite3_column_int64(h, col));
        if (track) outIdentities.push_back(identityInIdsRow(h, col + 1));
    }
}

// Whether the ORDER BY names a column of the select list that is not the
// source's column of that name (a column renamed with AS): without the select
// list the name would mean the source's own column.
bool Recordset::Impl::orderNamesSelectListColumn() const {
    if (selectList.trimmed() == QLatin1String("*")) return false;
    const auto t = tokenizeSql(restClause);
    bool inOrder = false;
    for (size_t j = 0; j < t.size(); ++j) {
        if (t[j].depth == 0 && isWord(restClause, t[j], "order")) inOrder = true;
        if (t[j].depth == 0 && isWord(restClause, t[j], "limit")) inOrder = false;
        if (!inOrder || (t[j].type != Token::Word && t[j].type != Token::Ident)) continue;
        auto dot = [&](size_t k) {
            return k < t.size() && tokenText(restClause, t[k]) == QLatin1String(".");
        };
        if ((j > 0 && dot(j - 1)) || dot(j + 1)) continue;
        const QString name = unquote(restClause, t[j]);
        for (const Field& f : fields)
            if (f.name.compare(name, Qt::CaseInsensitive) == 0 &&
                f.originColumn.compare(name, Qt::CaseInsensitive) != 0)
                return true;
    }
    return false;
}

// As many rows as the base table can hold between its first and last row id
// (at most kReserveRows): room for the ids kept before they are read. The
// memory is only taken as the rows come, so a table with gaps costs nothing;
// growing it instead would copy the ids again and again.
qsizetype Recordset::Impl::rowsAtMost() {
    // Each of min and max alone is one search of the table.
    Statement& st = cachedStatement(QStringLiteral("SELECT (SELECT max(rowid) FROM %1) - "
                                                   "(SELECT min(rowid) FROM %1) + 1")
                                        .arg(baseSql));
    ResetGuard guard{st};
    if (!st.step()) return 0;
    return qsizetype(std::clamp<std::int64_t>(st.columnInt(0), 0, kReserveRows));
}

// A number that changes with every change of the base table's file, made by
// this connection or another; meaningful inside a read of that file.
unsigned Recordset::Impl::dataVersion() const {
    unsigned version = 0;
    sqlite3_file_control(db.handle(), baseSchema.constData(), SQLITE_FCNTL_DATA_VERSION, &version);
    return version;
}

void Recordset::Impl::runSnapshot(std::vector<std::int64_t>& outIds, Batch& out) {
    Statement st(db, snapshotSql, false);
    st.bindAll(params);
    describe(st);
    sqlite3_stmt* h = st.handle();
    while (st.step()) {
        out.cells.resize(out.cells.size() + size_t(columnCount));
        readCells(h, columnCount, &out.cells[out.cells.size() - size_t(columnCount)], out.arena);
        outIds.push_back(std::int64_t(outIds.size()));
    }
    out.start = 0;
    out.count = qsizetype(outIds.size());
    out.present.assign(outIds.size(), 1);
}

}  // namespace data
