#pragma once

// The inside of Recordset, shared by the files that implement it:
// recordset.cpp (opening, fields, moves, writing, finding), recordsetids.cpp
// (running the source for its row ids), recordsetsort.cpp (sorting them in the
// program), recordsetrows.cpp (reading rows by id, in the source's order
// whatever it is), recordsetidentity.cpp (telling the row read from a row that
// took its id), recordsetplan.cpp (what the engine's program says of a view,
// and following a change of the schema) and recordsetdeleteall.cpp.

#include <sqlite3.h>

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/database.h"
#include "data/recordset.h"
#include "data/rowidentity.h"
#include "data/sqllexer.h"

namespace data {

namespace detail {

// Rows read from the engine at a time, and how many such batches stay cached.
constexpr qsizetype kBatchRows = 512;
// A walk through rows in an order of their own reads ahead up to so many
// values (cells) and rows at a time.
constexpr qsizetype kReadAheadCells = 256 * 1024;
constexpr qsizetype kReadAheadRows = 32 * 1024;
// Room kept for the ids of a source before they are read, in rows at most.
constexpr qsizetype kReserveRows = 8 * 1024 * 1024;
// The program sorts ids itself up to so many rows (beside each row's id and
// identity, 12 bytes a row while it sorts, none where the keys are the
// identity's columns and the rows come in the order asked, 9 for each further
// key, and the bytes of the different text keys); beyond, the engine sorts
// them within its own memory limit.
constexpr qsizetype kSortHereRows = 4 * 1024 * 1024;
// A read of the ids of more rows than this that walks the base table from
// end to end, in a file of more pages than the connection's cache holds,
// keeps the table's page cache at most kPassCacheKiB (the engine's own
// default, cache_size -2000) while it reads (see Recordset::Impl::PassCache):
// the pages of one walk are then gone before the next could use them. A file
// the cache holds whole keeps its pages for the next read. (An index's
// entries are small: its pages may all stay for the next walk, which is left
// as is.)
constexpr qsizetype kPassRows = 256 * 1024;
constexpr std::int64_t kPassCacheKiB = 2000;

using Token = SqlToken;

inline QString quoteIdent(const QString& name) {
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

// The name an identifier token stands for, without its quotes.
inline QString unquote(const QString& sql, const Token& t) {
    QString s = tokenText(sql, t);
    if (t.type != Token::Ident || s.size() < 2) return s;
    const QChar open = s.front();
    s = s.mid(1, s.size() - 2);
    if (open != QLatin1Char('[')) s.replace(QString(2, open), QString(open));
    return s;
}

enum class Kind { Integer, Real, Date, Text, Other };

// A value of a row as the engine gave it: numbers in place, text and blobs as
// bytes in the arena of their batch. Values become QVariants only when read, so
// rows that are cached but never read cost no allocations.
struct Cell {
    int type = SQLITE_NULL;
    std::uint32_t length = 0;
    union {
        std::int64_t integer;
        double real;
        std::uint64_t offset;
    };
    Cell() : integer(0) {}
};

struct Batch {
    qsizetype start = -1;  // index of its first row; -1 when empty
    qsizetype count = 0;
    std::vector<Cell> cells;
    std::vector<char> present;  // the row was found
    std::string arena;
};

// One row of a batch (cells == nullptr when the row is gone).
struct RowRef {
    const Cell* cells = nullptr;
    const char* arena = nullptr;
    explicit operator bool() const { return cells != nullptr; }
    QVariant value(int c) const {
        if (!cells) return {};
        const Cell& cell = cells[c];
        switch (cell.type) {
            case SQLITE_INTEGER:
                return QVariant(qlonglong(cell.integer));
            case SQLITE_FLOAT:
                return QVariant(cell.real);
            case SQLITE_TEXT:
                return QVariant(QString::fromUtf8(arena + cell.offset, qsizetype(cell.length)));
            case SQLITE_BLOB:
                return QVariant(QByteArray(arena + cell.offset, qsizetype(cell.length)));
            default:
                return {};
        }
    }
};

// Copies a value the engine gives into a cell.
inline void readCell(sqlite3_value* v, Cell& cell, std::string& arena) {
    cell.type = sqlite3_value_type(v);
    switch (cell.type) {
        case SQLITE_INTEGER:
            cell.integer = sqlite3_value_int64(v);
            break;
        case SQLITE_FLOAT:
            cell.real = sqlite3_value_double(v);
            break;
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const void* p = cell.type == SQLITE_TEXT
                                ? static_cast<const void*>(sqlite3_value_text(v))
                                : sqlite3_value_blob(v);
            const int n = sqlite3_value_bytes(v);
            cell.offset = arena.size();
            cell.length = std::uint32_t(n);
            if (n > 0) arena.append(static_cast<const char*>(p), size_t(n));
            break;
        }
        default:
            break;
    }
}

// Copies the columns [0, count) of the engine's current row into cells.
inline void readCells(sqlite3_stmt* st, int count, Cell* out, std::string& arena) {
    for (int c = 0; c < count; ++c) readCell(sqlite3_column_value(st, c), out[c], arena);
}

// Receives, in the order the engine reads them, the rows a statement hands
// to the aggregate ReadIds: all of them within one step, none coming back
// through the engine's interface one at a time (recordsetids.cpp).
class RowSink {
public:
    virtual void take(int argc, sqlite3_value** argv) = 0;

protected:
    ~RowSink() = default;
};

template <typename Take>
class RowsTo final : public RowSink {
public:
    explicit RowsTo(Take take) : take_(std::move(take)) {}
    void take(int argc, sqlite3_value** argv) override { take_(argc, argv); }

private:
    Take take_;
};

// Steps st, whose result is ReadIds over the rows it reads, handing each row
// to sink; the statement stays on its one row (its read open) until reset.
void readRows(Statement& st, RowSink& sink);
// Steps st through every row, whose value ReadIdsRow hands each to sink: the
// rows the query gives, each once, whatever way the engine reads them.
void readEachRow(Statement& st, RowSink& sink);

// A step of the engine's program for a query, as EXPLAIN lists it.
struct EngineOp {
    QByteArray opcode;
    int p1, p2, p3;
};

// The step that opens the one cursor of a program that gives the row id of
// every entry of that cursor once, from its first entry to its last, and
// nothing else; -1 where the program is any other (recordsetplan.cpp).
int everyEntryOnce(const std::vector<EngineOp>& program);

// What a program says of the rows it gives, whose row id is the result
// column idColumn: whether that id is the row id of a row of the base table
// (whose root pages are roots, in the engine's database number database),
// and which result columns are that row's own values (recordsetplan.cpp).
struct RowsOfProgram {
    bool baseIds = false;
    std::vector<char> own;
};
RowsOfProgram rowsOfProgram(const std::vector<EngineOp>& program, int columns, int idColumn,
                            const QSet<int>& roots, int database);

// Resets a statement when the scope ends, so no read stays open between calls
// (an open read would hold a shared lock on a file other workstations write).
struct ResetGuard {
    Statement& st;
    ~ResetGuard() { st.reset(); }
};

}  // namespace detail

struct Recordset::Impl {
    using Token = detail::Token;
    using Kind = detail::Kind;
    using Cell = detail::Cell;
    using Batch = detail::Batch;
    using RowRef = detail::RowRef;

    struct Field {
        QString name;          // as the engine names the column
        QString shownName;     // name in fieldNames(): qualified when duplicated
        QString originTable;   // table the column comes from, when it is a plain column
        QString originColumn;  // column of that table
        QString declared;      // declared type
        QString collation;     // collation of the origin column when not BINARY
        Kind kind = Kind::Other;
        bool writable = false;  // a column of the base table
        bool hidden = false;    // the row id of a view
    };
    struct NameEntry {
        size_t hash;
        QString name;
        int column;
    };
    Database& db;
    QString source;
    QVariantList params;

    // How the source reads.
    bool dynaset = false;
    QString selectList;  // select list of the source (translated)
    QString fromClause;  // "FROM <name> [alias]" of the source
    QString restClause;  // WHERE / ORDER BY / LIMIT of the source
    QString idExpr;      // row id of the base table within the source
    // The columns that name a row of the base table (quoted, and as written):
    // its key, or every column of a table without one; empty when the row id
    // is the key (an INTEGER PRIMARY KEY). See "row identity" below.
    QStringList identityColumns;
    QStringList identityNames;
    // The identity is a key: no two rows hold equal values in all its columns.
    bool identityIsKey = false;
    // Where a row read shows them: the row's own columns, when it has them all;
    // else identityExtra, read beside the row's id.
    std::vector<int> identityCells;
    QString identityExtra;
    // Where the ids statement reads them, after the id (see placeIdentityInIds).
    QStringList identityInIds;
    bool identityInIdsHashed = false;
    QString baseName;  // base table name, unquoted
    QString baseSql;   // base table as SQL text, quoted, in the schema that holds it
    // The name that addresses a row of the base table by its id: the first of
    // rowid, oid and _rowid_ that no column of the table takes; empty where
    // its columns take all three, and nothing is written.
    QString rowAddress;
    QByteArray baseSchema;    // schema that holds the base table
    bool wholeTable = false;  // the source reads every row of its base table
    QString snapshotSql;      // full source text for a snapshot
    QString viewSql;          // the view the source reads, if it reads one
    int selectParams = 0;     // '?' in the select list
    // The source is a view that shows each row of its base table once.
    bool viewShowsEveryRow = false;
    // The rows' ids are row ids of the base table (always, but for a view whose
    // _rowid the engine gives from elsewhere: its rows are read-only).
    bool rowsAreBaseRows = true;
    // Without an ORDER BY of its own, the source reads in row id order (the
    // engine could otherwise walk an index): where that clause goes in restClause.
    qsizetype orderAt = 0;
    bool idsWithSelectList = false;
    // The ids statement reads in the engine's order, put in id order after.
    bool idsInEngineOrder = false;
    // The ids statement reads the base table itself (a view showing its every row).
    bool idsFromBase = false;
    // The version of the schema that holds the source when the recordset
    // decided how to read it (see recordsetplan.cpp).
    std::int64_t decidedSchema = -1;

    // Columns and names.
    std::vector<Field> fields;  // every column of a row (hidden ones included)
    std::vector<int> visible;   // visible field index -> column
    std::vector<NameEntry> names;
    int columnCount = 0;

    // Rows.
    std::vector<std::int64_t> ids;  // base row ids (snapshot: 0..n-1)
    // The identity of each row as it was when the ids were read (beside ids;
    // tracked sources only). See "row identity".
    std::vector<std::int64_t> identities;
    // The data version of the base table's file when the ids of a whole-table
    // source were read; none once this recordset has written.
    std::optional<unsigned> idsVersion;
    // The connection's own count of changed rows then: the data version moves
    // only with other connections' commits.
    sqlite3_int64 idsChanges = 0;
    bool idsAscending = true;
    std::vector<char> deletedFlags;  // allocated on the first delete
    std::vector<qsizetype> deletedSorted;
    Batch snapshot;  // all rows of a snapshot
    mutable Batch batches[2];
    mutable int lastBatch = 0;
    // The ids of the rows being read, in id order, with their places (kept
    // between reads so its memory is taken once).
    mutable std::vector<std::pair<std::int64_t, qsizetype>> loadOrder;

    // Position and editing.
    qsizetype pos = -1;
    EditMode mode = EditMode::None;
    std::vector<QVariant> pending;
    std::vector<char> pendingSet;
    Bookmark lastModified = NoBookmark;
    bool noMatch = false;
    std::function<void()> beforeLeave;
    std::function<void()> afterArrive;
    bool inHook = false;

    // Statements kept for the life of the recordset (always reset after use).
    Statement idsStmt;
    mutable Statement rowsBetween;
    mutable Statement rowsIn;
    Statement defaultsStmt;
    std::vector<int> defaultColumns;
    bool defaultsPrepared = false;
    QHash<QString, std::shared_ptr<Statement>> stmtCache;
    Impl(Database& d, const QString& s, const QVariantList& p) : db(d), source(s), params(p) {}

    qsizetype size() const { return qsizetype(ids.size()); }
    qsizetype deletedCount() const { return qsizetype(deletedSorted.size()); }
    qsizetype liveCount() const { return size() - deletedCount(); }
    bool isDeleted(qsizetype i) const { return !deletedFlags.empty() && deletedFlags[size_t(i)]; }
    bool onRow() const { return pos >= 0 && pos < size(); }
    bool hasCurrent() const { return onRow() && !isDeleted(pos); }

    Statement& cachedStatement(const QString& sql);

    // ---- opening ----

    void open();
    static bool isBareName(const QString& sql, const std::vector<Token>& t);
    static QString stripSemicolon(QString s);
    QString sourceAsSelect(const QString& text) const;
    bool analyse(const QString& text);
    bool resolveSource(const QString& sql, const std::vector<Token>& t, size_t b, size_t e,
                       const QString& alias);
    void resolveIdentity();
    QStringList uniqueIndexColumns(const QString& schema, const QSet<QString>& notNull);
    static bool allNotNull(const QStringList& names, const QSet<QString>& notNull);
    bool hasKeyIndex(const QString& schema);
    void placeIdentity();
    QString identityOver(const QString& qualifier) const;
    bool tracksIdentity() const { return dynaset && !identityColumns.isEmpty(); }

    QStringList schemasInSearchOrder();
    QString objectType(const QString& schema, const QString& name, QString* foundIn);
    QString viewBase(const QString& schema, const QString& view);
    bool choosesRowsAnew(const QString& view);
    static QString firstFreeRowAddress(const QStringList& taken);

    // ---- the engine's own view of the source (recordsetplan.cpp) ----

    using EngineOp = detail::EngineOp;
    std::vector<EngineOp> programOf(const QString& sql);
    QSet<int> baseRoots(bool everyRow);
    int baseDatabase();
    bool showsEveryRowOnce(const QString& view);
    std::vector<char> ownColumns(const Statement& st, int idColumn, bool* baseIds = nullptr);
    bool walksBaseTable(const Statement& st);
    class PassCache;
    std::int64_t schemaVersion();
    bool schemaMoved();
    QStringList shownNames() const;
    [[noreturn]] void throwChanged() const;
    std::unique_ptr<Impl> decidedAgain() const;
    static void runDecided(std::unique_ptr<Impl>& d);

    Statement prepareRows(bool inList) const;
    void describe(const Statement& st);
    void addName(const QString& name, int column);

    // Names looked up before, by where the caller's text lives: a loop that asks
    // for the same field names row after row finds them with one exact compare.
    struct Lookup {
        const QChar* data = nullptr;
        QString text;
        int column = -1;
    };
    mutable std::array<Lookup, 32> lookups;
    int column(const QString& name) const;
    int findColumn(QStringView name) const;
    int columnOrThrow(const QString& name) const;

    // ---- running the source (recordsetids.cpp) ----

    bool run();
    // A view's _rowid read was not an integer for some row (see oneIntegerEach).
    bool idsNotIntegers = false;
    bool checkIdTypes = false;  // the ids read are checked for it
    bool oneIntegerEach(const std::vector<std::int64_t>& read) const;
    void readAsSnapshot();
    void runIds(std::vector<std::int64_t>& out, std::vector<std::int64_t>& outIdentities);
    static void putInIdOrder(std::vector<std::int64_t>& out,
                             std::vector<std::int64_t>& outIdentities);
    bool orderNamesSelectListColumn() const;
    qsizetype rowsAtMost();

    // ---- sorting the ids in the program (recordsetsort.cpp) ----

    enum class IdsSort { Undecided, Engine, Program };
    IdsSort idsSort = IdsSort::Undecided;
    Statement keysStmt;                // the sort keys and id of each row, unsorted
    std::vector<char> keysDescending;  // per key
    bool keysAreIdentity = false;      // the keys are the identity's columns, in its order
    bool keysEachRow = false;          // keysStmt gives a row for each row read
    bool decideSortHere();
    QString sortableKey(const QString& sql, const std::vector<Token>& t, size_t b, size_t e,
                        QString* column);
    bool engineSortsEveryRow(const QString& idsSql);
    QString baseColumnShownAs(const QString& name);
    struct SortItem;
    void runSortedHere(std::vector<std::int64_t>& out, std::vector<std::int64_t>& outIdentities,
                       qsizetype room);
    unsigned dataVersion() const;
    void runSnapshot(std::vector<std::int64_t>& outIds, Batch& out);

    // ---- reading rows by id, in any order (recordsetrows.cpp) ----

    void invalidate() const;
    RowRef row(qsizetype i) const;
    RowRef cellsOf(const Batch& b, qsizetype i) const;
    qsizetype rowsToRead(qsizetype start) const;
    // Rows a read takes when each read is a pass over a whole table (see
    // rowsEachPass); 0 when reads search rows by id; -1 until known.
    mutable qsizetype passRows = -1;
    qsizetype rowsEachPass() const;
    void load(Batch& b, qsizetype start, qsizetype count) const;

    // ---- row identity (recordsetidentity.cpp) ----

    static std::int64_t identityOfCells(const Cell* cells, const char* arena,
                                        const std::vector<int>& columns);
    std::int64_t identityOfCells(const Cell* cells, const char* arena) const;
    void placeIdentityInIds(const QString& qualifier, const QString& view);
    // The identity of a row the ids statement hands to ReadIds, from the
    // values of its identity expressions (count of them at values). Inline:
    // it runs for every row a source reads.
    std::int64_t identityOfValues(sqlite3_value** values, int count) const {
        if (identityInIdsHashed) return sqlite3_value_int64(values[0]);
        return identityOfStoredValues(values, count);
    }
    // The identity of a row from the values of its identity columns.
    static std::int64_t identityOfStoredValues(sqlite3_value** values, int count) {
        RowIdentityHash hash;
        for (int i = 0; i < count; ++i) {
            if (sqlite3_value_type(values[i]) == SQLITE_INTEGER)
                hash.addInteger(sqlite3_value_int64(values[i]));
            else
                hash.add(values[i]);
        }
        return hash.value();
    }
    Statement& identityByIdStatement() const;
    std::optional<std::int64_t> identityNow(std::int64_t id) const;
    std::int64_t writtenIdentity(std::int64_t id) const;
    void noteIdentity(qsizetype i, std::int64_t identity);

    // ---- fields of the current row ----

    const Cell* currentCell(int index, const char** arena) const;
    QVariant valueOf(int c) const;

    // ---- positions ----

    qsizetype nextLive(qsizetype from) const;
    qsizetype prevLive(qsizetype from) const;
    qsizetype deletedBefore(qsizetype i) const;
    qsizetype nthLive(qsizetype p) const;
    void leave();
    void arrive();
    void dropPending();
    void goTo(qsizetype target);
    void requireUpdatable() const;

    // ---- writing ----

    void prepareDefaults();
    void startNew();
    void write();
    QString rowStillRead(QVariantList& values, bool everyRow);
    bool stillMeansWhatWasShown(const std::vector<int>& written);
    [[noreturn]] static void throwDeleted() {
        throw DbError(err::RecordDeleted,
                      QStringLiteral("Il record e' stato eliminato da un altro utente"));
    }

    void removeCurrent();
    void markDeleted(qsizetype i);

    // ---- deleting every row (recordsetdeleteall.cpp) ----

    void removeAll();
    bool unchangedSinceRead();

    // The live rows' ids with their identities as their ids were read (0
    // untracked), ascending by id and each once.
    using LiveRow = std::pair<std::int64_t, std::int64_t>;
    std::vector<LiveRow> liveRowsAscending() const;
    bool liveRowsAreWholeTable(const std::vector<LiveRow>& live);
    std::vector<LiveRow> liveRowsHeldNow();
    bool stillAsRead(const LiveRow& row);
    void removeLiveRows(const std::vector<LiveRow>& live);

    // ---- finding ----

    std::vector<qsizetype> matchesDynaset(const QString& criterion, const QVariantList& values);
    bool snapshotRowMatches(Statement& st, const std::vector<int>& binds, qsizetype row);
    Statement& snapshotCriterion(const QString& criterion, std::vector<int>& binds);
    enum class Direction { Forward, Backward };
    bool find(const QString& criterion, const QVariantList& values, qsizetype start, Direction dir);
};

// While the ids of many rows are read by a walk of the base table from end
// to end, in a file larger than the connection's page cache, the cache of the
// table's schema holds at most kPassCacheKiB: a cache filled with the walk's
// pages would only hold memory beside the ids read. The limit the connection
// had comes back when the read ends, however it ends; a cache already that
// small, a file the cache holds whole, a read of fewer rows and any other way
// of reading are left as they are.
class Recordset::Impl::PassCache {
public:
    PassCache(Impl& rs, const Statement& read, qsizetype rows);
    ~PassCache();
    PassCache(const PassCache&) = delete;
    PassCache& operator=(const PassCache&) = delete;

private:
    Database* db_ = nullptr;  // none when the limit was left as it was
    QString pragma_;
    std::int64_t before_ = 0;
};

}  // namespace data
