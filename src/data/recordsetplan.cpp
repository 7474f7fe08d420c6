#include <QHash>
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
// row's id: the engine's program for the view's _rowid gives every entry of
// one cursor once (see everyEntryOnce), and that cursor is on the table or
// on an index of it with an entry for every row. Anything else is read the
// general way.
bool Recordset::Impl::showsEveryRowOnce(const QString& view) {
    const std::vector<EngineOp> program =
        programOf(QStringLiteral("SELECT \"_rowid\" FROM ") + view);
    const int open = everyEntryOnce(program);
    if (open < 0) return false;
    const EngineOp& opened = program[size_t(open)];
    return opened.p3 == baseDatabase() && baseRoots(true).contains(opened.p2);
}

// The program, followed where each step goes on to, opens one cursor,
// starts it at its first entry, and gives the row id of every entry the
// cursor visits before it steps to the next. The only jumps are the
// program's own frame: to its transaction and back, past the loop when the
// table is empty, and the loop's step back to the entry after the start.
// Anything else (a condition the engine found always false and jumps past the
// loop for, a test that could leave a row out, a limit, a second loop,
// another value) is not such a program.
int detail::everyEntryOnce(const std::vector<EngineOp>& program) {
    const int size = int(program.size());
    // The step the engine comes to from at through the frame; -1 past the end
    // of the program or where the frame goes round for ever.
    auto through = [&](int at) {
        for (int steps = 0; steps <= size && at >= 0 && at < size; ++steps) {
            const EngineOp& op = program[size_t(at)];
            if (op.opcode == "Goto" || (op.opcode == "Init" && op.p2 != 0))
                at = op.p2;
            else if (op.opcode == "Init" || op.opcode == "Transaction" || op.opcode == "TableLock")
                ++at;
            else
                return at;
        }
        return -1;
    };
    auto is = [&](int at, const char* opcode) {
        return at >= 0 && at < size && program[size_t(at)].opcode == opcode;
    };
    const int open = through(0);
    if (!is(open, "OpenRead")) return -1;
    const int cursor = program[size_t(open)].p1;
    const int rewind = through(open + 1);
    if (!is(rewind, "Rewind") || program[size_t(rewind)].p1 != cursor) return -1;
    // An empty table: straight to the end, giving nothing.
    if (!is(through(program[size_t(rewind)].p2), "Halt")) return -1;
    // Each entry: its row id, given, then the next entry or the end.
    const int entry = through(rewind + 1);
    const bool rowid = is(entry, "Rowid") || is(entry, "IdxRowid");
    if (!rowid || program[size_t(entry)].p1 != cursor) return -1;
    const int result = through(entry + 1);
    if (!is(result, "ResultRow") || program[size_t(result)].p1 != program[size_t(entry)].p2)
        return -1;
    const int next = through(result + 1);
    if (!is(next, "Next") || program[size_t(next)].p1 != cursor ||
        through(program[size_t(next)].p2) != entry || !is(through(next + 1), "Halt"))
        return -1;
    return open;
}

namespace {

// Which registers a step of the engine's program may write, and for a copy
// the register it copies from. The steps listed as writing none write no
// register (a conversion in place of a column's value to the column's own
// type is no write); the steps listed with an operand write the register it
// names. A step this list does not know is taken to write every register any
// of its operands could name, so that another engine's program fails safe.
enum class Writes { None, P1, P2, P3, Null, Copy, SCopy, Move, Affinity, Any };

Writes writesOf(const QByteArray& opcode) {
    static const QHash<QByteArray, Writes> known = [] {
        QHash<QByteArray, Writes> k;
        const std::pair<const char*, Writes> lists[] = {
            {"Init Goto Halt Transaction TableLock OpenRead OpenWrite OpenDup ReopenIdx "
             "OpenEphemeral OpenAutoindex OpenPseudo SorterOpen Rewind Last Next Prev SorterSort "
             "SorterNext Sort SeekRowid NotExists SeekGE SeekGT SeekLE SeekLT SeekEnd SeekScan "
             "SeekHit IdxGE IdxGT IdxLE IdxLT DeferredSeek FinishSeek ResultRow Close NullRow "
             "Explain Noop Once If IfNot IsNull NotNull Eq Ne Lt Le Gt Ge ElseEq Jump Compare "
             "ColumnsUsed IfNoHope Found NotFound NoConflict IdxInsert SorterInsert Return "
             "EndCoroutine RealAffinity HaltIfNull Trace ReleaseReg CursorHint IfEmpty "
             "VerifyCookie Filter ClrSubtype Insert ResetSorter SorterCompare Permutation",
             Writes::None},
            {"Gosub InitCoroutine Yield AggFinal SoftNull Cast MustBeInt IfPos DecrJumpZero "
             "IfNotZero AddImm CollSeq RowSetAdd RowSetTest FilterAdd",
             Writes::P1},
            {"Integer Int64 Real String8 String Blob Variable Rowid IdxRowid Sequence NewRowid "
             "Count RowData SorterData BitNot Not IsTrue BeginSubrtn OffsetLimit ZeroOrNull "
             "GetSubtype SetSubtype",
             Writes::P2},
            {"Column Add Subtract Multiply Divide Remainder Concat BitAnd BitOr ShiftLeft "
             "ShiftRight And Or Function PureFunc MakeRecord Offset IfNullRow AggValue AggStep "
             "AggInverse RowSetRead",
             Writes::P3},
            {"Null", Writes::Null},
            {"Copy", Writes::Copy},
            {"SCopy IntCopy", Writes::SCopy},
            {"Move", Writes::Move},
            {"Affinity", Writes::Affinity},
        };
        for (const auto& [names, writes] : lists)
            for (const QByteArray& name : QByteArray(names).split(' ')) k.insert(name, writes);
        return k;
    }();
    return known.value(opcode, Writes::Any);
}

// A write of a register by a step: the register it copies, else -1.
struct RegisterWrite {
    int reg;
    int from;
    int step;
};

template <typename Program>
std::vector<RegisterWrite> registerWrites(const Program& program) {
    std::vector<RegisterWrite> out;
    out.reserve(program.size());
    // A run of registers, bounded so that no operand makes it endless.
    auto span = [&](int first, int count, int from, int step) {
        for (int k = 0; k < std::min(count, 4096); ++k)
            out.push_back({first + k, from < 0 ? -1 : from + k, step});
    };
    for (int i = 0; i < int(program.size()); ++i) {
        const auto& op = program[size_t(i)];
        switch (writesOf(op.opcode)) {
            case Writes::None:
                break;
            case Writes::P1:
                out.push_back({op.p1, -1, i});
                break;
            case Writes::P2:
                out.push_back({op.p2, -1, i});
                break;
            case Writes::P3:
                out.push_back({op.p3, -1, i});
                break;
            case Writes::Null:
                span(op.p2, std::max(op.p3 - op.p2, 0) + 1, -1, i);
                break;
            case Writes::Copy:
                span(op.p2, op.p3 + 1, op.p1, i);
                break;
            case Writes::SCopy:
                out.push_back({op.p2, op.p1, i});
                break;
            case Writes::Move:
                span(op.p2, op.p3, op.p1, i);
                break;
            case Writes::Affinity:
                span(op.p1, op.p2, -1, i);
                break;
            case Writes::Any:
                for (int reg : {op.p1, op.p2, op.p3}) out.push_back({reg, -1, i});
                break;
        }
    }
    return out;
}

}  // namespace

// For each column of a statement's rows, whether it is the row's own: a
// value of the base table's row whose id the column idColumn gives. The id
// is the row's own where every step that writes its register (through any
// copies) reads the row id from one and the same cursor, one the engine
// opened on the base table or an index of it (or a cursor the engine reads in
// its place); a column is, where every step that writes its register reads
// that cursor. A register another step also writes (a constant, a function,
// another cursor on the table, as where the table is joined to itself or
// read by a sorter, or another branch of a compound, whose rows the engine
// gives from the same registers) is not the row's own. baseIds tells whether
// the id is the base table's row id at all: where it is not, the rows are no
// rows of the table.
std::vector<char> Recordset::Impl::ownColumns(const Statement& st, int idColumn, bool* baseIds) {
    sqlite3_stmt* h = st.handle();
    const RowsOfProgram rows =
        rowsOfProgram(programOf(QString::fromUtf8(sqlite3_sql(h))), sqlite3_column_count(h),
                      idColumn, baseRoots(false), baseDatabase());
    if (baseIds) *baseIds = rows.baseIds;
    return rows.own;
}

// The invariant: a row is the base table's, and a column its own, only where
// the program says so in every step it could take. So a program this check
// does not follow whole says nothing of its rows: one with a step it does not
// know (another engine's), or with a subquery run as a co-routine, whose
// values reach the rows through registers written in a loop of its own.
RowsOfProgram detail::rowsOfProgram(const std::vector<EngineOp>& program, int columns, int idColumn,
                                    const QSet<int>& roots, int database) {
    RowsOfProgram out;
    out.own.assign(size_t(std::max(columns, 0)), 0);
    std::vector<const EngineOp*> results;
    for (const EngineOp& op : program) {
        if (writesOf(op.opcode) == Writes::Any || op.opcode == "InitCoroutine") return out;
        if (op.opcode == "ResultRow") results.push_back(&op);
    }
    if (results.empty() || idColumn < 0) return out;
    const int width = results.front()->p2;
    for (const EngineOp* r : results)
        if (r->p2 != width) return out;
    if (idColumn >= width) return out;
    const std::vector<RegisterWrite> writes = registerWrites(program);
    // The steps that give a column its value, whatever copies carry it.
    auto writers = [&](int c) {
        std::vector<const EngineOp*> found;
        std::vector<int> regs;
        QSet<int> seen;
        for (const EngineOp* r : results) regs.push_back(r->p1 + c);
        while (!regs.empty()) {
            const int reg = regs.back();
            regs.pop_back();
            if (seen.contains(reg)) continue;
            seen.insert(reg);
            for (const RegisterWrite& w : writes) {
                if (w.reg != reg) continue;
                if (w.from >= 0)
                    regs.push_back(w.from);
                else
                    found.push_back(&program[size_t(w.step)]);
            }
        }
        return found;
    };
    // Whether the engine reads the cursor from the base table (or one of its
    // indexes), and from nothing else.
    auto onBase = [&](int cursor) {
        bool opened = false;
        for (const EngineOp& op : program) {
            if (op.p1 != cursor || (op.opcode != "OpenRead" && op.opcode != "ReopenIdx")) continue;
            if (op.p3 != database || !roots.contains(op.p2)) return false;
            opened = true;
        }
        return opened;
    };
    auto readsRowid = [](const EngineOp* op) {
        return op->opcode == "Rowid" || op->opcode == "IdxRowid";
    };
    const std::vector<const EngineOp*> id = writers(idColumn);
    if (id.empty()) return out;
    // The cursor the id comes from, and the cursors read in its place.
    const int cursor = id.front()->p1;
    QSet<int> row{cursor};
    for (const EngineOp& op : program)
        if (op.opcode == "DeferredSeek" && (op.p1 == cursor || op.p3 == cursor))
            row << op.p1 << op.p3;
    if (!std::all_of(id.begin(), id.end(), [&](const EngineOp* op) {
            return readsRowid(op) && row.contains(op->p1) && onBase(op->p1);
        }))
        return out;
    out.baseIds = true;
    for (int c = 0; c < int(out.own.size()) && c < width; ++c) {
        const std::vector<const EngineOp*> from = writers(c);
        out.own[size_t(c)] =
            !from.empty() && std::all_of(from.begin(), from.end(), [&](const EngineOp* op) {
                return (op->opcode == "Column" || readsRowid(op)) && row.contains(op->p1);
            });
    }
    return out;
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
    const std::int64_t pageSize = value(schema + QStringLiteral(".page_size"));
    // A positive limit counts pages, a negative one KiB.
    const std::int64_t kib = before < 0 ? -before : before * pageSize / 1024;
    if (kib <= kPassCacheKiB) return;
    // A file the cache holds whole keeps its pages for the next read.
    if (value(schema + QStringLiteral(".page_count")) * pageSize / 1024 <= kib) return;
    if (!rs.walksBaseTable(read)) return;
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
