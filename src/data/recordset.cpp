#include "data/recordset.h"

#include <sqlite3.h>

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>
#include <utility>
#include <vector>

#include "data/jetsql.h"
#include "data/regional.h"
#include "data/rowidentity.h"
#include "data/sqllexer.h"
#include "data/wholenumber.h"

namespace data {

namespace {

// Rows read from the engine at a time, and how many such batches stay cached.
constexpr qsizetype kBatchRows = 512;

// ---- SQL text scanning ---------------------------------------------------------

using Token = SqlToken;

// The name an identifier token stands for, without its quotes.
QString unquote(const QString& sql, const Token& t) {
    QString s = tokenText(sql, t);
    if (t.type != Token::Ident || s.size() < 2) return s;
    const QChar open = s.front();
    s = s.mid(1, s.size() - 2);
    if (open != QLatin1Char('[')) s.replace(QString(2, open), QString(open));
    return s;
}

QString quoteIdent(const QString& name) {
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

// ---- Field types ---------------------------------------------------------------

enum class Kind { Integer, Real, Date, Text, Other };

Kind kindOf(const QString& declared) {
    const QString t = declared.toUpper();
    if (t.isEmpty()) return Kind::Other;
    auto has = [&](const char* w) { return t.contains(QLatin1String(w)); };
    if (has("DATE") || has("TIME")) return Kind::Date;
    if (has("INT") || has("LONG") || has("YESNO") || has("BOOL") || has("BIT") || has("BYTE") ||
        has("SHORT") || has("COUNTER"))
        return Kind::Integer;
    if (has("REAL") || has("DOUB") || has("FLOA") || has("CURRENCY") || has("MONEY") ||
        has("NUM") || has("DEC") || has("SINGLE"))
        return Kind::Real;
    if (has("CHAR") || has("TEXT") || has("CLOB") || has("MEMO") || has("STRING"))
        return Kind::Text;
    return Kind::Other;
}

[[noreturn]] void refuse(const QString& field, const QVariant& value) {
    throw DbError(
        err::ValueDoesNotFit,
        QStringLiteral("Valore non ammesso per il campo %1: '%2'").arg(field, value.toString()));
}

bool isNumberType(int typeId) {
    switch (typeId) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
        case QMetaType::Double:
        case QMetaType::Float:
            return true;
        default:
            return false;
    }
}

QString isoDateTime(const QDateTime& dt) {
    if (dt.time() == QTime(0, 0)) return isoDate(dt.date());
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QVariant convertForKind(Kind kind, const QString& field, const QVariant& value) {
    if (!value.isValid() || value.isNull()) return {};
    const int type = value.typeId();
    const bool isText =
        type == QMetaType::QString || type == QMetaType::QByteArray || type == QMetaType::QChar;
    const QString text = isText ? value.toString() : QString();
    if (isText && kind != Kind::Text && kind != Kind::Other && text.trimmed().isEmpty()) return {};
    switch (kind) {
        case Kind::Integer: {
            if (type == QMetaType::Bool) return qlonglong(value.toBool() ? -1 : 0);
            if (type == QMetaType::Double || type == QMetaType::Float) {
                const std::optional<qlonglong> n =
                    wholeNumber<qlonglong>(std::nearbyint(value.toDouble()));
                if (!n) refuse(field, value);
                return *n;
            }
            if (isNumberType(type)) return value.toLongLong();
            if (isText) {
                bool ok = false;
                const qlonglong v = text.trimmed().toLongLong(&ok);
                if (ok) return v;
            }
            refuse(field, value);
        }
        case Kind::Real: {
            if (type == QMetaType::Bool) return double(value.toBool() ? -1 : 0);
            if (isNumberType(type)) {
                const double d = value.toDouble();
                if (!std::isfinite(d)) refuse(field, value);
                return d;
            }
            if (isText) {
                if (auto d = parseNumber(text); d && std::isfinite(*d)) return *d;
            }
            refuse(field, value);
        }
        case Kind::Date: {
            if (type == QMetaType::QDate) {
                if (!value.toDate().isValid()) refuse(field, value);
                return isoDate(value.toDate());
            }
            if (type == QMetaType::QDateTime) {
                if (!value.toDateTime().isValid()) refuse(field, value);
                return isoDateTime(value.toDateTime());
            }
            if (isText) {
                static const QRegularExpression isoTime(QStringLiteral(
                    "^\\s*(\\d{4}-\\d{1,2}-\\d{1,2})[ T](\\d{1,2}):(\\d{2})(?::(\\d{2}))?\\s*$"));
                const auto m = isoTime.match(text);
                if (m.hasMatch()) {
                    const auto d = fromIsoDate(m.captured(1));
                    const QTime t(m.captured(2).toInt(), m.captured(3).toInt(),
                                  m.captured(4).isEmpty() ? 0 : m.captured(4).toInt());
                    if (d && t.isValid()) return isoDateTime(QDateTime(*d, t));
                } else if (auto d = parseShortDate(text)) {
                    return isoDate(*d);
                }
            }
            refuse(field, value);
        }
        case Kind::Text:
            if (type == QMetaType::QDate) return formatShortDate(value.toDate());
            if (type == QMetaType::Double || type == QMetaType::Float) {
                QString s = QString::number(value.toDouble(), 'g', 15);
                if (regional().decimalSeparator != QLatin1Char('.'))
                    s.replace(QLatin1Char('.'), regional().decimalSeparator);
                return s;
            }
            if (type == QMetaType::Bool) return QString::number(value.toBool() ? -1 : 0);
            if (type == QMetaType::QByteArray) return value;
            return value.toString();
        case Kind::Other:
            break;
    }
    return value;
}

// A case-insensitive hash of a field name that needs no temporary string.
size_t foldHash(QStringView s) {
    size_t h = 1469598103934665603ull;
    for (QChar c : s) {
        char32_t u = c.unicode();
        if (u < 128) {
            if (u >= 'A' && u <= 'Z') u += 32;
        } else {
            u = QChar::toCaseFolded(u);
        }
        h = (h ^ u) * 1099511628211ull;
    }
    return h;
}

// Reads a column of the current engine row as the layer's value.
inline QVariant readColumn(sqlite3_stmt* st, int col) {
    switch (sqlite3_column_type(st, col)) {
        case SQLITE_NULL:
            return {};
        case SQLITE_INTEGER:
            return QVariant(qlonglong(sqlite3_column_int64(st, col)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(st, col));
        case SQLITE_BLOB:
            return QByteArray(static_cast<const char*>(sqlite3_column_blob(st, col)),
                              sqlite3_column_bytes(st, col));
        default: {
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
            return QVariant(QString::fromUtf8(p, sqlite3_column_bytes(st, col)));
        }
    }
}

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

// Copies the columns [0, count) of the engine's current row into cells.
inline void readCells(sqlite3_stmt* st, int count, Cell* out, std::string& arena) {
    for (int c = 0; c < count; ++c) {
        sqlite3_value* v = sqlite3_column_value(st, c);
        Cell& cell = out[c];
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
}

// Resets a statement when the scope ends, so no read stays open between calls
// (an open read would hold a shared lock on a file other workstations write).
struct ResetGuard {
    Statement& st;
    ~ResetGuard() { st.reset(); }
};

}  // namespace

// ---- Recordset -----------------------------------------------------------------

struct Recordset::Impl {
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
    // Where a row read shows them: the row's own columns, when it has them all;
    // else identityExtra, read beside the row's id.
    std::vector<int> identityCells;
    QString identityExtra;
    QString baseName;         // base table name, unquoted
    QString baseSql;          // base table as SQL text (quoted, maybe schema-qualified)
    QByteArray baseSchema;    // schema that holds the base table
    bool wholeTable = false;  // the source reads every row of its base table
    QString snapshotSql;      // full source text for a snapshot
    int selectParams = 0;     // '?' in the select list
    // Without an ORDER BY of its own, the source reads in row id order (the
    // engine could otherwise walk an index): where that clause goes in restClause.
    qsizetype orderAt = 0;
    bool idsWithSelectList = false;

    // Columns and names.
    std::vector<Field> fields;  // every column of a row (hidden ones included)
    std::vector<int> visible;   // visible field index -> column
    std::vector<NameEntry> names;
    int columnCount = 0;

    // Rows.
    std::vector<std::int64_t> ids;  // base row ids (snapshot: 0..n-1)
    // The identity of each row as the recordset read its values, 0 while they
    // were not read: one block per kBatchRows rows, made when a row of the
    // block is first read, so a recordset keeps only the ids of rows never shown.
    mutable std::vector<std::unique_ptr<std::int64_t[]>> identityBlocks;
    // The base table's last rows, with their identities, taken just before
    // the ids were read (ascending by id).
    struct Witness {
        std::int64_t id;
        std::int64_t identity;
    };
    std::vector<Witness> witnesses;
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

    Statement& cachedStatement(const QString& sql) {
        auto it = stmtCache.find(sql);
        if (it == stmtCache.end()) {
            if (stmtCache.size() > 32) stmtCache.clear();
            it = stmtCache.insert(sql, std::make_shared<Statement>(db, sql, false));
        }
        it.value()->reset();
        it.value()->clearBindings();
        return *it.value();
    }

    // ---- opening ----

    void open() {
        const QString text = source.trimmed();
        try {
            if (!analyse(text)) dynaset = false;
            if (dynaset) {
                // The row's own columns first: the identity is read beside them only
                // when they do not hold it.
                const QString extra = std::exchange(identityExtra, QString());
                describe(prepareRows(false));
                identityExtra = extra;
                placeIdentity();
            }
        } catch (const DbError&) {
            dynaset = false;
        }
        if (!dynaset) {
            identityColumns.clear();
            identityExtra.clear();
            if (snapshotSql.isEmpty()) snapshotSql = sourceAsSelect(text);
        }
    }

    // A bare name is a table or a view: read it whole.
    static bool isBareName(const QString& sql, const std::vector<Token>& t) {
        auto name = [&](size_t i) {
            return i < t.size() && (t[i].type == Token::Word || t[i].type == Token::Ident);
        };
        if (t.size() == 1) return name(0) && !isWord(sql, t[0], "select");
        return t.size() == 3 && name(0) && name(2) && tokenText(sql, t[1]) == QLatin1String(".");
    }

    static QString stripSemicolon(QString s) {
        s = s.trimmed();
        while (s.endsWith(QLatin1Char(';'))) s.chop(1);
        return s.trimmed();
    }

    QString sourceAsSelect(const QString& text) const {
        const QString sql = stripSemicolon(translateJetSql(text));
        const auto t = tokenizeSql(sql);
        if (isBareName(sql, t)) return QStringLiteral("SELECT * FROM ") + sql;
        return sql;
    }

    // Looks at the source and decides whether it is a dynaset over a base table.
    bool analyse(const QString& text) {
        const QString sql = stripSemicolon(translateJetSql(text));
        const auto t = tokenizeSql(sql);
        if (t.empty()) throw DbError(err::SyntaxError, QStringLiteral("Origine record vuota"));
        if (isBareName(sql, t)) {
            snapshotSql = QStringLiteral("SELECT * FROM ") + sql;
            selectList = QStringLiteral("*");
            wholeTable = true;
            return resolveSource(sql, t, 0, t.size(), QString());
        }
        snapshotSql = sql;
        if (!isWord(sql, t[0], "select")) return false;
        size_t i = 1;
        if (i < t.size() && isWord(sql, t[i], "all")) ++i;
        if (i < t.size() && isWord(sql, t[i], "distinct")) return false;
        const size_t listBegin = i;
        size_t from = 0;
        static const char* aggregates[] = {"count", "sum",   "avg",         "min",
                                           "max",   "total", "group_concat"};
        for (; i < t.size(); ++i) {
            if (t[i].depth != 0) continue;
            if (isWord(sql, t[i], "from")) {
                from = i;
                break;
            }
            if (isWord(sql, t[i], "over")) return false;
            if (t[i].type == Token::Word && i + 1 < t.size() &&
                tokenText(sql, t[i + 1]) == QLatin1String("(")) {
                for (const char* a : aggregates)
                    if (isWord(sql, t[i], a)) return false;
            }
        }
        if (from == 0 || from == listBegin) return false;
        for (size_t k = listBegin; k < from; ++k)
            if (t[k].type == Token::Param) ++selectParams;
        // The end of the FROM clause, and anything that makes the source a snapshot.
        size_t fromEnd = t.size();
        for (size_t k = from + 1; k < t.size(); ++k) {
            if (t[k].depth != 0) continue;
            for (const char* w : {"group", "having", "window", "union", "intersect", "except"})
                if (isWord(sql, t[k], w)) return false;
            if (fromEnd == t.size() && (isWord(sql, t[k], "where") || isWord(sql, t[k], "order") ||
                                        isWord(sql, t[k], "limit")))
                fromEnd = k;
        }
        selectList = sql.mid(t[listBegin].begin, t[from - 1].end - t[listBegin].begin);
        restClause = fromEnd < t.size() ? sql.mid(t[fromEnd].begin) : QString();
        bool ordered = false;
        qsizetype limitAt = -1;
        for (size_t j = fromEnd; j < t.size(); ++j) {
            if (t[j].depth != 0) continue;
            if (isWord(sql, t[j], "order")) ordered = true;
            if (isWord(sql, t[j], "limit") && limitAt < 0) limitAt = t[j].begin - t[fromEnd].begin;
        }
        orderAt = ordered ? -1 : (limitAt < 0 ? restClause.size() : limitAt);
        wholeTable = limitAt < 0 && (fromEnd == t.size() || isWord(sql, t[fromEnd], "order"));
        // The FROM clause must name one table or view, with an optional alias.
        size_t k = from + 1;
        if (k >= fromEnd) return false;
        size_t nameEnd = k + 1;
        if (k + 2 < fromEnd && tokenText(sql, t[k + 1]) == QLatin1String(".")) nameEnd = k + 3;
        for (size_t j = k; j < nameEnd; ++j)
            if (t[j].type == Token::Symbol && tokenText(sql, t[j]) != QLatin1String("."))
                return false;
        QString alias;
        size_t a = nameEnd;
        if (a < fromEnd && isWord(sql, t[a], "as")) ++a;
        if (a < fromEnd) {
            if (a + 1 != fromEnd || (t[a].type != Token::Word && t[a].type != Token::Ident))
                return false;
            for (const char* w : {"join", "left", "inner", "cross", "natural", "on", "using",
                                  "indexed", "not", "outer", "right", "full"})
                if (isWord(sql, t[a], w)) return false;
            alias = tokenText(sql, t[a]);
        }
        fromClause = QStringLiteral("FROM ") + sql.mid(t[k].begin, t[fromEnd - 1].end - t[k].begin);
        return resolveSource(sql, t, k, nameEnd, alias);
    }

    // Decides from the schema whether the named object is a table (updatable
    // through its rowid) or a view with a base table.
    bool resolveSource(const QString& sql, const std::vector<Token>& t, size_t b, size_t e,
                       const QString& alias) {
        QString schema, name;
        if (e - b == 3) {
            schema = unquote(sql, t[b]);
            name = unquote(sql, t[b + 2]);
        } else {
            name = unquote(sql, t[b]);
        }
        const QString written = sql.mid(t[b].begin, t[e - 1].end - t[b].begin);
        if (fromClause.isEmpty()) fromClause = QStringLiteral("FROM ") + written;
        const QString qualifier = alias.isEmpty() ? written : alias;
        QString foundSchema;
        const QString type = objectType(schema, name, &foundSchema);
        const QString prefix = schema.isEmpty() ? QString() : quoteIdent(schema) + QLatin1Char('.');
        baseSchema = foundSchema.toUtf8();
        if (type == QLatin1String("table")) {
            baseName = name;
            baseSql = prefix + quoteIdent(name);
            idExpr = qualifier + QStringLiteral(".rowid");
            dynaset = true;
            resolveIdentity();
            if (!identityColumns.isEmpty()) identityExtra = identityOver(qualifier);
            return true;
        }
        if (type == QLatin1String("view")) {
            const QString base = viewBase(foundSchema, name);
            if (base.isEmpty()) return false;
            baseName = base;
            baseSql = prefix + quoteIdent(base);
            idExpr = qualifier + QStringLiteral(".\"_rowid\"");
            wholeTable = false;  // a view may leave rows of its table out
            dynaset = true;
            resolveIdentity();
            if (!identityColumns.isEmpty())
                identityExtra = QStringLiteral("(SELECT ") + identityOver(QStringLiteral("_r")) +
                                QStringLiteral(" FROM ") + baseSql +
                                QStringLiteral(" AS _r WHERE _r.rowid = ") + idExpr +
                                QLatin1Char(')');
            return true;
        }
        return false;
    }

    // The columns that identify a row of the base table: its primary key, else
    // its first unique index over plain columns, else all its columns.
    void resolveIdentity() {
        identityColumns.clear();
        identityNames.clear();
        const QString schema = QString::fromUtf8(baseSchema);
        Statement info(db, QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?1, ?2)"),
                       false);
        info.bindText(1, baseName).bindText(2, schema);
        std::vector<std::pair<std::int64_t, QString>> key;
        QString keyType;
        QStringList allNames;
        while (info.step()) {
            allNames << info.columnText(0);
            if (info.columnInt(2) > 0) {
                key.emplace_back(info.columnInt(2), info.columnText(0));
                keyType = info.columnText(1);
            }
        }
        if (key.size() == 1 && keyType.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
            return;  // the row id is the key
        std::sort(key.begin(), key.end());
        for (const auto& k : key) identityNames << k.second;
        if (identityNames.isEmpty()) identityNames = uniqueIndexColumns(schema);
        if (identityNames.isEmpty()) identityNames = allNames;
        for (const QString& n : identityNames) identityColumns << quoteIdent(n);
    }

    // The columns of the base table's first unique index over plain columns.
    QStringList uniqueIndexColumns(const QString& schema) {
        Statement indexes(db,
                          QStringLiteral("SELECT name FROM pragma_index_list(?1, ?2) WHERE "
                                         "\"unique\" AND NOT partial ORDER BY name"),
                          false);
        indexes.bindText(1, baseName).bindText(2, schema);
        while (indexes.step()) {
            Statement columns(db,
                              QStringLiteral("SELECT cid, name FROM pragma_index_info(?1, ?2) "
                                             "ORDER BY seqno"),
                              false);
            columns.bindText(1, indexes.columnText(0)).bindText(2, schema);
            QStringList names;
            bool plain = true;
            while (columns.step()) {
                if (columns.columnInt(0) < 0) plain = false;  // an expression or the row id
                names << columns.columnText(1);
            }
            if (plain && !names.isEmpty()) return names;
        }
        return {};
    }

    // Where the rows read show their identity: their own columns when the
    // source shows every identity column of the base table as it is stored.
    void placeIdentity() {
        identityCells.clear();
        for (const QString& name : identityNames) {
            int found = -1;
            for (int c = 0; c < columnCount && found < 0; ++c) {
                const Field& f = fields[size_t(c)];
                if (f.writable && f.originColumn.compare(name, Qt::CaseInsensitive) == 0) found = c;
            }
            if (found < 0) {
                identityCells.clear();
                return;
            }
            identityCells.push_back(found);
        }
        if (!identityCells.empty()) identityExtra.clear();
    }

    // RowIdentity over the identity columns, qualified by a table name or alias.
    QString identityOver(const QString& qualifier) const {
        QStringList args;
        for (const QString& c : identityColumns)
            args << (qualifier.isEmpty() ? c : qualifier + QLatin1Char('.') + c);
        return QStringLiteral("RowIdentity(") + args.join(QStringLiteral(", ")) + QLatin1Char(')');
    }

    bool tracksIdentity() const { return dynaset && !identityColumns.isEmpty(); }

    QStringList schemasInSearchOrder() {
        QStringList out{QStringLiteral("temp"), QStringLiteral("main")};
        Statement st(db, QStringLiteral("PRAGMA database_list"), false);
        while (st.step()) {
            const QString s = st.columnText(1);
            if (!out.contains(s, Qt::CaseInsensitive)) out << s;
        }
        return out;
    }

    QString objectType(const QString& schema, const QString& name, QString* foundIn) {
        const QStringList schemas = schema.isEmpty() ? schemasInSearchOrder() : QStringList{schema};
        for (const QString& s : schemas) {
            Statement st(db,
                         QStringLiteral("SELECT type FROM %1.sqlite_master WHERE name = ? COLLATE "
                                        "NOCASE AND type IN ('table','view')")
                             .arg(quoteIdent(s)),
                         false);
            st.bindText(1, name);
            if (st.step()) {
                *foundIn = s;
                return st.columnText(0);
            }
        }
        return {};
    }

    QString viewBase(const QString& schema, const QString& view) {
        const QString master = quoteIdent(schema) + QStringLiteral(".sqlite_master");
        Statement has(db,
                      QStringLiteral("SELECT count(*) FROM %1 WHERE type = 'table' AND name = "
                                     "'_ViewBase' COLLATE NOCASE")
                          .arg(master),
                      false);
        if (!has.step() || has.columnInt(0) == 0) return {};
        has.reset();
        Statement st(db,
                     QStringLiteral("SELECT BaseTable FROM %1.\"_ViewBase\" WHERE \"View\" = ? "
                                    "COLLATE NOCASE")
                         .arg(quoteIdent(schema)),
                     false);
        st.bindText(1, view);
        return st.step() ? st.columnText(0) : QString();
    }

    // The statement that reads rows by id: BETWEEN (contiguous ascending ids)
    // or an IN list of kBatchRows ids.
    Statement prepareRows(bool inList) const {
        QString where;
        const int first = selectParams + 1;
        if (inList) {
            QStringList marks;
            for (qsizetype i = 0; i < kBatchRows; ++i)
                marks << QStringLiteral("?%1").arg(first + i);
            where =
                idExpr + QStringLiteral(" IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
        } else {
            where = idExpr + QStringLiteral(" BETWEEN ?%1 AND ?%2").arg(first).arg(first + 1);
        }
        const QString identity =
            identityExtra.isEmpty() ? QString() : QStringLiteral(", ") + identityExtra;
        Statement st(db,
                     QStringLiteral("SELECT ") + selectList + QStringLiteral(", ") + idExpr +
                         identity + QLatin1Char(' ') + fromClause + QStringLiteral(" WHERE ") +
                         where,
                     false);
        for (int i = 0; i < selectParams && i < params.size(); ++i) st.bind(i + 1, params.at(i));
        return st;
    }

    // Names, types and origins of the columns of a row.
    void describe(const Statement& st) {
        sqlite3_stmt* h = st.handle();
        columnCount = st.columnCount() - (dynaset ? 1 : 0);
        fields.assign(size_t(columnCount), {});
        static const QRegularExpression renamed(QStringLiteral("^(.*):\\d+$"));
        for (int c = 0; c < columnCount; ++c) {
            Field& f = fields[size_t(c)];
            f.name = QString::fromUtf8(sqlite3_column_name(h, c));
            const auto m = renamed.match(f.name);
            if (m.hasMatch()) f.name = m.captured(1);  // the engine's name for a repeated column
            f.originTable = QString::fromUtf8(sqlite3_column_table_name(h, c));
            f.originColumn = QString::fromUtf8(sqlite3_column_origin_name(h, c));
            f.declared = QString::fromUtf8(sqlite3_column_decltype(h, c));
            f.kind = kindOf(f.declared);
            f.collation.clear();
            if (!f.originTable.isEmpty()) {
                const char* coll = nullptr;
                if (sqlite3_table_column_metadata(db.handle(), sqlite3_column_database_name(h, c),
                                                  sqlite3_column_table_name(h, c),
                                                  sqlite3_column_origin_name(h, c), nullptr, &coll,
                                                  nullptr, nullptr, nullptr) == SQLITE_OK &&
                    coll && qstricmp(coll, "BINARY") != 0)
                    f.collation = QString::fromUtf8(coll);
            }
            f.hidden = f.name.compare(QLatin1String("_rowid"), Qt::CaseInsensitive) == 0;
            f.writable = dynaset && !f.hidden && !f.originColumn.isEmpty() &&
                         f.originTable.compare(baseName, Qt::CaseInsensitive) == 0;
        }
        // Names: a name seen once resolves bare; a repeated one only as "Table.Field".
        QHash<QString, int> seen;
        for (const Field& f : fields)
            if (!f.hidden) ++seen[f.name.toCaseFolded()];
        names.clear();
        visible.clear();
        lookups = {};
        for (int c = 0; c < columnCount; ++c) {
            Field& f = fields[size_t(c)];
            if (f.hidden) continue;
            visible.push_back(c);
            const bool repeated = seen.value(f.name.toCaseFolded()) > 1;
            const QString qualified =
                f.originTable.isEmpty() ? QString() : f.originTable + QLatin1Char('.') + f.name;
            f.shownName = repeated && !qualified.isEmpty() ? qualified : f.name;
            if (!repeated) addName(f.name, c);
            if (!qualified.isEmpty()) addName(qualified, c);
        }
    }

    void addName(const QString& name, int column) {
        const size_t h = foldHash(name);
        for (const NameEntry& e : names)
            if (e.hash == h && e.name.compare(name, Qt::CaseInsensitive) == 0) return;
        names.push_back({h, name, column});
    }

    // Names looked up before, by where the caller's text lives: a loop that asks
    // for the same field names row after row finds them with one exact compare.
    struct Lookup {
        const QChar* data = nullptr;
        QString text;
        int column = -1;
    };
    mutable std::array<Lookup, 32> lookups;

    int column(const QString& name) const {
        Lookup& e = lookups[(reinterpret_cast<std::uintptr_t>(name.constData()) >> 3) % 32];
        if (e.data == name.constData() && e.text == name) return e.column;
        const int c = findColumn(name);
        e.data = name.constData();
        e.text = name;
        e.column = c;
        return c;
    }

    int findColumn(QStringView name) const {
        const size_t h = foldHash(name);
        for (const NameEntry& e : names)
            if (e.hash == h && QStringView(e.name).compare(name, Qt::CaseInsensitive) == 0)
                return e.column;
        return -1;
    }

    int columnOrThrow(const QString& name) const {
        const int c = column(name);
        if (c < 0)
            throw DbError(err::NoSuchField,
                          QStringLiteral("Elemento non trovato in questo insieme: %1").arg(name));
        return c;
    }

    // ---- running the source ----

    // Runs the source; the recordset changes only when the run succeeds.
    void run() {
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

    void runIds(std::vector<std::int64_t>& out) {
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
                    db,
                    QStringLiteral("SELECT ") + selectList + QStringLiteral(", ") + idExpr + tail,
                    false);
                idsWithSelectList = true;
            }
        }
        ResetGuard guard{idsStmt};
        idsStmt.clearBindings();
        const qsizetype skip = idsWithSelectList ? 0 : selectParams;
        for (qsizetype i = skip; i < params.size(); ++i)
            idsStmt.bind(int(i - skip + 1), params.at(i));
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
    unsigned dataVersion() const {
        unsigned version = 0;
        sqlite3_file_control(db.handle(), baseSchema.constData(), SQLITE_FCNTL_DATA_VERSION,
                             &version);
        return version;
    }

    void runSnapshot(std::vector<std::int64_t>& outIds, Batch& out) {
        Statement st(db, snapshotSql, false);
        st.bindAll(params);
        describe(st);
        sqlite3_stmt* h = st.handle();
        while (st.step()) {
            out.cells.resize(out.cells.size() + size_t(columnCount));
            readCells(h, columnCount, &out.cells[out.cells.size() - size_t(columnCount)],
                      out.arena);
            outIds.push_back(std::int64_t(outIds.size()));
        }
        out.start = 0;
        out.count = qsizetype(outIds.size());
        out.present.assign(outIds.size(), 1);
    }

    // ---- reading rows ----

    void invalidate() const {
        for (Batch& b : batches) b.start = -1;
    }

    // The row at index i (empty when the row is gone).
    RowRef row(qsizetype i) const {
        if (!dynaset) return cellsOf(snapshot, i);
        for (int k = 0; k < 2; ++k) {
            const Batch& b = batches[k];
            if (b.start >= 0 && i >= b.start && i < b.start + b.count) {
                lastBatch = k;
                return cellsOf(b, i);
            }
        }
        const int k = 1 - lastBatch;
        load(batches[k], (i / kBatchRows) * kBatchRows);
        lastBatch = k;
        return cellsOf(batches[k], i);
    }

    RowRef cellsOf(const Batch& b, qsizetype i) const {
        const qsizetype r = i - b.start;
        if (!b.present[size_t(r)]) return {};
        return RowRef{b.cells.data() + r * columnCount, b.arena.data()};
    }

    void load(Batch& b, qsizetype start) const {
        b.start = -1;
        const qsizetype count = std::min(kBatchRows, size() - start);
        b.cells.assign(size_t(count * columnCount), Cell());
        b.present.assign(size_t(count), 0);
        b.arena.clear();
        const std::int64_t* seg = ids.data() + start;
        bool ascending = true;
        for (qsizetype i = 1; i < count && ascending; ++i) ascending = seg[i] > seg[i - 1];
        const bool dense =
            ascending && double(seg[count - 1]) - double(seg[0]) < 2.0 * double(count) + 64;
        Statement* st;
        std::vector<std::pair<std::int64_t, qsizetype>> order;
        if (dense) {
            if (!rowsBetween.isValid()) rowsBetween = prepareRows(false);
            st = &rowsBetween;
            st->bindInt(selectParams + 1, seg[0]);
            st->bindInt(selectParams + 2, seg[count - 1]);
        } else {
            if (!rowsIn.isValid()) rowsIn = prepareRows(true);
            st = &rowsIn;
            order.reserve(size_t(count));
            for (qsizetype i = 0; i < kBatchRows; ++i) {
                if (i < count) {
                    st->bindInt(int(selectParams + 1 + i), seg[i]);
                    order.emplace_back(seg[i], i);
                } else {
                    st->bindNull(int(selectParams + 1 + i));
                }
            }
            std::sort(order.begin(), order.end());
        }
        ResetGuard guard{*st};
        const bool contiguous = dense && seg[count - 1] - seg[0] == count - 1;
        sqlite3_stmt* h = st->handle();
        const int idCol = columnCount;
        const bool track = tracksIdentity();
        const bool extra = track && !identityExtra.isEmpty();
        std::vector<std::int64_t> identity(track ? size_t(count) : 0);
        while (st->step()) {
            const std::int64_t id = sqlite3_column_int64(h, idCol);
            qsizetype slot = -1;
            if (contiguous) {
                slot = qsizetype(id - seg[0]);
                if (slot < 0 || slot >= count) slot = -1;
            } else if (dense) {
                const auto* p = std::lower_bound(seg, seg + count, id);
                if (p != seg + count && *p == id) slot = p - seg;
            } else {
                const auto it =
                    std::lower_bound(order.begin(), order.end(), std::make_pair(id, qsizetype(-1)));
                if (it != order.end() && it->first == id) slot = it->second;
            }
            if (slot < 0 || b.present[size_t(slot)]) continue;
            b.present[size_t(slot)] = 1;
            readCells(h, columnCount, &b.cells[size_t(slot * columnCount)], b.arena);
            if (extra) identity[size_t(slot)] = sqlite3_column_int64(h, idCol + 1);
        }
        // With repeated ids (a view that repeats a base row) every position shows the row.
        if (!dense && order.size() > 1) {
            for (size_t j = 1; j < order.size(); ++j) {
                if (order[j].first != order[j - 1].first) continue;
                const qsizetype from = order[j - 1].second, to = order[j].second;
                if (b.present[size_t(from)] && !b.present[size_t(to)]) {
                    std::copy_n(&b.cells[size_t(from * columnCount)], columnCount,
                                &b.cells[size_t(to * columnCount)]);
                    b.present[size_t(to)] = 1;
                    if (extra) identity[size_t(to)] = identity[size_t(from)];
                }
            }
        }
        if (track) {
            if (!extra)
                for (qsizetype r = 0; r < count; ++r)
                    if (b.present[size_t(r)])
                        identity[size_t(r)] =
                            identityOfCells(&b.cells[size_t(r * columnCount)], b.arena.data());
            settleIdentities(b, start, identity);
        }
        b.start = start;
        b.count = count;
    }

    // ---- row identity ----
    //
    // A row is addressed by its base table's row id, and only while it is the
    // row the recordset read: the engine gives a new row the id of a deleted
    // row when every row after it was deleted too, and then the id names
    // another row. Edits, by this recordset or by another workstation, leave
    // a row the row it was.
    //
    // The recordset keeps no more than the ids when it opens. When it reads a
    // row's values it notes the row's identity (its key; every column of a
    // table without one); it compares it again when it reads the row anew and
    // before it saves or deletes it. A row whose identity did not change is
    // the row read. One whose identity changed was edited, or its id was
    // taken: ids are given out in ascending order, so an id can be taken only
    // after every row from it to the table's end was deleted, and a row with a
    // greater id that is still the row read (the same identity) shows that
    // the row was edited. Such a witness is one of the table's last rows noted
    // before the ids were read, or a row read with it whose identity did not
    // change. With no witness the row reads as gone and is not written: an
    // edit elsewhere of every identity column of a row after which every row
    // changed too cannot be told from a deletion followed by an insert.

    static std::int64_t identityOfCells(const Cell* cells, const char* arena,
                                        const std::vector<int>& columns) {
        RowIdentityHash hash;
        for (int c : columns) {
            const Cell& cell = cells[c];
            switch (cell.type) {
                case SQLITE_INTEGER:
                    hash.addInteger(cell.integer);
                    break;
                case SQLITE_FLOAT:
                    hash.addReal(cell.real);
                    break;
                case SQLITE_TEXT:
                    hash.addText(arena + cell.offset, cell.length);
                    break;
                case SQLITE_BLOB:
                    hash.addBlob(arena + cell.offset, cell.length);
                    break;
                default:
                    hash.addNull();
                    break;
            }
        }
        return hash.value();
    }
    std::int64_t identityOfCells(const Cell* cells, const char* arena) const {
        return identityOfCells(cells, arena, identityCells);
    }

    std::int64_t knownIdentity(qsizetype i) const {
        const size_t block = size_t(i / kBatchRows);
        if (block >= identityBlocks.size() || !identityBlocks[block]) return 0;
        return identityBlocks[block][size_t(i % kBatchRows)];
    }
    void noteIdentity(qsizetype i, std::int64_t identity) const {
        const size_t block = size_t(i / kBatchRows);
        if (block >= identityBlocks.size()) identityBlocks.resize(block + 1);
        if (!identityBlocks[block])
            identityBlocks[block] = std::make_unique<std::int64_t[]>(size_t(kBatchRows));
        identityBlocks[block][size_t(i % kBatchRows)] = identity;
    }

    // The identities of a batch just read: a row read for the first time
    // notes its identity; a row whose identity changed is the row read, edited,
    // when a witness shows it, and reads as gone otherwise.
    void settleIdentities(Batch& b, qsizetype start,
                          const std::vector<std::int64_t>& identity) const {
        const qsizetype count = qsizetype(identity.size());
        std::int64_t unchangedUpTo = std::numeric_limits<std::int64_t>::min();
        for (qsizetype r = 0; r < count; ++r) {
            if (!b.present[size_t(r)]) continue;
            const std::int64_t known = knownIdentity(start + r);
            if (known != 0 && known == identity[size_t(r)])
                unchangedUpTo = std::max(unchangedUpTo, ids[size_t(start + r)]);
        }
        std::optional<std::optional<std::int64_t>> witnessed;
        for (qsizetype r = 0; r < count; ++r) {
            if (!b.present[size_t(r)]) continue;
            const std::int64_t known = knownIdentity(start + r);
            if (known == identity[size_t(r)]) continue;
            const std::int64_t id = ids[size_t(start + r)];
            bool same = known == 0 || id < unchangedUpTo;
            if (!same) {
                if (!witnessed) witnessed = witnessedUpTo();
                same = *witnessed && id <= **witnessed;
            }
            if (same)
                noteIdentity(start + r, identity[size_t(r)]);
            else
                b.present[size_t(r)] = 0;
        }
    }

    Statement& identityByIdStatement() const {
        return const_cast<Impl*>(this)->cachedStatement(
            QStringLiteral("SELECT rowid, ") + identityOver(QString()) + QStringLiteral(" FROM ") +
            baseSql + QStringLiteral(" WHERE rowid BETWEEN ? AND ? ORDER BY rowid"));
    }

    // The identity of the base table's row with that id now; nothing when
    // there is no such row.
    std::optional<std::int64_t> identityNow(std::int64_t id) const {
        Statement& st = identityByIdStatement();
        st.bindInt(1, id).bindInt(2, id);
        ResetGuard guard{st};
        if (!st.step()) return std::nullopt;
        return st.columnInt(1);
    }

    // The base table's last rows now, before the ids are read.
    void readWitnesses(std::vector<Witness>& out) {
        Statement& st = cachedStatement(QStringLiteral("SELECT rowid, ") + identityOver(QString()) +
                                        QStringLiteral(" FROM ") + baseSql +
                                        QStringLiteral(" ORDER BY rowid DESC LIMIT 16"));
        ResetGuard guard{st};
        while (st.step()) out.push_back({st.columnInt(0), st.columnInt(1)});
        std::reverse(out.begin(), out.end());
    }

    // The greatest id of a witness that is still the row it was: no id up to
    // it was taken again since the read.
    std::optional<std::int64_t> witnessedUpTo() const {
        if (witnesses.empty()) return std::nullopt;
        Statement& st = identityByIdStatement();
        st.bindInt(1, witnesses.front().id).bindInt(2, witnesses.back().id);
        ResetGuard guard{st};
        std::optional<std::int64_t> upTo;
        auto w = witnesses.begin();
        while (st.step()) {
            const std::int64_t id = st.columnInt(0);
            while (w != witnesses.end() && w->id < id) ++w;
            if (w != witnesses.end() && w->id == id && w->identity == st.columnInt(1)) upTo = id;
        }
        return upTo;
    }

    // Whether the row at index i, whose identity changed, is the row read:
    // a witness, or another row read with it, with a greater id, unchanged.
    bool editedNotTaken(qsizetype i) const {
        const std::int64_t id = ids[size_t(i)];
        if (const auto upTo = witnessedUpTo(); upTo && id <= *upTo) return true;
        const qsizetype first = (i / kBatchRows) * kBatchRows;
        const qsizetype last = std::min(first + kBatchRows, size());
        int tries = 0;
        for (qsizetype j = first; j < last && tries < 8; ++j) {
            if (j == i || ids[size_t(j)] <= id || isDeleted(j)) continue;
            const std::int64_t known = knownIdentity(j);
            if (known == 0) continue;
            ++tries;
            if (identityNow(ids[size_t(j)]) == known) return true;
        }
        return false;
    }

    // The identity the row at index i has now, while it is the row read (as
    // read, or edited since); nothing when it is gone or its id was taken.
    std::optional<std::int64_t> stillTheRowRead(qsizetype i) {
        (void)row(i);  // its values are read: its identity is known from then
        const std::int64_t known = knownIdentity(i);
        if (known == 0) return std::nullopt;  // gone when it was read
        const std::optional<std::int64_t> now = identityNow(ids[size_t(i)]);
        if (!now) return std::nullopt;
        if (*now == known) return now;
        if (!editedNotTaken(i)) return std::nullopt;
        noteIdentity(i, *now);
        return now;
    }

    // After this recordset wrote the row: its identity as stored, triggers
    // included.
    void noteWritten(qsizetype i) {
        const std::int64_t id = ids[size_t(i)];
        const std::int64_t identity = identityNow(id).value_or(0);
        noteIdentity(i, identity);
        for (Witness& w : witnesses)
            if (w.id == id) w.identity = identity;
    }

    const Cell* currentCell(int index, const char** arena) const;

    QVariant valueOf(int c) const {
        if (mode != EditMode::None && (mode == EditMode::AddPending || pendingSet[size_t(c)]))
            return pending[size_t(c)];
        if (!hasCurrent())
            throw DbError(err::NoCurrentRecord, QStringLiteral("Nessun record corrente"));
        return row(pos).value(c);
    }

    // ---- positions ----

    qsizetype nextLive(qsizetype from) const {
        qsizetype i = from + 1;
        while (i < size() && isDeleted(i)) ++i;
        return i;
    }
    qsizetype prevLive(qsizetype from) const {
        qsizetype i = from - 1;
        while (i >= 0 && isDeleted(i)) --i;
        return i;
    }
    qsizetype deletedBefore(qsizetype i) const {
        return std::lower_bound(deletedSorted.begin(), deletedSorted.end(), i) -
               deletedSorted.begin();
    }
    qsizetype nthLive(qsizetype p) const {
        qsizetype k = p;
        for (qsizetype d : deletedSorted) {
            if (d <= k)
                ++k;
            else
                break;
        }
        return k;
    }

    void leave() {
        if (beforeLeave && !inHook) {
            inHook = true;
            try {
                beforeLeave();
            } catch (...) {
                inHook = false;
                throw;
            }
            inHook = false;
        }
    }
    void arrive() {
        if (afterArrive && !inHook) {
            inHook = true;
            try {
                afterArrive();
            } catch (...) {
                inHook = false;
                throw;
            }
            inHook = false;
        }
    }

    void dropPending() {
        mode = EditMode::None;
        pending.clear();
        pendingSet.clear();
    }

    void goTo(qsizetype target) {
        leave();
        dropPending();
        pos = target;
        arrive();
    }

    void requireUpdatable() const {
        if (!dynaset)
            throw DbError(err::NotUpdatable,
                          QStringLiteral("Impossibile aggiornare. Database o oggetto di sola "
                                         "lettura (%1)")
                              .arg(source));
        if (sqlite3_db_readonly(db.handle(), "main") == 1)
            throw DbError(err::NotUpdatable,
                          QStringLiteral("Impossibile aggiornare. Database di sola lettura"));
    }

    // ---- writing ----

    void prepareDefaults() {
        if (defaultsPrepared) return;
        defaultsPrepared = true;
        Statement info(db, QStringLiteral("SELECT name, dflt_value FROM pragma_table_info(?)"),
                       false);
        info.bindText(1, baseName);
        QStringList exprs;
        while (info.step()) {
            if (info.isNull(1)) continue;
            const QString col = info.columnText(0);
            for (int c = 0; c < columnCount; ++c) {
                const Field& f = fields[size_t(c)];
                if (f.writable && f.originColumn.compare(col, Qt::CaseInsensitive) == 0) {
                    exprs << info.columnText(1);
                    defaultColumns.push_back(c);
                    break;
                }
            }
        }
        if (!exprs.isEmpty())
            defaultsStmt =
                Statement(db, QStringLiteral("SELECT ") + exprs.join(QLatin1Char(',')), false);
    }

    void startNew() {
        prepareDefaults();
        pending.assign(size_t(columnCount), QVariant());
        pendingSet.assign(size_t(columnCount), 0);
        if (defaultsStmt.isValid()) {
            ResetGuard guard{defaultsStmt};
            if (defaultsStmt.step())
                for (size_t k = 0; k < defaultColumns.size(); ++k)
                    pending[size_t(defaultColumns[k])] = readColumn(defaultsStmt.handle(), int(k));
        }
    }

    void write() {
        idsVersion.reset();
        QStringList cols;
        QVariantList values;
        for (int c = 0; c < columnCount; ++c) {
            if (!pendingSet[size_t(c)]) continue;
            cols << quoteIdent(fields[size_t(c)].originColumn);
            values << pending[size_t(c)];
        }
        if (mode == EditMode::AddPending) {
            QString sql = QStringLiteral("INSERT INTO ") + baseSql;
            if (cols.isEmpty()) {
                sql += QStringLiteral(" DEFAULT VALUES");
            } else {
                QStringList marks;
                for (qsizetype i = 0; i < cols.size(); ++i) marks << QStringLiteral("?");
                sql += QStringLiteral(" (") + cols.join(QLatin1Char(',')) +
                       QStringLiteral(") VALUES (") + marks.join(QLatin1Char(',')) +
                       QLatin1Char(')');
            }
            Statement& st = cachedStatement(sql);
            st.bindAll(values);
            st.run();
            const std::int64_t id = db.lastInsertRowid();
            const bool atEnd = pos >= size();
            if (!ids.empty() && id <= ids.back()) idsAscending = false;
            ids.push_back(id);
            if (!deletedFlags.empty()) deletedFlags.push_back(0);
            if (atEnd) pos = size();
            lastModified = size() - 1;
            if (tracksIdentity()) noteWritten(lastModified);
        } else {
            if (!cols.isEmpty()) {
                for (QString& c : cols) c += QStringLiteral(" = ?");
                const QString where = rowStillRead(values);
                Statement& st = cachedStatement(
                    QStringLiteral("UPDATE ") + baseSql + QStringLiteral(" SET ") +
                    cols.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") + where);
                st.bindAll(values);
                st.run();
                if (db.changes() == 0) throwDeleted();
                if (tracksIdentity()) noteWritten(pos);
            }
            lastModified = pos;
        }
        invalidate();
    }

    // The condition that picks the current row while it is the row that was
    // read, with its values appended to values; throws 3167 when it no
    // longer is.
    QString rowStillRead(QVariantList& values) {
        values << QVariant::fromValue<qlonglong>(ids[size_t(pos)]);
        if (!tracksIdentity()) return QStringLiteral("rowid = ?");
        const std::optional<std::int64_t> identity = stillTheRowRead(pos);
        if (!identity) throwDeleted();
        values << QVariant::fromValue<qlonglong>(*identity);
        return QStringLiteral("rowid = ? AND ") + identityOver(QString()) + QStringLiteral(" = ?");
    }

    [[noreturn]] static void throwDeleted() {
        throw DbError(err::RecordDeleted,
                      QStringLiteral("Il record e' stato eliminato da un altro utente"));
    }

    void removeCurrent() {
        idsVersion.reset();
        QVariantList values;
        bool wasThere = true;
        try {
            const QString where = rowStillRead(values);
            Statement& st = cachedStatement(QStringLiteral("DELETE FROM ") + baseSql +
                                            QStringLiteral(" WHERE ") + where);
            st.bindAll(values);
            st.run();
            wasThere = db.changes() > 0;
        } catch (const DbError& e) {
            if (e.number() != err::RecordDeleted) throw;
            wasThere = false;
        }
        markDeleted(pos);
        invalidate();
        // Another workstation deleted it: the recordset no longer has it either.
        if (!wasThere) throwDeleted();
    }

    void markDeleted(qsizetype i) {
        if (deletedFlags.empty()) deletedFlags.assign(ids.size(), 0);
        deletedFlags[size_t(i)] = 1;
        deletedSorted.insert(std::lower_bound(deletedSorted.begin(), deletedSorted.end(), i), i);
    }

    void removeAll() {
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
    bool unchangedSinceRead() {
        if (!idsVersion) return false;
        // A read of the file inside this transaction brings its version up to date.
        Statement& st = cachedStatement(QStringLiteral("SELECT 1 FROM ") + baseSql +
                                        QStringLiteral(" LIMIT 1"));
        ResetGuard guard{st};
        st.step();
        return dataVersion() == *idsVersion && sqlite3_total_changes64(db.handle()) == idsChanges;
    }

    // The live rows' ids with their identities as read (0 when not read),
    // ascending by id and each once.
    using LiveRow = std::pair<std::int64_t, std::int64_t>;
    std::vector<LiveRow> liveRowsAscending() const {
        std::vector<LiveRow> live;
        live.reserve(size_t(liveCount()));
        const bool track = tracksIdentity();
        for (qsizetype i = 0; i < size(); ++i)
            if (!isDeleted(i)) live.emplace_back(ids[size_t(i)], track ? knownIdentity(i) : 0);
        if (!idsAscending) std::sort(live.begin(), live.end());
        live.erase(
            std::unique(live.begin(), live.end(),
                        [](const LiveRow& a, const LiveRow& b) { return a.first == b.first; }),
            live.end());
        return live;
    }

    // The greatest id up to which the live rows still in the table are the
    // rows read: no id up to it was taken again (see "row identity").
    std::int64_t readRowsUpTo(const std::vector<LiveRow>& live) const {
        if (!tracksIdentity()) return std::numeric_limits<std::int64_t>::max();
        std::int64_t upTo = witnessedUpTo().value_or(std::numeric_limits<std::int64_t>::min());
        for (auto it = live.rbegin(); it != live.rend() && it->first > upTo; ++it)
            if (it->second != 0 && identityNow(it->first) == it->second) return it->first;
        return upTo;
    }

    // Whether the live rows are exactly the rows the base table holds now: then
    // one DELETE of the whole table removes them, which the engine does page by
    // page instead of row by row.
    bool liveRowsAreWholeTable(const std::vector<LiveRow>& live) {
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
    void removeLiveRowsById(const std::vector<LiveRow>& live, std::int64_t upTo) {
        db.execScript(QStringLiteral(
            "CREATE TEMP TABLE IF NOT EXISTS RecordsetRowIds (Id INTEGER PRIMARY KEY)"));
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

    // ---- finding ----

    // Indices of the rows that meet the criterion, in ascending index order.
    std::vector<qsizetype> matchesDynaset(const QString& criterion, const QVariantList& values) {
        Statement& st = cachedStatement(QStringLiteral("SELECT ") + idExpr + QLatin1Char(' ') +
                                        fromClause + QStringLiteral(" WHERE (") +
                                        translateJetSql(criterion) + QLatin1Char(')'));
        st.bindAll(values);
        std::vector<std::int64_t> found;
        {
            ResetGuard guard{st};
            while (st.step()) found.push_back(st.columnInt(0));
        }
        std::sort(found.begin(), found.end());
        std::vector<qsizetype> out;
        if (found.empty()) return out;
        if (idsAscending) {
            for (std::int64_t id : found) {
                const auto it = std::lower_bound(ids.begin(), ids.end(), id);
                if (it != ids.end() && *it == id) out.push_back(it - ids.begin());
            }
        } else {
            for (qsizetype i = 0; i < size(); ++i)
                if (std::binary_search(found.begin(), found.end(), ids[size_t(i)]))
                    out.push_back(i);
        }
        return out;
    }

    // A snapshot's rows are tested one by one: the criterion is evaluated by the
    // engine over the row's values, named as the source names them.
    bool snapshotRowMatches(Statement& st, const std::vector<int>& binds, qsizetype row) {
        const RowRef values = this->row(row);
        for (int c = 0; c < columnCount; ++c)
            if (binds[size_t(c)] > 0) st.bind(binds[size_t(c)], values.value(c));
        ResetGuard guard{st};
        if (!st.step()) return false;
        return !st.isNull(0) && st.columnDouble(0) != 0;
    }

    Statement& snapshotCriterion(const QString& criterion, std::vector<int>& binds) {
        // Columns grouped by the table they come from, so "Table.Field" works too.
        QStringList groups;
        QHash<QString, QStringList> members;
        QHash<QString, QSet<QString>> used;
        for (int c = 0; c < columnCount; ++c) {
            const Field& f = fields[size_t(c)];
            const QString table = f.originTable.isEmpty() ? QStringLiteral("_q") : f.originTable;
            if (!members.contains(table)) groups << table;
            if (used[table].contains(f.name.toCaseFolded())) continue;
            used[table].insert(f.name.toCaseFolded());
            const QString collate = f.collation.isEmpty()
                                        ? QString()
                                        : QStringLiteral(" COLLATE ") + quoteIdent(f.collation);
            members[table]
                << QStringLiteral(":c%1%2 AS %3").arg(c).arg(collate, quoteIdent(f.name));
        }
        QStringList from;
        for (const QString& g : groups)
            from << QStringLiteral("(SELECT ") + members[g].join(QStringLiteral(", ")) +
                        QStringLiteral(") AS ") + quoteIdent(g);
        QString sql = QStringLiteral("SELECT (") + translateJetSql(criterion) + QLatin1Char(')');
        if (!from.isEmpty()) sql += QStringLiteral(" FROM ") + from.join(QStringLiteral(", "));
        Statement& st = cachedStatement(sql);
        binds.assign(size_t(columnCount), 0);
        for (int c = 0; c < columnCount; ++c)
            binds[size_t(c)] = sqlite3_bind_parameter_index(
                st.handle(), QStringLiteral(":c%1").arg(c).toUtf8().constData());
        return st;
    }

    enum class Direction { Forward, Backward };

    bool find(const QString& criterion, const QVariantList& values, qsizetype start,
              Direction dir) {
        std::optional<qsizetype> hit;
        if (dynaset) {
            const auto found = matchesDynaset(criterion, values);
            if (dir == Direction::Forward) {
                for (auto it = std::lower_bound(found.begin(), found.end(), start);
                     it != found.end(); ++it)
                    if (!isDeleted(*it)) {
                        hit = *it;
                        break;
                    }
            } else {
                auto it = std::upper_bound(found.begin(), found.end(), start);
                while (it != found.begin()) {
                    --it;
                    if (!isDeleted(*it)) {
                        hit = *it;
                        break;
                    }
                }
            }
        } else {
            std::vector<int> binds;
            Statement& st = snapshotCriterion(criterion, binds);
            st.bindAll(values);
            const qsizetype step = dir == Direction::Forward ? 1 : -1;
            for (qsizetype i = start; i >= 0 && i < size(); i += step)
                if (snapshotRowMatches(st, binds, i)) {
                    hit = i;
                    break;
                }
        }
        noMatch = !hit.has_value();
        if (hit) goTo(*hit);
        return hit.has_value();
    }
};

Recordset::Recordset(Database& db, const QString& source, const QVariantList& params)
    : d_(std::make_unique<Impl>(db, source, params)) {
    if (!db.isOpen()) throw DbError(err::CannotOpen, QStringLiteral("database chiuso"));
    d_->open();
    d_->run();
}

Recordset::~Recordset() = default;

Database& Recordset::database() const {
    return d_->db;
}
const QString& Recordset::source() const {
    return d_->source;
}
bool Recordset::isUpdatable() const {
    return d_->dynaset && sqlite3_db_readonly(d_->db.handle(), "main") != 1;
}
QString Recordset::baseTable() const {
    return d_->dynaset ? d_->baseName : QString();
}

void Recordset::requery() {
    d_->run();
    d_->arrive();
}

bool Recordset::bof() const {
    return d_->pos < 0 || (d_->liveCount() == 0 && !d_->onRow());
}
bool Recordset::eof() const {
    return d_->pos >= d_->size() || (d_->liveCount() == 0 && !d_->onRow());
}
bool Recordset::hasCurrent() const {
    return d_->hasCurrent();
}

void Recordset::moveFirst() {
    const qsizetype t = d_->nextLive(-1);
    d_->goTo(t);
}

void Recordset::moveLast() {
    const qsizetype t = d_->prevLive(d_->size());
    d_->goTo(t < 0 ? d_->size() : t);
}

void Recordset::moveNext() {
    if (d_->pos >= d_->size()) return;
    d_->goTo(d_->nextLive(d_->pos));
}

void Recordset::movePrevious() {
    if (d_->pos < 0) return;
    d_->goTo(d_->prevLive(std::min(d_->pos, d_->size())));
}

void Recordset::move(int rows) {
    if (rows == 0) {
        if (!d_->hasCurrent()) return;
        d_->invalidate();
        d_->goTo(d_->pos);
        return;
    }
    qsizetype t = d_->pos;
    for (int i = 0; i < std::abs(rows); ++i) {
        if (rows > 0 && t >= d_->size()) break;
        if (rows < 0 && t < 0) break;
        t = rows > 0 ? d_->nextLive(t) : d_->prevLive(std::min(t, d_->size()));
    }
    d_->goTo(t);
}

int Recordset::recordCount() const {
    return int(d_->liveCount());
}

int Recordset::absolutePosition() const {
    if (!d_->hasCurrent()) return -1;
    return int(d_->pos - d_->deletedBefore(d_->pos));
}

void Recordset::setAbsolutePosition(int position) {
    if (position < 0 || position >= d_->liveCount())
        throw DbError(err::NoCurrentRecord, QStringLiteral("Posizione %1 non valida (record: %2)")
                                                .arg(position)
                                                .arg(d_->liveCount()));
    d_->goTo(d_->nthLive(position));
}

Bookmark Recordset::bookmark() const {
    return d_->hasCurrent() ? Bookmark(d_->pos) : NoBookmark;
}

void Recordset::setBookmark(Bookmark mark) {
    if (mark < 0 || mark >= d_->size() || d_->isDeleted(qsizetype(mark)))
        throw DbError(err::NoCurrentRecord, QStringLiteral("Segnalibro non valido"));
    d_->goTo(qsizetype(mark));
}

Bookmark Recordset::lastModified() const {
    const Bookmark m = d_->lastModified;
    return m >= 0 && !d_->isDeleted(qsizetype(m)) ? m : NoBookmark;
}

QStringList Recordset::fieldNames() const {
    QStringList out;
    for (int c : d_->visible) out << d_->fields[size_t(c)].shownName;
    return out;
}

bool Recordset::hasField(const QString& name) const {
    return d_->column(name) >= 0;
}

QVariant Recordset::field(const QString& name) const {
    return d_->valueOf(d_->columnOrThrow(name));
}

bool Recordset::isNull(const QString& name) const {
    const QVariant v = field(name);
    return !v.isValid() || v.isNull();
}

QString Recordset::fieldType(const QString& name) const {
    return d_->fields[size_t(d_->columnOrThrow(name))].declared;
}

int Recordset::fieldCount() const {
    return int(d_->visible.size());
}

int Recordset::fieldIndex(const QString& name) const {
    const int c = d_->column(name);
    if (c < 0) return -1;
    const auto it = std::find(d_->visible.begin(), d_->visible.end(), c);
    return int(it - d_->visible.begin());
}

QVariant Recordset::field(int index) const {
    if (index < 0 || index >= fieldCount())
        throw DbError(err::NoSuchField,
                      QStringLiteral("Elemento non trovato in questo insieme: %1").arg(index));
    return d_->valueOf(d_->visible[size_t(index)]);
}

namespace {

// A stored real that the typed read cannot give (2^63 or 1e308 read as a
// 64-bit whole number, infinity read at all) is refused as a value that does
// not fit, as writing it into such a field would be: a saturated value would
// pass for a real one.
[[noreturn]] void refuseReal(double value) {
    throw DbError(err::ValueDoesNotFit,
                  QStringLiteral("Valore numerico fuori intervallo: %1").arg(value));
}

std::int64_t wholeOfReal(double value) {
    const std::optional<std::int64_t> n = wholeNumber<std::int64_t>(value);
    if (!n) refuseReal(value);
    return *n;
}

double finiteReal(double value) {
    if (!std::isfinite(value)) refuseReal(value);
    return value;
}

// A text that reads as infinity or NaN is not a number, and reads as 0.
double finiteOrZero(double value) {
    return std::isfinite(value) ? value : 0.0;
}

std::int64_t cellInt(const Cell& cell, const char* arena) {
    switch (cell.type) {
        case SQLITE_INTEGER:
            return cell.integer;
        case SQLITE_FLOAT:
            return wholeOfReal(cell.real);
        case SQLITE_TEXT:
            return QByteArrayView(arena + cell.offset, qsizetype(cell.length))
                .trimmed()
                .toLongLong();
        default:
            return 0;
    }
}

double cellDouble(const Cell& cell, const char* arena) {
    switch (cell.type) {
        case SQLITE_INTEGER:
            return double(cell.integer);
        case SQLITE_FLOAT:
            return finiteReal(cell.real);
        case SQLITE_TEXT:
            return finiteOrZero(
                QByteArrayView(arena + cell.offset, qsizetype(cell.length)).trimmed().toDouble());
        default:
            return 0;
    }
}

QString cellText(const Cell& cell, const char* arena) {
    switch (cell.type) {
        case SQLITE_INTEGER:
            return QString::number(cell.integer);
        case SQLITE_FLOAT:
            return QString::number(cell.real, 'g', QLocale::FloatingPointShortest);
        case SQLITE_TEXT:
        case SQLITE_BLOB:
            return QString::fromUtf8(arena + cell.offset, qsizetype(cell.length));
        default:
            return {};
    }
}

}  // namespace

// The cell of a field of the current row, or nullptr when the value is pending
// (edit or new row) and must be read as a QVariant.
const Cell* Recordset::Impl::currentCell(int index, const char** arena) const {
    if (index < 0 || index >= int(visible.size()))
        throw DbError(err::NoSuchField,
                      QStringLiteral("Elemento non trovato in questo insieme: %1").arg(index));
    const int c = visible[size_t(index)];
    if (mode != EditMode::None) return nullptr;
    if (!hasCurrent())
        throw DbError(err::NoCurrentRecord, QStringLiteral("Nessun record corrente"));
    static const Cell nullCell;
    const RowRef r = row(pos);
    *arena = r.arena;
    return r ? &r.cells[c] : &nullCell;
}

bool Recordset::fieldIsNull(int index) const {
    const char* arena = nullptr;
    if (const Cell* cell = d_->currentCell(index, &arena)) return cell->type == SQLITE_NULL;
    const QVariant v = field(index);
    return !v.isValid() || v.isNull();
}

std::int64_t Recordset::fieldInt(int index) const {
    const char* arena = nullptr;
    if (const Cell* cell = d_->currentCell(index, &arena)) return cellInt(*cell, arena);
    const QVariant v = field(index);
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return wholeOfReal(v.toDouble());
    return v.typeId() == QMetaType::QString ? v.toString().trimmed().toLongLong() : v.toLongLong();
}

double Recordset::fieldDouble(int index) const {
    const char* arena = nullptr;
    if (const Cell* cell = d_->currentCell(index, &arena)) return cellDouble(*cell, arena);
    const QVariant v = field(index);
    if (v.typeId() == QMetaType::QString) return finiteOrZero(v.toString().trimmed().toDouble());
    return finiteReal(v.toDouble());
}

QString Recordset::fieldText(int index) const {
    const char* arena = nullptr;
    if (const Cell* cell = d_->currentCell(index, &arena)) return cellText(*cell, arena);
    const QVariant v = field(index);
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    return v.toString();
}

QVariant Recordset::valueAt(int position, int index) const {
    if (index < 0 || index >= fieldCount())
        throw DbError(err::NoSuchField,
                      QStringLiteral("Elemento non trovato in questo insieme: %1").arg(index));
    if (position < 0 || position >= d_->liveCount())
        throw DbError(err::NoCurrentRecord,
                      QStringLiteral("Posizione %1 non valida").arg(position));
    return d_->row(d_->nthLive(position)).value(d_->visible[size_t(index)]);
}

QVariant Recordset::toFieldValue(const QString& name, const QVariant& value) const {
    const auto& f = d_->fields[size_t(d_->columnOrThrow(name))];
    return convertForKind(f.kind, f.shownName, value);
}

void Recordset::setField(const QString& name, const QVariant& value) {
    const int c = d_->columnOrThrow(name);
    const auto& f = d_->fields[size_t(c)];
    if (d_->mode == EditMode::None)
        throw DbError(err::NoEditPending,
                      QStringLiteral("Aggiornamento senza AddNew o Edit (%1)").arg(name));
    if (!f.writable)
        throw DbError(err::NotUpdatable,
                      QStringLiteral("Impossibile aggiornare il campo %1").arg(f.shownName));
    d_->pending[size_t(c)] = convertForKind(f.kind, f.shownName, value);
    d_->pendingSet[size_t(c)] = 1;
}

EditMode Recordset::editMode() const {
    return d_->mode;
}

void Recordset::addNew() {
    d_->requireUpdatable();
    d_->leave();
    d_->dropPending();
    d_->startNew();
    d_->mode = EditMode::AddPending;
    d_->arrive();
}

void Recordset::edit() {
    d_->requireUpdatable();
    if (d_->mode == EditMode::Editing) return;
    if (d_->mode == EditMode::AddPending) d_->dropPending();
    if (!d_->hasCurrent())
        throw DbError(err::NoCurrentRecord, QStringLiteral("Nessun record corrente"));
    d_->pending.assign(size_t(d_->columnCount), QVariant());
    d_->pendingSet.assign(size_t(d_->columnCount), 0);
    d_->mode = EditMode::Editing;
}

void Recordset::update() {
    if (d_->mode == EditMode::None)
        throw DbError(err::NoEditPending, QStringLiteral("Aggiornamento senza AddNew o Edit"));
    const bool wasNew = d_->mode == EditMode::AddPending;
    if (!wasNew && !d_->hasCurrent()) {
        d_->dropPending();
        throw DbError(err::NoCurrentRecord, QStringLiteral("Nessun record corrente"));
    }
    d_->write();  // on failure the pending row stays as it was
    d_->dropPending();
    if (wasNew) d_->arrive();
}

void Recordset::cancelUpdate() {
    const bool wasNew = d_->mode == EditMode::AddPending;
    const bool wasPending = d_->mode != EditMode::None;
    d_->dropPending();
    if (wasNew || wasPending) d_->arrive();
}

void Recordset::deleteCurrent() {
    d_->requireUpdatable();
    if (d_->mode != EditMode::None) d_->dropPending();
    if (!d_->hasCurrent())
        throw DbError(err::NoCurrentRecord, QStringLiteral("Nessun record corrente"));
    d_->removeCurrent();
}

void Recordset::deleteAll() {
    d_->requireUpdatable();
    if (d_->mode != EditMode::None) d_->dropPending();
    d_->removeAll();
}

bool Recordset::findFirst(const QString& criterion, const QVariantList& params) {
    return d_->find(criterion, params, 0, Impl::Direction::Forward);
}

bool Recordset::findNext(const QString& criterion, const QVariantList& params) {
    if (d_->pos >= d_->size()) {
        d_->noMatch = true;
        return false;
    }
    return d_->find(criterion, params, std::max<qsizetype>(d_->pos + 1, 0),
                    Impl::Direction::Forward);
}

bool Recordset::findLast(const QString& criterion, const QVariantList& params) {
    return d_->find(criterion, params, d_->size() - 1, Impl::Direction::Backward);
}

bool Recordset::findPrevious(const QString& criterion, const QVariantList& params) {
    if (d_->pos < 0) {
        d_->noMatch = true;
        return false;
    }
    return d_->find(criterion, params, std::min(d_->pos, d_->size()) - 1,
                    Impl::Direction::Backward);
}

bool Recordset::noMatch() const {
    return d_->noMatch;
}

void Recordset::setCurrentRowHooks(std::function<void()> beforeLeave,
                                   std::function<void()> afterArrive) {
    d_->beforeLeave = std::move(beforeLeave);
    d_->afterArrive = std::move(afterArrive);
}

}  // namespace data
