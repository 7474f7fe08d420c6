#include <algorithm>
#include <cstring>
#include <limits>

#include "data/recordsetimpl.h"

// Sorting the row ids in the program. When the engine would sort every row of
// a table by plain columns, the recordset reads each row's sort keys and id
// unsorted and sorts them itself: the same order, for less than the engine's
// sort costs (it builds, compares and spills a record for every row). So it
// does too where the order is over every column of a key, whatever the engine
// would do: rows read in that order already (an index walked) are left so,
// and the rows reach the program without the engine handing them over one by
// one in its order, which costs more than reading them. Through a view, only
// columns that are the base table's columns as stored are sorted here.
//
// The same order means the engine's rules: NULL before numbers, numbers
// (whole or not, compared by value) before text, text before blobs; text and
// blobs byte by byte (only columns of the BINARY collation are sorted here);
// DESC turns all of it round. The engine's sort keeps rows with equal keys in
// the order it read them, and so does this one.

namespace data {

using namespace detail;

namespace {

// Where a storage class sorts: NULL, numbers, text, blobs.
int rankOf(int type) {
    switch (type) {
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

std::int64_t integerOf(std::uint64_t word) {
    std::int64_t n;
    std::memcpy(&n, &word, sizeof n);
    return n;
}

double realOf(std::uint64_t word) {
    double d;
    std::memcpy(&d, &word, sizeof d);
    return d;
}

// The bytes of the text and blob keys, each kept once while few enough
// differ: a sort key is mostly a column of repeated values (dates, codes,
// names). Each entry is its length (4 bytes) and its bytes; a key is the
// offset of its entry, so two keys with one offset are equal.
class SortTexts {
public:
    std::uint64_t add(const void* bytes, std::uint32_t n) {
        if (n == 0) bytes = "";  // the engine gives no bytes for an empty blob
        if (!shared_) return append(bytes, n);
        const std::uint64_t hash = hashOf(bytes, n);
        std::size_t slot = std::size_t(hash) & (slots_.size() - 1);
        for (; slots_[slot] != 0; slot = (slot + 1) & (slots_.size() - 1)) {
            const std::uint64_t at = slots_[slot] - 1;
            if (lengthAt(at) == n && std::memcmp(bytes_.data() + at + 4, bytes, n) == 0) return at;
        }
        const std::uint64_t at = append(bytes, n);
        slots_[slot] = at + 1;
        if (++used_ * 2 > slots_.size()) grow();
        return at;
    }
    // The bytes and length of a key.
    const char* bytes(std::uint64_t at) const { return bytes_.data() + at + 4; }
    std::uint32_t length(std::uint64_t at) const { return lengthAt(at); }
    // Byte by byte, then the shorter first.
    int compare(std::uint64_t a, std::uint64_t b) const {
        if (a == b) return 0;
        const std::uint32_t la = lengthAt(a), lb = lengthAt(b);
        const int c = std::memcmp(bytes_.data() + a + 4, bytes_.data() + b + 4, std::min(la, lb));
        return c != 0 ? c : threeWay(la, lb);
    }

private:
    // Past so many different texts the keys are kept as they come.
    static constexpr std::size_t kMostShared = std::size_t(1) << 16;

    std::uint64_t append(const void* bytes, std::uint32_t n) {
        const std::uint64_t at = bytes_.size();
        bytes_.append(reinterpret_cast<const char*>(&n), 4);
        bytes_.append(static_cast<const char*>(bytes), n);
        return at;
    }
    std::uint32_t lengthAt(std::uint64_t at) const {
        std::uint32_t n;
        std::memcpy(&n, bytes_.data() + at, 4);
        return n;
    }
    static std::uint64_t hashOf(const void* bytes, std::uint32_t n) {
        const auto* p = static_cast<const unsigned char*>(bytes);
        std::uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
        std::uint32_t i = 0;
        for (; i + 8 <= n; i += 8) {
            std::uint64_t w;
            std::memcpy(&w, p + i, 8);
            h = (h ^ w) * 0xD6E8FEB86659FD93ull;
        }
        std::uint64_t w = 0;
        std::memcpy(&w, p + i, n - i);
        h = (h ^ w) * 0xD6E8FEB86659FD93ull;
        return h ^ (h >> 32);
    }
    void grow() {
        if (used_ >= kMostShared) {
            shared_ = false;
            slots_ = {};
            return;
        }
        std::vector<std::uint64_t> old(slots_.size() * 2, 0);
        old.swap(slots_);
        for (std::uint64_t entry : old) {
            if (entry == 0) continue;
            const std::uint64_t at = entry - 1;
            std::size_t slot =
                std::size_t(hashOf(bytes_.data() + at + 4, lengthAt(at))) & (slots_.size() - 1);
            while (slots_[slot] != 0) slot = (slot + 1) & (slots_.size() - 1);
            slots_[slot] = entry;
        }
    }

    std::string bytes_;
    std::vector<std::uint64_t> slots_ = std::vector<std::uint64_t>(1024, 0);  // entry + 1; 0 free
    std::size_t used_ = 0;
    bool shared_ = true;
};

// Two keys as the engine orders them, each its storage class and its word
// (the number, or the offset of its text).
int compareKeys(int ta, std::uint64_t a, int tb, std::uint64_t b, const SortTexts& texts) {
    const int rank = rankOf(ta);
    if (rank != rankOf(tb)) return rank < rankOf(tb) ? -1 : 1;
    switch (rank) {
        case 0:
            return 0;
        case 1:
            if (ta == SQLITE_INTEGER && tb == SQLITE_INTEGER)
                return threeWay(integerOf(a), integerOf(b));
            if (ta == SQLITE_FLOAT && tb == SQLITE_FLOAT) return threeWay(realOf(a), realOf(b));
            return threeWay(ta == SQLITE_INTEGER ? static_cast<long double>(integerOf(a))
                                                 : static_cast<long double>(realOf(a)),
                            tb == SQLITE_INTEGER ? static_cast<long double>(integerOf(b))
                                                 : static_cast<long double>(realOf(b)));
        default:
            return texts.compare(a, b);
    }
}

// How the values of one key compare: every one of them whole numbers, reals,
// or texts, each compared as such; else by storage class first.
enum class KeyClass { Integer, Real, Text, Mixed };

KeyClass classOf(unsigned typesSeen) {
    switch (typesSeen) {
        case 1u << SQLITE_INTEGER:
            return KeyClass::Integer;
        case 1u << SQLITE_FLOAT:
            return KeyClass::Real;
        case 1u << SQLITE_TEXT:
            return KeyClass::Text;
        default:
            return KeyClass::Mixed;
    }
}

}  // namespace

// A row's first sort key and its place in the read in 12 bytes: the key's
// word, and the place with the storage class in its top three bits.
struct Recordset::Impl::SortItem {
    std::uint32_t word[2];
    std::uint32_t rowAndType;

    static constexpr int kTypeShift = 29;
    static constexpr std::uint32_t kRowMask = (1u << kTypeShift) - 1;
    static_assert(kSortHereRows <= qsizetype(kRowMask));

    static SortItem of(int type, std::uint64_t value, std::uint32_t row) {
        SortItem item;
        std::memcpy(item.word, &value, sizeof value);
        item.rowAndType = (std::uint32_t(type) << kTypeShift) | row;
        return item;
    }
    std::uint64_t value() const {
        std::uint64_t v;
        std::memcpy(&v, word, sizeof v);
        return v;
    }
    int type() const { return int(rowAndType >> kTypeShift); }
    std::uint32_t row() const { return rowAndType & kRowMask; }
    void setRow(std::uint32_t row) { rowAndType = (rowAndType & ~kRowMask) | row; }
};

// Whether this recordset sorts its ids itself; decided once, on the first run,
// from the ids statement just prepared.
bool Recordset::Impl::decideSortHere() {
    if (idsWithSelectList || orderAt >= 0) return false;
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
    QStringList columns;
    keysDescending.clear();
    for (size_t b = order + 2; b < t.size();) {
        size_t e = b;
        while (e < t.size() &&
               !(t[e].depth == 0 && tokenText(restClause, t[e]) == QLatin1String(",")))
            ++e;
        QString column;
        const QString key = sortableKey(restClause, t, b, e, &column);
        if (key.isEmpty()) return false;
        terms << key;
        columns << column.toLower();
        b = e + 1;
    }
    // An order over every column of a key leaves no two rows equal, so it is
    // the same order whichever way the engine reads the rows; else the engine
    // must sort them all for its order of equal rows to be the order read.
    const bool total = identityIsKey &&
                       std::all_of(identityNames.begin(), identityNames.end(),
                                   [&](const QString& n) { return columns.contains(n.toLower()); });
    if (!total && !engineSortsEveryRow(QString::fromUtf8(sqlite3_sql(idsStmt.handle()))))
        return false;
    // The keys, then the id and the identity (unless the keys are its columns,
    // in its order, read as stored); the rows the source reads.
    keysAreIdentity =
        tracksIdentity() && !identityInIdsHashed && columns.size() == identityNames.size();
    for (qsizetype k = 0; keysAreIdentity && k < columns.size(); ++k)
        keysAreIdentity = columns.at(k) == identityNames.at(k).toLower();
    const QString identity = tracksIdentity() && !keysAreIdentity
                                 ? QStringLiteral(", ") + identityInIds.join(QStringLiteral(", "))
                                 : QString();
    // A view's rows each as the query gives them: the engine leaves out a
    // joined table that can add or drop no row only when the query is no
    // aggregate, and reads a table by a value of each row cheaper than
    // handing it to an aggregate in an order of its own.
    keysEachRow = !viewSql.isEmpty();
    try {
        keysStmt = Statement(db,
                             (keysEachRow ? QStringLiteral("SELECT ReadIdsRow(")
                                          : QStringLiteral("SELECT ReadIds(")) +
                                 terms.join(QStringLiteral(", ")) + QStringLiteral(", ") + idExpr +
                                 identity + QStringLiteral(") ") + fromClause + QLatin1Char(' ') +
                                 restClause.left(t[order].begin),
                             false);
    } catch (const DbError&) {
        return false;
    }
    return true;
}

// A sort key the program sorts as the engine would: a column of the base
// table (maybe qualified) of the BINARY collation, with ASC or DESC. (A name
// the select list gives another column has the engine sort with the list.)
// Gives the key as written without its direction, or nothing; and the column.
QString Recordset::Impl::sortableKey(const QString& sql, const std::vector<Token>& t, size_t b,
                                     size_t e, QString* column) {
    bool descending = false;
    if (e > b + 1 && (isWord(sql, t[e - 1], "asc") || isWord(sql, t[e - 1], "desc"))) {
        descending = isWord(sql, t[e - 1], "desc");
        --e;
    }
    auto isName = [&](size_t i) { return t[i].type == Token::Word || t[i].type == Token::Ident; };
    const bool qualified =
        e == b + 3 && isName(b) && tokenText(sql, t[b + 1]) == QLatin1String(".");
    if (!(e == b + 1 || qualified) || !isName(e - 1)) return {};
    *column = unquote(sql, t[e - 1]);
    // Through a view, a column of it that is the base table's column as stored.
    if (!viewSql.isEmpty()) {
        *column = baseColumnShownAs(*column);
        if (column->isEmpty()) return {};
    }
    const char* collation = nullptr;
    if (sqlite3_table_column_metadata(db.handle(), baseSchema.constData(),
                                      baseName.toUtf8().constData(), column->toUtf8().constData(),
                                      nullptr, &collation, nullptr, nullptr,
                                      nullptr) != SQLITE_OK ||
        (collation && qstricmp(collation, "BINARY") != 0))
        return {};
    keysDescending.push_back(descending ? 1 : 0);
    return sql.mid(t[b].begin, t[e - 1].end - t[b].begin);
}

// The base table's column the view shows, as stored, under that name: a
// column of the base row's own (see ownColumns); or nothing.
QString Recordset::Impl::baseColumnShownAs(const QString& name) {
    for (const Field& f : fields)
        if (!f.hidden && f.writable && f.name.compare(name, Qt::CaseInsensitive) == 0)
            return f.originColumn;
    return {};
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
// keeps the id (and identity), 9 bytes for each further key (its word and
// storage class) and the entries of the text keys, and, once the rows leave
// the order asked, one 12-byte item (the first key's word with the row's
// place in the read); the ids are put in order in place, so nothing else is
// held. Where the keys are the identity's columns, a row's identity is made
// from its keys once they are sorted, and the first key's word waits in its
// place meanwhile: rows read in the order asked (an index walked, or a table
// whose rows were stored in that order) then hold no item at all.
void Recordset::Impl::runSortedHere(std::vector<std::int64_t>& out,
                                    std::vector<std::int64_t>& outIdentities, qsizetype room) {
    const bool track = tracksIdentity();
    ResetGuard guard{keysStmt};
    keysStmt.clearBindings();
    for (qsizetype i = selectParams; i < params.size(); ++i)
        keysStmt.bind(int(i - selectParams + 1), params.at(i));
    const int n = int(keysDescending.size());
    const size_t further = size_t(n - 1);
    static_assert(sizeof(SortItem) == 12);
    std::vector<SortItem> items;
    std::vector<std::uint64_t> moreWords;
    std::vector<std::uint8_t> moreTypes;
    std::vector<unsigned> typesSeen(size_t(n), 0);
    SortTexts texts;
    moreWords.reserve(size_t(room) * further);
    moreTypes.reserve(size_t(room) * further);
    out.reserve(size_t(room));
    if (track) outIdentities.reserve(size_t(room));
    // The identity of each row made from its keys once they are read.
    const bool identityFromKeys = track && keysAreIdentity;
    // The rows read so far are in the order asked, their first keys all of
    // firstType (only followed where the identity's place keeps the words).
    bool inOrder = identityFromKeys;
    int firstType = SQLITE_NULL;
    if (!inOrder) items.reserve(size_t(room));
    // The further keys of two rows as the engine orders them, each key's
    // values compared as its class says; then the rows' places: rows with
    // equal keys keep the order they were read in, so a plain sort gives the
    // order a stable one would.
    std::vector<KeyClass> classes(size_t(n), KeyClass::Mixed);
    auto compareRest = [&](std::uint32_t ra, std::uint32_t rb) {
        for (size_t k = 1; k < size_t(n); ++k) {
            const size_t ia = ra * further + k - 1, ib = rb * further + k - 1;
            const std::uint64_t a = moreWords[ia], b = moreWords[ib];
            int c;
            switch (classes[k]) {
                case KeyClass::Integer:
                    c = threeWay(integerOf(a), integerOf(b));
                    break;
                case KeyClass::Real:
                    c = threeWay(realOf(a), realOf(b));
                    break;
                case KeyClass::Text:
                    c = texts.compare(a, b);
                    break;
                default:
                    c = compareKeys(moreTypes[ia], a, moreTypes[ib], b, texts);
                    break;
            }
            if (c != 0) return keysDescending[k] ? -c : c;
        }
        return 0;
    };
    // Whether a row, its first key's word given, comes before the last one
    // read (which is in the order asked, its first key of firstType).
    const bool firstDescending = keysDescending[0] != 0;
    auto beforeLast = [&](std::uint32_t row, std::uint64_t word) {
        const auto last = std::uint64_t(outIdentities[row - 1]);
        int c = 0;
        switch (firstType) {
            case SQLITE_INTEGER:
                c = threeWay(integerOf(word), integerOf(last));
                break;
            case SQLITE_FLOAT:
                c = threeWay(realOf(word), realOf(last));
                break;
            case SQLITE_TEXT:
            case SQLITE_BLOB:
                c = texts.compare(word, last);
                break;
            default:
                break;
        }
        if (c != 0) return firstDescending ? c > 0 : c < 0;
        return n > 1 && compareRest(row, row - 1) < 0;
    };
    // Each row: its keys, its id, then the values of its identity, unless the
    // keys are the identity's columns in its order.
    const bool checkTypes = checkIdTypes;
    RowsTo rows([&](int argc, sqlite3_value** argv) {
        const auto row = std::uint32_t(out.size());
        int type0 = SQLITE_NULL;
        std::uint64_t word0 = 0;
        for (int k = 0; k < n; ++k) {
            sqlite3_value* v = argv[k];
            const int type = sqlite3_value_type(v);
            std::uint64_t word = 0;
            switch (type) {
                case SQLITE_INTEGER: {
                    const std::int64_t i = sqlite3_value_int64(v);
                    std::memcpy(&word, &i, sizeof word);
                    break;
                }
                case SQLITE_FLOAT: {
                    const double d = sqlite3_value_double(v);
                    std::memcpy(&word, &d, sizeof word);
                    break;
                }
                case SQLITE_TEXT:
                    word = texts.add(sqlite3_value_text(v), std::uint32_t(sqlite3_value_bytes(v)));
                    break;
                case SQLITE_BLOB:
                    word = texts.add(sqlite3_value_blob(v), std::uint32_t(sqlite3_value_bytes(v)));
                    break;
                default:
                    break;
            }
            typesSeen[size_t(k)] |= 1u << type;
            if (k == 0) {
                type0 = type;
                word0 = word;
            } else {
                moreWords.push_back(word);
                moreTypes.push_back(std::uint8_t(type));
            }
        }
        if (checkTypes && sqlite3_value_type(argv[n]) != SQLITE_INTEGER) idsNotIntegers = true;
        out.push_back(sqlite3_value_int64(argv[n]));
        if (!identityFromKeys) {
            items.push_back(SortItem::of(type0, word0, row));
            if (track) outIdentities.push_back(identityOfValues(argv + n + 1, argc - n - 1));
            return;
        }
        if (inOrder) {
            if (row == 0) firstType = type0;
            if (row > 0 && (type0 != firstType || beforeLast(row, word0))) {
                // Out of order: the rows so far get their items now.
                inOrder = false;
                items.reserve(size_t(std::max<qsizetype>(room, qsizetype(row) + 1)));
                for (std::uint32_t r = 0; r < row; ++r)
                    items.push_back(SortItem::of(firstType, std::uint64_t(outIdentities[r]), r));
            }
        }
        if (!inOrder) items.push_back(SortItem::of(type0, word0, row));
        outIdentities.push_back(std::int64_t(word0));
    });
    idsVersion.reset();
    idsChanges = sqlite3_total_changes64(db.handle());
    const PassCache cache(*this, keysStmt, room);
    if (keysEachRow)
        readEachRow(keysStmt, rows);
    else
        readRows(keysStmt, rows);
    // Read before the statement ends, so no other commit comes between.
    if (wholeTable && !out.empty()) idsVersion = dataVersion();
    for (int k = 0; k < n; ++k) classes[size_t(k)] = classOf(typesSeen[size_t(k)]);
    auto sortBy = [&](auto first) {
        auto before = [&](const SortItem& a, const SortItem& b) {
            const int c = first(a, b);
            if (c != 0) return firstDescending ? c > 0 : c < 0;
            const int r = compareRest(a.row(), b.row());
            return r != 0 ? r < 0 : a.row() < b.row();
        };
        // Rows the engine read in the order asked (walking an index) stay so.
        if (!std::is_sorted(items.begin(), items.end(), before))
            std::sort(items.begin(), items.end(), before);
    };
    // Rows read in the order asked need no sort.
    if (!inOrder) {
        switch (classes[0]) {
            case KeyClass::Integer:
                sortBy([](const SortItem& a, const SortItem& b) {
                    return threeWay(integerOf(a.value()), integerOf(b.value()));
                });
                break;
            case KeyClass::Real:
                sortBy([](const SortItem& a, const SortItem& b) {
                    return threeWay(realOf(a.value()), realOf(b.value()));
                });
                break;
            case KeyClass::Text:
                sortBy([&](const SortItem& a, const SortItem& b) {
                    return texts.compare(a.value(), b.value());
                });
                break;
            case KeyClass::Mixed:
                sortBy([&](const SortItem& a, const SortItem& b) {
                    return compareKeys(a.type(), a.value(), b.type(), b.value(), texts);
                });
                break;
        }
    }
    if (identityFromKeys) {
        // Each row's identity from its keys, in the place of its first key's word.
        auto add = [&](RowIdentityHash& identity, int type, std::uint64_t word) {
            switch (type) {
                case SQLITE_INTEGER:
                    identity.addInteger(integerOf(word));
                    break;
                case SQLITE_FLOAT:
                    identity.addReal(realOf(word));
                    break;
                case SQLITE_TEXT:
                    identity.addText(texts.bytes(word), texts.length(word));
                    break;
                case SQLITE_BLOB:
                    identity.addBlob(texts.bytes(word), texts.length(word));
                    break;
                default:
                    identity.addNull();
                    break;
            }
        };
        auto identityOf = [&](std::uint32_t row, int type, std::uint64_t word) {
            RowIdentityHash identity;
            add(identity, type, word);
            for (size_t k = 0; k < further; ++k)
                add(identity, moreTypes[row * further + k], moreWords[row * further + k]);
            return identity.value();
        };
        if (!inOrder) {
            for (const SortItem& item : items)
                outIdentities[item.row()] = identityOf(item.row(), item.type(), item.value());
        } else if (n == 1 && firstType == SQLITE_INTEGER) {
            // The usual key, one whole number.
            for (std::int64_t& identity : outIdentities) {
                RowIdentityHash hash;
                hash.addInteger(identity);
                identity = hash.value();
            }
        } else {
            for (std::uint32_t r = 0; r < std::uint32_t(out.size()); ++r)
                outIdentities[r] = identityOf(r, firstType, std::uint64_t(outIdentities[r]));
        }
    }
    moreWords = {};
    moreTypes = {};
    texts = {};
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
