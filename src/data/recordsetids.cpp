#include <algorithm>

#include "data/recordsetimpl.h"

namespace data {

using namespace detail;

// Runs the source; the recordset changes only when the run succeeds.
void Recordset::Impl::run() {
    std::vector<std::int64_t> newIds;
    std::vector<Witness> newWitnesses;
    Batch newRows;
    if (dynaset) {
        if (tracksIdentity()) readWitnesses(newWitnesses);
        runIds(newIds);
    } else {
        runSnapshot(newIds, newRows);
    }
    ids = std::move(newIds);
    witnesses = std::move(newWitnesses);
    identityBlocks.clear();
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

void Recordset::Impl::runIds(std::vector<std::int64_t>& out) {
    if (!idsStmt.isValid()) {
        QString rest = restClause;
        if (orderAt >= 0)
            rest.insert(orderAt, QStringLiteral(" ORDER BY ") + idExpr + QLatin1Char(' '));
        const QString tail = QLatin1Char(' ') + fromClause + QLatin1Char(' ') + rest;
        try {
            idsStmt = Statement(db, QStringLiteral("SELECT ") + idExpr + tail, false);
            idsWithSelectList = false;
        } catch (const DbError&) {
            // ORDER BY may name a column of the select list: keep the list.
            idsStmt = Statement(
                db, QStringLiteral("SELECT ") + selectList + QStringLiteral(", ") + idExpr + tail,
                false);
            idsWithSelectList = true;
        }
    }
    ResetGuard guard{idsStmt};
    idsStmt.clearBindings();
    const qsizetype skip = idsWithSelectList ? 0 : selectParams;
    for (qsizetype i = skip; i < params.size(); ++i) idsStmt.bind(int(i - skip + 1), params.at(i));
    sqlite3_stmt* h = idsStmt.handle();
    const int col = sqlite3_column_count(h) - 1;
    idsVersion.reset();
    idsChanges = sqlite3_total_changes64(db.handle());
    while (idsStmt.step()) {
        // Read while the rows are being read, so no other commit comes between.
        if (out.empty() && wholeTable) idsVersion = dataVersion();
        out.push_back(sqlite3_column_int64(h, col));
    }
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
