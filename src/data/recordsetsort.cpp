#include <algorithm>
#include <cstring>
#include <limits>

#include "data/recordsetimpl.h"

// Sorting the row ids in the program. When the engine would sort every row of
// a table by plain columns, the recordset reads each row's sort keys and id
// unsorted and sorts them itself: the same order, for less than the engine's
// sort costs (it builds, compares and spills a record for every row).
//
// The same order means the engine's rules: NULL before numbers, numbers
// (whole or not, compared by value) before text, text before blobs; text and
// blobs byte by byte (only columns of the BINARY collation are sorted here);
// DESC turns all of it round. The engine's sort keeps rows with equal keys in
// the order it read them, and so does this one.

namespace data {

using namespace detail;

namespace {

// Where a value's storage class sorts: NULL, numbers, text, blobs.
int rankOf(const Cell& c) {
    switch (c.type) {
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            return 1;
        case SQLITE_TEXT:
            return 2;
        case SQLITE_BLOB:
            return 3;
        default:
            return 0;
    }
}

// A whole number and a real compare by their exact values.
static_assert(std::numeric_limits<long double>::digits >= 64);

template <typename T>
int threeWay(T a, T b) {
    return (a > b) - (a < b);
}

int compareKeys(const Cell& a, const Cell& b, const char* arena) {
    const int rank = rankOf(a);
    if (rank != rankOf(b)) return rank < rankOf(b) ? -1 : 1;
    switch (rank) {
        case 0:
            return 0;
        case 1:
            if (a.type == SQLITE_INTEGER && b.type == SQLITE_INTEGER)
                return threeWay(a.integer, b.integer);
            if (a.type == SQLITE_FLOAT && b.type == SQLITE_FLOAT) return threeWay(a.real, b.real);
            return threeWay(
                a.type == SQLITE_INTEGER ? static_cast<long double>(a.integer) : a.real,
                b.type == SQLITE_INTEGER ? static_cast<long double>(b.integer) : b.real);
        default: {
            const int c =
                std::memcmp(arena + a.offset, arena + b.offset, std::min(a.length, b.length));
            return c != 0 ? c : threeWay(a.length, b.length);
        }
    }
}

}  // namespace

// A row's first sort key and its place in the read in 16 bytes: the value
// (or the offset of its bytes), their length, and the place with the
// storage class in its top three bits.
struct Recordset::Impl::SortItem {
    std::uint64_t value;
    std::uint32_t length;
    std::uint32_t rowAndType;

    static constexpr int kTypeShift = 29;
    static constexpr std::uint32_t kRowMask = (1u << kTypeShift) - 1;
    static_assert(kSortHereRows <= qsizetype(kRowMask));

    static SortItem of(const Cell& c, std::uint32_t row) {
        SortItem item;
        std::memcpy(&item.value, &c.integer, sizeof item.value);
        item.length = c.length;
        item.rowAndType = (std::uint32_t(c.type) << kTypeShift) | row;
        return item;
    }
    std::uint32_t row() const { return rowAndType & kRowMask; }
    void setRow(std::uint32_t row) { rowAndType = (rowAndType & ~kRowMask) | row; }
    Cell key() const {
        Cell c;
        c.type = int(rowAndType >> kTypeShift);
        c.length = length;
        std::memcpy(&c.integer, &value, sizeof value);
        return c;
    }
};

// Whether this recordset sorts its ids itself; decided once, on the first run,
// from the ids statement just prepared.
bool Recordset::Impl::decideSortHere() {
    if (idsWithSelectList || orderAt >= 0 || !idExpr.endsWith(QLatin1String(".rowid")))
        return false;
    Statement encoding(db, QStringLiteral("PRAGMA encoding"), false);
    if (!encoding.step() || encoding.columnText(0) != QLatin1String("UTF-8")) return false;
    const auto t = tokenizeSql(restClause);
    size_t order = t.size();
    for (size_t j = 0; j < t.size(); ++j) {
        if (t[j].depth != 0) continue;
        if (order == t.size() && isWord(restClause, t[j], "order")) order = j;
        if (isWord(restClause, t[j], "limit")) return false;
    }
    if (order + 2 >= t.size() || !isWord(restClause, t[order + 1], "by")) return false;
    QStringList terms;
    keysDescending.clear();
    for (size_t b = order + 2; b < t.size();) {
        size_t e = b;
        while (e < t.size() &&
               !(t[e].depth == 0 && tokenText(restClause, t[e]) == QLatin1String(",")))
            ++e;
        const QString key = sortableKey(restClause, t, b, e);
        if (key.isEmpty()) return false;
        terms << key;
        b = e + 1;
    }
    if (!engineSortsEveryRow(QString::fromUtf8(sqlite3_sql(idsStmt.handle())))) return false;
    // The keys, then the id and the identity; the rows the source reads.
    const QString identity = tracksIdentity()
                                 ? QStringLiteral(", ") + identityInIds.join(QStringLiteral(", "))
                                 : QString();
    try {
        keysStmt = Statement(db,
                             QStringLiteral("SELECT ReadIds(") + terms.join(QStringLiteral(", ")) +
                                 QStringLiteral(", ") + idExpr + identity + QStringLiteral(") ") +
                                 fromClause + QLatin1Char(' ') + restClause.left(t[order].begin),
                             false);
    } catch (const DbError&) {
        return false;
    }
    return true;
}

// A sort key the program sorts as the engine would: a column of the base
// table (maybe qualified) of the BINARY collation, with ASC or DESC. (A name
// the select list gives another column has the engine sort with the list.)
// Gives the key as written without its direction, or nothing.
QString Recordset::Impl::sortableKey(const QString& sql, const std::vector<Token>& t, size_t b,
                                     size_t e) {
    bool descending = false;
    if (e > b + 1 && (isWord(sql, t[e - 1], "asc") || isWord(sql, t[e - 1], "desc"))) {
        descending = isWord(sql, t[e - 1], "desc");
        --e;
    }
    auto isName = [&](size_t i) { return t[i].type == Token::Word || t[i].type == Token::Ident; };
    const bool qualified =
        e == b + 3 && isName(b) && tokenText(sql, t[b + 1]) == QLatin1String(".");
    if (!(e == b + 1 || qualified) || !isName(e - 1)) return {};
    const QString column = unquote(sql, t[e - 1]);
    const char* collation = nullptr;
    if (sqlite3_table_column_metadata(db.handle(), baseSchema.constData(),
                                      baseName.toUtf8().constData(), column.toUtf8().constData(),
                                      nullptr, &collation, nullptr, nullptr,
                                      nullptr) != SQLITE_OK ||
        (collation && qstricmp(collation, "BINARY") != 0))
        return {};
    keysDescending.push_back(descending ? 1 : 0);
    return sql.mid(t[b].begin, t[e - 1].end - t[b].begin);
}

// Whether the engine would read every row and then sort them all (rather than
// walk an index in the order asked, or sort only part of the order).
bool Recordset::Impl::engineSortsEveryRow(const QString& idsSql) {
    Statement plan(db, QStringLiteral("EXPLAIN QUERY PLAN ") + idsSql, false);
    bool sorts = false;
    while (plan.step()) {
        const QString detail = plan.columnText(3);
        if (detail == QLatin1String("USE TEMP B-TREE FOR ORDER BY"))
            sorts = true;
        else if (detail.contains(QLatin1String("ORDER BY")))
            return false;
    }
    return sorts;
}

// Reads each row's sort keys and id unsorted and sorts them here. Per row it
// keeps one 16-byte item (the first key, packed, with the row's place in the
// read), 16 bytes for each further key, the id (and identity) and the bytes
// of text keys; the ids are put in order in place, so nothing else is held.
void Recordset::Impl::runSortedHere(std::vector<std::int64_t>& out,
                                    std::vector<std::int64_t>& outIdentities, qsizetype room) {
    const bool track = tracksIdentity();
    ResetGuard guard{keysStmt};
    keysStmt.clearBindings();
    for (qsizetype i = selectParams; i < params.size(); ++i)
        keysStmt.bind(int(i - selectParams + 1), params.at(i));
    const size_t n = keysDescending.size();
    static_assert(sizeof(SortItem) == 16);
    std::vector<SortItem> items;
    std::vector<Cell> more;
    std::vector<Cell> keys(n);
    std::string arena;
    items.reserve(size_t(room));
    more.reserve(size_t(room) * (n - 1));
    out.reserve(size_t(room));
    if (track) outIdentities.reserve(size_t(room));
    // Each row: its keys, its id, then the values of its identity.
    RowsTo rows([&](int argc, sqlite3_value** argv) {
        for (size_t k = 0; k < n; ++k) readCell(argv[k], keys[k], arena);
        items.push_back(SortItem::of(keys[0], std::uint32_t(out.size())));
        more.insert(more.end(), keys.begin() + 1, keys.end());
        out.push_back(sqlite3_value_int64(argv[n]));
        if (track) outIdentities.push_back(identityOfValues(argv + n + 1, argc - int(n) - 1));
    });
    idsVersion.reset();
    idsChanges = sqlite3_total_changes64(db.handle());
    readRows(keysStmt, rows);
    // Read before the statement ends, so no other commit comes between.
    if (wholeTable && !out.empty()) idsVersion = dataVersion();
    const char* bytes = arena.data();
    const bool firstDescending = keysDescending[0] != 0;
    // Rows with equal keys keep the order they were read in: the row's place
    // decides last, so a plain sort gives the order a stable one would.
    std::sort(items.begin(), items.end(), [&](const SortItem& a, const SortItem& b) {
        int c = compareKeys(a.key(), b.key(), bytes);
        if (c != 0) return firstDescending ? c > 0 : c < 0;
        const std::uint32_t ra = a.row(), rb = b.row();
        for (size_t k = 1; k < n; ++k) {
            c = compareKeys(more[ra * (n - 1) + k - 1], more[rb * (n - 1) + k - 1], bytes);
            if (c != 0) return keysDescending[k] ? c > 0 : c < 0;
        }
        return ra < rb;
    });
    more = {};
    arena = {};
    // The ids (and identities) in the sorted order, moved along each cycle of
    // the order; an item whose row is done is marked with its own place.
    for (std::uint32_t start = 0; start < std::uint32_t(items.size()); ++start) {
        if (items[start].row() == start) continue;
        const std::int64_t id = out[start];
        const std::int64_t identity = track ? outIdentities[start] : 0;
        std::uint32_t at = start;
        for (;;) {
            const std::uint32_t from = items[at].row();
            items[at].setRow(at);
            if (from == start) break;
            out[at] = out[from];
            if (track) outIdentities[at] = outIdentities[from];
            at = from;
        }
        out[at] = id;
        if (track) outIdentities[at] = identity;
    }
}

}  // namespace data
