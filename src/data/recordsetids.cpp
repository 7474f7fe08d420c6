#include <algorithm>
#include <exception>
#include <new>
#include <utility>

#include "data/recordsetimpl.h"
#include "data/rowidentity.h"

namespace data {

using namespace detail;

// Runs the source; the recordset changes only when the run succeeds. False,
// with nothing changed, when the schema changed while the ids were read (it
// was as decided before: see runDecided).
bool Recordset::Impl::run() {
    std::vector<std::int64_t> newIds;
    std::vector<std::int64_t> newIdentities;
    Batch newRows;
    if (dynaset) {
        idsNotIntegers = false;
        // Row ids of the base table are integers, or NULL (read as 0) where
        // the table is the optional side of a join: their types are looked at
        // one by one only then.
        checkIdTypes = !viewSql.isEmpty() && !rowsAreBaseRows;
        runIds(newIds, newIdentities);
        if (!viewSql.isEmpty() && rowsAreBaseRows &&
            std::find(newIds.begin(), newIds.end(), 0) != newIds.end()) {
            checkIdTypes = true;
            newIds.clear();
            newIdentities.clear();
            runIds(newIds, newIdentities);
        }
        // Where the view's _rowid is not one integer for each row, its rows
        // cannot be read again by their ids: it is read as the engine shows it.
        // In the order the recordset reads it: its own, else its rows' ids.
        if (!viewSql.isEmpty() && !oneIntegerEach(newIds)) {
            QString rest = restClause;
            if (orderAt >= 0)
                rest.insert(orderAt, QStringLiteral(" ORDER BY ") + idExpr + QLatin1Char(' '));
            snapshotSql = QStringLiteral("SELECT ") + selectList + QLatin1Char(' ') + fromClause +
                          QLatin1Char(' ') + rest;
            readAsSnapshot();
            newIds.clear();
            newIdentities.clear();
        }
    }
    if (!dynaset) runSnapshot(newIds, newRows);
    if (schemaMoved()) return false;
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
    return true;
}

// Whether the ids read name each row once: all integers, and different from
// each other but where they are the base table's row ids (a view that shows a
// row twice shows the same row).
bool Recordset::Impl::oneIntegerEach(const std::vector<std::int64_t>& read) const {
    if (idsNotIntegers) return false;
    if (rowsAreBaseRows || read.size() < 2) return true;
    std::vector<std::int64_t> sorted(read);
    std::sort(sorted.begin(), sorted.end());
    return std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
}

// From now on the source is read whole, as a snapshot: its fields are the
// rows' own, described when it runs.
void Recordset::Impl::readAsSnapshot() {
    dynaset = false;
    fields.clear();
    visible.clear();
    names.clear();
    identityColumns.clear();
    identityExtra.clear();
    identityInIds.clear();
    idsVersion.reset();
}

namespace {

// The sink of the statement being read; none while no recordset reads.
thread_local RowSink* currentSink = nullptr;

void readIdsStep(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    RowSink* sink = currentSink;
    if (!sink) return;
    try {
        sink->take(argc, argv);
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(ctx);
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

void readIdsFinal(sqlite3_context* ctx) {
    sqlite3_result_null(ctx);
}

}  // namespace

void detail::readRows(Statement& st, RowSink& sink) {
    struct Reading {
        RowSink* previous;
        explicit Reading(RowSink& sink) : previous(std::exchange(currentSink, &sink)) {}
        ~Reading() { currentSink = previous; }
    } reading(sink);
    st.step();
}

void detail::readEachRow(Statement& st, RowSink& sink) {
    struct Reading {
        RowSink* previous;
        explicit Reading(RowSink& sink) : previous(std::exchange(currentSink, &sink)) {}
        ~Reading() { currentSink = previous; }
    } reading(sink);
    while (st.step()) {
    }
}

void registerReadIds(sqlite3* db) {
    sqlite3_create_function_v2(db, "ReadIds", -1, SQLITE_UTF8 | SQLITE_DIRECTONLY, nullptr, nullptr,
                               readIdsStep, readIdsFinal, nullptr);
    // The same for each row a query gives, as one of its values.
    sqlite3_create_function_v2(db, "ReadIdsRow", -1, SQLITE_UTF8 | SQLITE_DIRECTONLY, nullptr,
                               readIdsStep, nullptr, nullptr, nullptr);
}

// The ids of the source's rows in its order, with the identity of each row
// read from the same rows (tracked sources). The source's rows go to the
// aggregate ReadIds in its order (the engine keeps the order of a subquery
// whose rows an aggregate of this kind reads), all in one step: no row
// comes back through the engine's interface one at a time.
void Recordset::Impl::runIds(std::vector<std::int64_t>& out,
                             std::vector<std::int64_t>& outIdentities) {
    const bool track = tracksIdentity();
    if (!idsStmt.isValid() && orderAt == restClause.size() && viewShowsEveryRow &&
        restClause.trimmed().isEmpty()) {
        // Every row of a view that shows each row of its base table once: the
        // ids and identities of the table's rows, read from the table itself
        // (through the view the engine would take them from the key's index,
        // where a row id costs more to read), then put in order here.
        idsInEngineOrder = true;
        QString read = QStringLiteral("SELECT ReadIds(") + rowAddress;
        if (track) read += QStringLiteral(", ") + identityColumns.join(QStringLiteral(", "));
        idsStmt = Statement(
            db, read + QStringLiteral(") FROM ") + baseSql + QStringLiteral(" NOT INDEXED"), false);
        idsFromBase = true;
    }
    if (!idsStmt.isValid() && orderAt == restClause.size()) {
        // In row id order, every row the source reads: the engine reads them
        // in the order it finds best (a table it reads whole, from the table
        // itself) and they are put in order here.
        idsInEngineOrder = true;
        QString read = QStringLiteral("SELECT ReadIds(") + idExpr;
        if (track) read += QStringLiteral(", ") + identityInIds.join(QStringLiteral(", "));
        idsStmt = Statement(
            db,
            read + QStringLiteral(") ") + fromClause +
                (wholeTable ? QStringLiteral(" NOT INDEXED ") : QStringLiteral(" ")) + restClause,
            false);
    }
    if (!idsStmt.isValid()) {
        QString rest = restClause;
        if (orderAt >= 0)
            rest.insert(orderAt, QStringLiteral(" ORDER BY ") + idExpr + QLatin1Char(' '));
        const QString tail = QLatin1Char(' ') + fromClause + QLatin1Char(' ') + rest;
        QString id = idExpr + QStringLiteral(" AS _ids_row");
        QString read = QStringLiteral("SELECT ReadIds(_ids_row");
        for (qsizetype k = 0; track && k < identityInIds.size(); ++k) {
            id += QStringLiteral(", ") + identityInIds.at(k) +
                  QStringLiteral(" AS _ids_key%1").arg(k);
            read += QStringLiteral(", _ids_key%1").arg(k);
        }
        read += QStringLiteral(") FROM (");
        idsWithSelectList = orderNamesSelectListColumn();
        if (!idsWithSelectList) {
            try {
                idsStmt = Statement(
                    db, read + QStringLiteral("SELECT ") + id + tail + QLatin1Char(')'), false);
            } catch (const DbError&) {
                idsWithSelectList = true;  // ORDER BY names what only the select list has
            }
        }
        if (idsWithSelectList)
            idsStmt = Statement(db,
                                read + QStringLiteral("SELECT ") + selectList +
                                    QStringLiteral(", ") + id + tail + QLatin1Char(')'),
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
    // Each row: its id, then the values of its identity.
    const bool checkTypes = checkIdTypes;
    RowsTo rows([&](int argc, sqlite3_value** argv) {
        if (checkTypes && sqlite3_value_type(argv[0]) != SQLITE_INTEGER) idsNotIntegers = true;
        out.push_back(sqlite3_value_int64(argv[0]));
        if (track)
            outIdentities.push_back(idsFromBase ? identityOfStoredValues(argv + 1, argc - 1)
                                                : identityOfValues(argv + 1, argc - 1));
    });
    idsVersion.reset();
    idsChanges = sqlite3_total_changes64(db.handle());
    const PassCache cache(*this, idsStmt, room);
    readRows(idsStmt, rows);
    // Read before the statement ends, so no other commit comes between.
    if (wholeTable && !out.empty()) idsVersion = dataVersion();
    if (idsInEngineOrder && !std::is_sorted(out.begin(), out.end()))
        putInIdOrder(out, outIdentities);
}

// Sorts the ids read in the engine's order by id, each keeping its identity.
void Recordset::Impl::putInIdOrder(std::vector<std::int64_t>& out,
                                   std::vector<std::int64_t>& outIdentities) {
    const bool track = !outIdentities.empty();
    std::vector<std::pair<std::int64_t, std::int64_t>> rows(out.size());
    for (size_t i = 0; i < out.size(); ++i) rows[i] = {out[i], track ? outIdentities[i] : 0};
    std::sort(rows.begin(), rows.end());
    for (size_t i = 0; i < rows.size(); ++i) {
        out[i] = rows[i].first;
        if (track) outIdentities[i] = rows[i].second;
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
    Statement& st = cachedStatement(QStringLiteral("SELECT (SELECT max(%2) FROM %1) - "
                                                   "(SELECT min(%2) FROM %1) + 1")
                                        .arg(baseSql, rowAddress));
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
