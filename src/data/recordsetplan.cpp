#include <QSet>
#include <algorithm>

#include "data/recordsetimpl.h"

// What the engine itself says about a view: the program it runs for a query
// (as EXPLAIN lists it) tells which cursor each value comes from and whether
// anything could leave a row out, and the schema's version tells whether the
// view is still the one the recordset decided how to read.

namespace data {

using namespace detail;

std::vector<Recordset::Impl::EngineOp> Recordset::Impl::programOf(const QString& sql) {
    Statement st(db, QStringLiteral("EXPLAIN ") + sql, false);
    std::vector<EngineOp> program;
    while (st.step())
        program.push_back(
            {QByteArray(st.columnTextView(1).data(), qsizetype(st.columnTextView(1).size())),
             int(st.columnInt(2)), int(st.columnInt(3)), int(st.columnInt(4))});
    return program;
}

// The root pages of the base table and of its indexes (only those that hold
// an entry for every row, when everyRow), in the schema that holds it.
QSet<int> Recordset::Impl::baseRoots(bool everyRow) {
    Statement st(db,
                 QStringLiteral("SELECT rootpage FROM %1.sqlite_master WHERE tbl_name = ?1 "
                                "COLLATE NOCASE AND (type = 'table' OR (type = 'index' AND (?3 = 0 "
                                "OR name IN (SELECT name FROM pragma_index_list(?1, ?2) WHERE NOT "
                                "partial))))")
                     .arg(quoteIdent(QString::fromUtf8(baseSchema))),
                 false);
    st.bindText(1, baseName).bindText(2, QString::fromUtf8(baseSchema)).bindInt(3, everyRow);
    QSet<int> roots;
    while (st.step()) roots.insert(int(st.columnInt(0)));
    return roots;
}

// The engine's number of the schema that holds the base table.
int Recordset::Impl::baseDatabase() {
    Statement st(db, QStringLiteral("SELECT seq FROM pragma_database_list WHERE name = ?"), false);
    st.bindText(1, QString::fromUtf8(baseSchema));
    return st.step() ? int(st.columnInt(0)) : -1;
}

// Whether the view gives every row of its base table once, its _rowid the
// row's id: the engine's program for the view's _rowid walks one cursor,
// opened on the table or on an index of it with an entry for every row, from
// its first entry to its last, and gives the row id of each entry, with
// nothing else (no test that could leave a row out, no limit, no second loop,
// no other value).
bool Recordset::Impl::showsEveryRowOnce(const QString& view) {
    static const QSet<QByteArray> plain = {"Init",  "Transaction", "TableLock", "Goto",
                                           "Halt",  "OpenRead",    "Rewind",    "Next",
                                           "Rowid", "IdxRowid",    "ResultRow"};
    const std::vector<EngineOp> program =
        programOf(QStringLiteral("SELECT \"_rowid\" FROM ") + view);
    int cursor = -1;
    const EngineOp* open = nullptr;
    for (const EngineOp& op : program) {
        if (!plain.contains(op.opcode)) return false;
        const bool onCursor = op.opcode == "OpenRead" || op.opcode == "Rewind" ||
                              op.opcode == "Next" || op.opcode == "Rowid" ||
                              op.opcode == "IdxRowid";
        if (!onCursor) continue;
        if (cursor >= 0 && op.p1 != cursor) return false;
        cursor = op.p1;
        if (op.opcode == "OpenRead") open = &op;
    }
    return open && open->p3 == baseDatabase() && baseRoots(true).contains(open->p2);
}

// For each column of a statement's rows, whether the engine reads it from
// the base table's row whose id the column idColumn gives: the id is the row
// id read from a cursor on the base table (or one of its indexes), and every
// read into the column's register reads that cursor (or an index cursor the
// engine reads in its place). A column of the base table that another cursor
// gives (the table joined to itself, a sorter or a subquery's copy) is not
// the row's own, nor one that another branch of a compound fills from
// elsewhere: the engine gives every branch's rows from the same registers.
std::vector<char> Recordset::Impl::ownColumns(const Statement& st, int idColumn) {
    sqlite3_stmt* h = st.handle();
    std::vector<char> own(size_t(sqlite3_column_count(h)), 0);
    const std::vector<EngineOp> program = programOf(QString::fromUtf8(sqlite3_sql(h)));
    const auto result = std::find_if(program.begin(), program.end(),
                                     [](const EngineOp& op) { return op.opcode == "ResultRow"; });
    if (result == program.end() || idColumn < 0 || idColumn >= result->p2) return own;
    // The ops that read a cursor's value into a register.
    auto readers = [&](int reg) {
        std::vector<const EngineOp*> found;
        for (const EngineOp& op : program)
            if ((op.opcode == "Column" && op.p3 == reg) ||
                ((op.opcode == "Rowid" || op.opcode == "IdxRowid") && op.p2 == reg))
                found.push_back(&op);
        return found;
    };
    const std::vector<const EngineOp*> id = readers(result->p1 + idColumn);
    if (id.empty() || id.front()->opcode == "Column") return own;
    // The cursor the id comes from, and the cursors read in its place.
    const int cursor = id.front()->p1;
    QSet<int> row{cursor};
    for (const EngineOp& op : program)
        if (op.opcode == "DeferredSeek" && (op.p1 == cursor || op.p3 == cursor))
            row << op.p1 << op.p3;
    const QSet<int> roots = baseRoots(false);
    const int database = baseDatabase();
    for (const EngineOp& op : program)
        if (op.opcode == "OpenRead" && row.contains(op.p1) &&
            (op.p3 != database || !roots.contains(op.p2)))
            return own;
    for (int c = 0; c < int(own.size()) && c < result->p2; ++c) {
        const std::vector<const EngineOp*> from = readers(result->p1 + c);
        own[size_t(c)] =
            !from.empty() && std::all_of(from.begin(), from.end(),
                                         [&](const EngineOp* op) { return row.contains(op->p1); });
    }
    return own;
}

// Whether the engine's program for a statement walks the base table's own
// rows from end to end and nothing else: it opens a single cursor, on the
// table itself, and starts it at one end of the table.
bool Recordset::Impl::walksBaseTable(const Statement& st) {
    std::vector<EngineOp> program;
    try {
        program = programOf(QString::fromUtf8(sqlite3_sql(st.handle())));
    } catch (const DbError&) {
        return false;
    }
    const EngineOp* open = nullptr;
    for (const EngineOp& op : program) {
        if (op.opcode == "OpenRead" || op.opcode == "OpenWrite" || op.opcode == "OpenDup" ||
            op.opcode == "ReopenIdx") {
            if (open) return false;
            open = &op;
        }
    }
    const bool fromEnd =
        open && std::any_of(program.begin(), program.end(), [&](const EngineOp& op) {
            return (op.opcode == "Rewind" || op.opcode == "Last") && op.p1 == open->p1;
        });
    if (!open || !fromEnd || open->opcode != "OpenRead" || open->p3 != baseDatabase()) return false;
    Statement root(db,
                   QStringLiteral("SELECT rootpage FROM %1.sqlite_master WHERE type = 'table' "
                                  "AND name = ? COLLATE NOCASE")
                       .arg(quoteIdent(QString::fromUtf8(baseSchema))),
                   false);
    root.bindText(1, baseName);
    return root.step() && root.columnInt(0) == open->p2;
}

Recordset::Impl::PassCache::PassCache(Impl& rs, const Statement& read, qsizetype rows) {
    if (rows <= kPassRows) return;
    const QString schema = QStringLiteral("PRAGMA ") + quoteIdent(QString::fromUtf8(rs.baseSchema));
    auto value = [&](const QString& sql) {
        Statement st(rs.db, sql, false);
        return st.step() ? st.columnInt(0) : 0;
    };
    const QString pragma = schema + QStringLiteral(".cache_size");
    const std::int64_t before = value(pragma);
    // A positive limit counts pages, a negative one KiB.
    const std::int64_t kib =
        before < 0 ? -before : before * value(schema + QStringLiteral(".page_size")) / 1024;
    if (kib <= kPassCacheKiB || !rs.walksBaseTable(read)) return;
    rs.db.execScript(pragma + QStringLiteral(" = ") + QString::number(-kPassCacheKiB));
    db_ = &rs.db;
    pragma_ = pragma;
    before_ = before;
}

Recordset::Impl::PassCache::~PassCache() {
    if (!db_) return;
    try {
        db_->execScript(pragma_ + QStringLiteral(" = ") + QString::number(before_));
    } catch (const DbError&) {
        // Setting a limit the connection had before does not fail but on a
        // closed connection, whose cache is gone.
    }
}

// The version of the schema that holds the source, which every change of a
// table, view or index there moves on, whichever workstation makes it.
std::int64_t Recordset::Impl::schemaVersion() {
    Statement& st =
        cachedStatement(QStringLiteral("PRAGMA ") + quoteIdent(QString::fromUtf8(baseSchema)) +
                        QStringLiteral(".schema_version"));
    ResetGuard guard{st};
    return st.step() ? st.columnInt(0) : -1;
}

bool Recordset::Impl::schemaMoved() {
    return dynaset && schemaVersion() != decidedSchema;
}

QStringList Recordset::Impl::shownNames() const {
    QStringList out;
    for (int c : visible) out << fields[size_t(c)].shownName;
    return out;
}

[[noreturn]] void Recordset::Impl::throwChanged() const {
    throw DbError(err::Generic,
                  QStringLiteral("L'origine record '%1' e' stata modificata da un altro utente: "
                                 "riaprire l'archivio")
                      .arg(source));
}

// How to read the source, decided again from the schema as it is now. The
// recordset follows a change that leaves its fields as they were, the same
// names in the same order, whatever each now shows and wherever its rows come
// from; any other change is refused (a source that is no longer a dynaset
// has no fields before it runs). A run after it reads every row and its
// identity as decided again.
std::unique_ptr<Recordset::Impl> Recordset::Impl::decidedAgain() const {
    auto fresh = std::make_unique<Impl>(db, source, params);
    fresh->open();
    if (fresh->shownNames() != shownNames()) throwChanged();
    return fresh;
}

// Runs the source as the recordset decided to read it, deciding again first
// when the schema changed since, and again when it changed while the ids were
// read. The recordset changes only when the run succeeds.
void Recordset::Impl::runDecided(std::unique_ptr<Impl>& d) {
    std::unique_ptr<Impl> fresh;
    Impl* at = d.get();
    for (int attempt = 0;; ++attempt) {
        if (at->schemaMoved()) {
            fresh = d->decidedAgain();
            at = fresh.get();
        }
        if (at->run()) break;
        if (attempt == 3) d->throwChanged();
    }
    if (fresh) {
        fresh->beforeLeave = std::move(d->beforeLeave);
        fresh->afterArrive = std::move(d->afterArrive);
        d = std::move(fresh);
    }
}

}  // namespace data
