/*
 * Opens a record source (a table, a view or a SELECT) on an SQLite connection and serves it as a
 * recordset. `open` decides whether rows can be written back through a base table's row id (a
 * dynaset) or are only read (a snapshot), and `describe` builds the fields and the names they are
 * looked up by. Navigation moves `pos` over row indices, skipping rows marked deleted, and calls
 * the leave/arrive hooks around each move. `addNew` or `edit` opens a pending row, `setField`
 * converts values into it, and `update` writes it in a transaction that first checks the row and
 * schema still match what was read.
 */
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
#include "data/recordsetimpl.h"
#include "data/regional.h"
#include "data/sqllexer.h"
#include "data/wholenumber.h"

namespace data {

using namespace detail;

namespace {

// ---- Field types ---------------------------------------------------------------

Kind kindOf(const QString& declared) {
    // The declared type is matched by substring in a fixed order, so the first group that matches
    // wins: "DATETIME" is a Date through "TIME", "BIGINT" an Integer, "DECIMAL" a Real through
    // "DEC", "VARCHAR" a Text. No declared type gives Other.
    const QString t = declared.toUpper();
    if (t.isEmpty()) return Kind::Other;
    auto has = [&](const char* w) { return t.contains(QLatin1String(w)); };
    // Date is tested first, so a type such as "DATETIME" never reaches the Integer or Real tests.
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

// Every conversion refusal goes through here, so each one carries the field's shown name and the
// value as text.
[[noreturn]] void refuse(const QString& field, const QVariant& value) {
    throw DbError(
        err::ValueDoesNotFit,
        QStringLiteral("Valore non ammesso per il campo %1: '%2'").arg(field, value.toString()));
}

// Bool is not in this list: convertForKind handles it before this test, so true becomes -1 and not
// 1.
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
    // A value exactly at midnight is stored as the date alone, so a date given as a QDateTime
    // stores the same text as one given as a QDate.
    if (dt.time() == QTime(0, 0)) return isoDate(dt.date());
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QVariant convertForKind(Kind kind, const QString& field, const QVariant& value) {
    // Turns a value being set into the form the field's kind stores, or throws through refuse. An
    // invalid or null value always becomes null, whatever the kind.
    if (!value.isValid() || value.isNull()) return {};
    const int type = value.typeId();
    const bool isText =
        type == QMetaType::QString || type == QMetaType::QByteArray || type == QMetaType::QChar;
    const QString text = isText ? value.toString() : QString();
    // Blank or all-space text in a numeric or date field means null, not a refusal. Text and Other
    // fields keep it as it is.
    if (isText && kind != Kind::Text && kind != Kind::Other && text.trimmed().isEmpty()) return {};
    switch (kind) {
        case Kind::Integer: {
            // Yes/no values are stored as -1 for true and 0 for false.
            if (type == QMetaType::Bool) return qlonglong(value.toBool() ? -1 : 0);
            if (type == QMetaType::Double || type == QMetaType::Float) {
                // The real is rounded to the nearest whole number first. It is refused only when
                // wholeNumber gives no value for the rounded number.
                const std::optional<qlonglong> n =
                    wholeNumber<qlonglong>(std::nearbyint(value.toDouble()));
                if (!n) refuse(field, value);
                return *n;
            }
            if (isNumberType(type)) return value.toLongLong();
            if (isText) {
                bool ok = false;
                // Text must be a whole number once trimmed: " 42 " gives 42, but "12.5" fails
                // toLongLong and is refused.
                const qlonglong v = text.trimmed().toLongLong(&ok);
                if (ok) return v;
            }
            refuse(field, value);
        }
        case Kind::Real: {
            if (type == QMetaType::Bool) return double(value.toBool() ? -1 : 0);
            if (isNumberType(type)) {
                const double d = value.toDouble();
                // Infinity and NaN never reach a Real field.
                if (!std::isfinite(d)) refuse(field, value);
                return d;
            }
            if (isText) {
                // parseNumber reads the text. Its result is kept only when finite.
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
                // Accepts a four-digit year with a one- or two-digit month and day, then a space
                // or "T", hours:minutes and optional seconds, with spaces allowed around it.
                // Seconds default to 0.
                static const QRegularExpression isoTime(QStringLiteral(
                    "^\\s*(\\d{4}-\\d{1,2}-\\d{1,2})[ T](\\d{1,2}):(\\d{2})(?::(\\d{2}))?\\s*$"));
                const auto m = isoTime.match(text);
                if (m.hasMatch()) {
                    const auto d = fromIsoDate(m.captured(1));
                    const QTime t(m.captured(2).toInt(), m.captured(3).toInt(),
                                  m.captured(4).isEmpty() ? 0 : m.captured(4).toInt());
                    // When the text has the ISO shape but the date or time is invalid (an hour of
                    // 25, say), no short-date reading is tried and the value is refused.
                    if (d && t.isValid()) return isoDateTime(QDateTime(*d, t));
                } else if (auto d = parseShortDate(text)) {
                    return isoDate(*d);
                }
            }
            refuse(field, value);
        }
        case Kind::Text:
            // A date set into a text field is written as a short date, not in ISO form.
            if (type == QMetaType::QDate) return formatShortDate(value.toDate());
            if (type == QMetaType::Double || type == QMetaType::Float) {
                // Fifteen significant digits, then the regional decimal separator: 1.0/3 gives
                // "0.333333333333333", or "0,333333333333333" where the separator is a comma.
                QString s = QString::number(value.toDouble(), 'g', 15);
                if (regional().decimalSeparator != QLatin1Char('.'))
                    s.replace(QLatin1Char('.'), regional().decimalSeparator);
                return s;
            }
            if (type == QMetaType::Bool) return QString::number(value.toBool() ? -1 : 0);
            // A byte array is stored as bytes, not turned into text.
            if (type == QMetaType::QByteArray) return value;
            return value.toString();
        case Kind::Other:
            break;
    }
    return value;
}

// A case-insensitive hash of a field name that needs no temporary string.
size_t foldHash(QStringView s) {
    // Each UTF-16 unit is folded and mixed in by XOR, then multiplied. ASCII letters are lowered
    // directly, so "ID" and "id" hash alike without building a folded copy. findColumn and addName
    // compare the full text after the hash, so a collision costs only a compare.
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
    // Maps the engine's storage class of the column to a QVariant. Integers always come back as
    // qlonglong and reals as double, whatever the column's declared type.
    switch (sqlite3_column_type(st, col)) {
        case SQLITE_NULL:
            return {};
        case SQLITE_INTEGER:
            return QVariant(qlonglong(sqlite3_column_int64(st, col)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(st, col));
        case SQLITE_BLOB:
            // The blob is copied into a QByteArray, because the engine's buffer lasts only until
            // the statement moves on.
            return QByteArray(static_cast<const char*>(sqlite3_column_blob(st, col)),
                              sqlite3_column_bytes(st, col));
        default: {
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
            // The byte count is passed with the pointer, so text containing NUL characters is read
            // whole.
            return QVariant(QString::fromUtf8(p, sqlite3_column_bytes(st, col)));
        }
    }
}

}  // namespace

// ---- Recordset::Impl -----------------------------------------------------------

Statement& Recordset::Impl::cachedStatement(const QString& sql) {
    // Statements are cached by their SQL text. Once the cache holds more than 32, it is emptied
    // whole before the new one goes in, so it never holds more than 33.
    auto it = stmtCache.find(sql);
    if (it == stmtCache.end()) {
        if (stmtCache.size() > 32) stmtCache.clear();
        it = stmtCache.insert(sql, std::make_shared<Statement>(db, sql, false));
    }
    // Every statement handed out is reset and unbound, so a reused one starts with no earlier row
    // or values.
    it.value()->reset();
    it.value()->clearBindings();
    return *it.value();
}

void Recordset::Impl::open() {
    const QString text = source.trimmed();
    // Every decision below reads the schema as one version of it.
    std::optional<Transaction> read;
    // A deferred transaction is opened only when none is already open; inside a caller's
    // transaction, that transaction gives the single view of the schema.
    if (!db.inTransaction()) read.emplace(db, Transaction::Begin::Deferred);
    try {
        // analyse decides whether this can be a dynaset. A DbError thrown by analyse or by the
        // steps after it is caught below and also turns the source into a snapshot.
        if (!analyse(text)) dynaset = false;
        if (dynaset) {
            // The row's own columns first: the identity is read beside them only
            // when they do not hold it.
            const QString extra = std::exchange(identityExtra, QString());
            describe(prepareRows(false));
            identityExtra = extra;
            placeIdentity();
            // The schema version the decision was made against; stillMeansWhatWasShown asks
            // schemaMoved before each write.
            decidedSchema = schemaVersion();
        }
    } catch (const DbError&) {
        dynaset = false;
    }
    if (!dynaset) {
        readAsSnapshot();
        // When readAsSnapshot left no snapshot SQL, the source as a SELECT is kept for later
        // reads.
        if (snapshotSql.isEmpty()) snapshotSql = sourceAsSelect(text);
    }
    // Nothing was written: the read ends.
    if (read) read->commit();
}

// A bare name is a table or a view: read it whole.
bool Recordset::Impl::isBareName(const QString& sql, const std::vector<Token>& t) {
    // A name token is a plain word or a quoted identifier.
    auto name = [&](size_t i) {
        return i < t.size() && (t[i].type == Token::Word || t[i].type == Token::Ident);
    };
    // One name that is not SELECT (such as "Clienti") or three tokens "schema.name" (such as
    // "main.Clienti") are bare names. Anything else is a statement.
    if (t.size() == 1) return name(0) && !isWord(sql, t[0], "select");
    return t.size() == 3 && name(0) && name(2) && tokenText(sql, t[1]) == QLatin1String(".");
}

QString Recordset::Impl::stripSemicolon(QString s) {
    // Only semicolons at the very end are removed, along with the spaces around the whole text:
    // "SELECT 1;;" becomes "SELECT 1", but "SELECT 1; ;" becomes "SELECT 1;" because the loop
    // stops at the space.
    s = s.trimmed();
    while (s.endsWith(QLatin1Char(';'))) s.chop(1);
    return s.trimmed();
}

QString Recordset::Impl::sourceAsSelect(const QString& text) const {
    // The Jet dialect is translated before tokenizing, so the bare-name test sees the engine's
    // syntax.
    const QString sql = stripSemicolon(translateJetSql(text));
    const auto t = tokenizeSql(sql);
    if (isBareName(sql, t)) return QStringLiteral("SELECT * FROM ") + sql;
    return sql;
}

// Looks at the source and decides whether it is a dynaset over a base table.
bool Recordset::Impl::analyse(const QString& text) {
    // Fills snapshotSql, selectList, restClause, orderAt, wholeTable and fromClause as it goes. It
    // returns true only when resolveSource accepts a single table or view. Any early false leaves
    // a snapshot whose SQL is the translated text.
    const QString sql = stripSemicolon(translateJetSql(text));
    const auto t = tokenizeSql(sql);
    // An empty source throws; open catches it like any DbError.
    if (t.empty()) throw DbError(err::SyntaxError, QStringLiteral("Origine record vuota"));
    // A bare name reads its table or view whole, with all columns.
    if (isBareName(sql, t)) {
        snapshotSql = QStringLiteral("SELECT * FROM ") + sql;
        selectList = QStringLiteral("*");
        wholeTable = true;
        return resolveSource(sql, t, 0, t.size(), QString());
    }
    snapshotSql = sql;
    // Only a SELECT can be a dynaset; any other statement stays a snapshot of its own text.
    if (!isWord(sql, t[0], "select")) return false;
    size_t i = 1;
    // ALL changes nothing and is skipped. DISTINCT merges rows, so they are no longer one per base
    // row.
    if (i < t.size() && isWord(sql, t[i], "all")) ++i;
    if (i < t.size() && isWord(sql, t[i], "distinct")) return false;
    const size_t listBegin = i;
    size_t from = 0;
    // A call to one of these at the top level of the select list collapses many base rows into
    // one, which makes the source a snapshot.
    static const char* aggregates[] = {"count", "sum",   "avg",         "min",
                                       "max",   "total", "group_concat"};
    for (; i < t.size(); ++i) {
        // Tokens inside parentheses are skipped, so an aggregate or FROM inside a subquery does
        // not count.
        if (t[i].depth != 0) continue;
        if (isWord(sql, t[i], "from")) {
            from = i;
            break;
        }
        // A window function (OVER) also makes the source a snapshot.
        if (isWord(sql, t[i], "over")) return false;
        if (t[i].type == Token::Word && i + 1 < t.size() &&
            tokenText(sql, t[i + 1]) == QLatin1String("(")) {
            for (const char* a : aggregates)
                if (isWord(sql, t[i], a)) return false;
        }
    }
    // A missing FROM, or FROM straight after SELECT with an empty select list, gives a snapshot.
    if (from == 0 || from == listBegin) return false;
    // Parameters in the select list are counted separately from those in the rest of the
    // statement.
    for (size_t k = listBegin; k < from; ++k)
        if (t[k].type == Token::Param) ++selectParams;
    // The end of the FROM clause, and anything that makes the source a snapshot.
    size_t fromEnd = t.size();
    // Any top-level grouping, window or compound keyword after FROM makes the source a snapshot.
    // The first top-level WHERE, ORDER or LIMIT ends the FROM clause.
    for (size_t k = from + 1; k < t.size(); ++k) {
        if (t[k].depth != 0) continue;
        for (const char* w : {"group", "having", "window", "union", "intersect", "except"})
            if (isWord(sql, t[k], w)) return false;
        if (fromEnd == t.size() && (isWord(sql, t[k], "where") || isWord(sql, t[k], "order") ||
                                    isWord(sql, t[k], "limit")))
            fromEnd = k;
    }
    // The select list's text, from its first token to the token just before FROM.
    selectList = sql.mid(t[listBegin].begin, t[from - 1].end - t[listBegin].begin);
    // Everything from the end of the FROM clause to the end of the statement, or empty when
    // nothing follows FROM.
    restClause = fromEnd < t.size() ? sql.mid(t[fromEnd].begin) : QString();
    bool ordered = false;
    qsizetype limitAt = -1;
    for (size_t j = fromEnd; j < t.size(); ++j) {
        if (t[j].depth != 0) continue;
        if (isWord(sql, t[j], "order")) ordered = true;
        if (isWord(sql, t[j], "limit") && limitAt < 0) limitAt = t[j].begin - t[fromEnd].begin;
    }
    // With no ORDER BY, orderAt is where one could go in restClause: before LIMIT or at its end.
    // For a rest of "WHERE a=1 LIMIT 5", LIMIT starts 10 characters in, so orderAt is 10. With an
    // ORDER BY it is -1.
    orderAt = ordered ? -1 : (limitAt < 0 ? restClause.size() : limitAt);
    // The whole table is read only when there is no LIMIT and nothing, or only ORDER BY, follows
    // FROM.
    wholeTable = limitAt < 0 && (fromEnd == t.size() || isWord(sql, t[fromEnd], "order"));
    // The FROM clause must name one table or view, with an optional alias.
    size_t k = from + 1;
    if (k >= fromEnd) return false;
    // The table name is one token, or three when written as schema.name.
    size_t nameEnd = k + 1;
    if (k + 2 < fromEnd && tokenText(sql, t[k + 1]) == QLatin1String(".")) nameEnd = k + 3;
    for (size_t j = k; j < nameEnd; ++j)
        if (t[j].type == Token::Symbol && tokenText(sql, t[j]) != QLatin1String(".")) return false;
    QString alias;
    size_t a = nameEnd;
    // At most one token may follow the name (after an optional AS), and it must be a word or
    // identifier. So "FROM a, b" and "FROM a JOIN b ON ..." are refused by the token count.
    if (a < fromEnd && isWord(sql, t[a], "as")) ++a;
    if (a < fromEnd) {
        if (a + 1 != fromEnd || (t[a].type != Token::Word && t[a].type != Token::Ident))
            return false;
        // A single trailing keyword such as NATURAL or LEFT is not taken as an alias.
        for (const char* w : {"join", "left", "inner", "cross", "natural", "on", "using", "indexed",
                              "not", "outer", "right", "full"})
            if (isWord(sql, t[a], w)) return false;
        alias = tokenText(sql, t[a]);
    }
    // The FROM clause as written, alias included, without WHERE, ORDER or LIMIT.
    fromClause = QStringLiteral("FROM ") + sql.mid(t[k].begin, t[fromEnd - 1].end - t[k].begin);
    return resolveSource(sql, t, k, nameEnd, alias);
}

// Decides from the schema whether the named object is a table (updatable
// through its rowid) or a view with a base table.
bool Recordset::Impl::resolveSource(const QString& sql, const std::vector<Token>& t, size_t b,
                                    size_t e, const QString& alias) {
    // The schema is known only when the name was written with three tokens. Otherwise objectType
    // searches every schema in order.
    QString schema, name;
    if (e - b == 3) {
        schema = unquote(sql, t[b]);
        name = unquote(sql, t[b + 2]);
    } else {
        name = unquote(sql, t[b]);
    }
    const QString written = sql.mid(t[b].begin, t[e - 1].end - t[b].begin);
    // fromClause is empty only on the bare-name path, whose FROM clause is just the name as
    // written.
    if (fromClause.isEmpty()) fromClause = QStringLiteral("FROM ") + written;
    // Row ids are qualified by the alias when there is one, so "FROM Clienti AS c" reads ids as
    // c.<address>.
    const QString qualifier = alias.isEmpty() ? written : alias;
    QString foundSchema;
    const QString type = objectType(schema, name, &foundSchema);
    // Every statement names the base table in the schema the source was found
    // in: a bare name could mean a table of the connection's own (temporary)
    // schema or of another database.
    const QString found = quoteIdent(foundSchema) + QLatin1Char('.');
    // Kept for requireUpdatable and isUpdatable, which ask the engine whether this schema's file
    // is read-only.
    baseSchema = foundSchema.toUtf8();
    if (type == QLatin1String("table")) {
        baseName = name;
        baseSql = found + quoteIdent(name);
        resolveIdentity();
        // Without a row address from resolveIdentity, the table cannot be addressed by row and is
        // read as a snapshot.
        if (rowAddress.isEmpty()) return false;
        idExpr = qualifier + QLatin1Char('.') + rowAddress;
        dynaset = true;
        if (!identityColumns.isEmpty()) identityExtra = identityOver(qualifier);
        placeIdentityInIds(qualifier, QString());
        return true;
    }
    if (type == QLatin1String("view")) {
        // Its rows read by their ids in a second statement could be other
        // rows than the ids read: it is read in one statement, as a snapshot.
        if (choosesRowsAnew(name)) return false;
        const QString base = viewBase(foundSchema, name);
        if (base.isEmpty()) return false;
        baseName = base;
        baseSql = found + quoteIdent(base);
        resolveIdentity();
        if (rowAddress.isEmpty()) return false;
        idExpr = qualifier + QStringLiteral(".\"_rowid\"");
        viewSql = found + quoteIdent(name);
        wholeTable = false;  // a view may leave rows of its table out
        viewShowsEveryRow = showsEveryRowOnce(found + quoteIdent(name));
        dynaset = true;
        // For a view, the base row's identity is read by a subquery that finds the base row whose
        // address equals the id the view shows.
        if (!identityColumns.isEmpty())
            identityExtra = QStringLiteral("(SELECT ") + identityOver(QStringLiteral("_r")) +
                            QStringLiteral(" FROM ") + baseSql +
                            QStringLiteral(" AS _r WHERE _r.") + rowAddress +
                            QStringLiteral(" = ") + idExpr + QLatin1Char(')');
        placeIdentityInIds(qualifier, viewSql);
        return true;
    }
    return false;
}

// The first of the names the engine gives a row's id by that no column of
// the base table takes (a column of that name hides the row id by it); none
// where the table's columns take them all.
QString Recordset::Impl::firstFreeRowAddress(const QStringList& taken) {
    // Example: a table with a column named "rowid" gets "oid"; one with columns rowid, oid and
    // _rowid_ gets an empty name.
    for (const char* name : {"rowid", "oid", "_rowid_"})
        if (!taken.contains(QLatin1String(name), Qt::CaseInsensitive)) return QLatin1String(name);
    return {};
}

// Whether the engine may give other rows of the view at each statement: a
// LIMIT (OFFSET comes only with one) in its text or in that of a view it
// reads, whatever order goes with it. Every view of that name in any schema
// counts, so that no way the engine resolves a name is missed.
bool Recordset::Impl::choosesRowsAnew(const QString& view) {
    // First pass: every view of every schema, filed under its case-folded name. The engine's
    // substring test for "limit" only decides whether the token walk below is needed at all.
    QMultiHash<QString, QString> views;  // by name, folded
    bool anyLimit = false;
    for (const QString& s : schemasInSearchOrder()) {
        Statement st(db,
                     QStringLiteral("SELECT name, sql, instr(lower(sql), 'limit') > 0 FROM "
                                    "%1.sqlite_master WHERE type = 'view'")
                         .arg(quoteIdent(s)),
                     false);
        while (st.step()) {
            views.insert(st.columnText(0).toCaseFolded(), st.columnText(1));
            anyLimit = anyLimit || st.columnInt(2) != 0;
        }
    }
    // When no view's text contains "limit" anywhere, no view can choose its rows anew.
    if (!anyLimit) return false;
    QSet<QString> seen{view.toCaseFolded()};
    QStringList pending{view.toCaseFolded()};
    // Walks the named view and every view its text names, each name once (seen guards against
    // views that name one another). Any LIMIT word found along the way answers true.
    while (!pending.isEmpty()) {
        for (const QString& sql : views.values(pending.takeLast())) {
            const auto t = tokenizeSql(sql);
            for (const Token& token : t) {
                if (isWord(sql, token, "limit")) return true;
                // Only words and identifiers can name a view; strings and symbols are skipped.
                if (token.type != Token::Word && token.type != Token::Ident) continue;
                const QString named = unquote(sql, token).toCaseFolded();
                if (views.contains(named) && !seen.contains(named)) {
                    seen.insert(named);
                    pending << named;
                }
            }
        }
    }
    return false;
}

QStringList Recordset::Impl::schemasInSearchOrder() {
    QStringList out{QStringLiteral("temp"), QStringLiteral("main")};
    Statement st(db, QStringLiteral("PRAGMA database_list"), false);
    while (st.step()) {
        const QString s = st.columnText(1);
        if (!out.contains(s, Qt::CaseInsensitive)) out << s;
    }
    return out;
}

QString Recordset::Impl::objectType(const QString& schema, const QString& name, QString* foundIn) {
    // With no schema given, the first schema in search order that has a table or view of that
    // name, compared without case, wins.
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

QString Recordset::Impl::viewBase(const QString& schema, const QString& view) {
    const QString master = quoteIdent(schema) + QStringLiteral(".sqlite_master");
    Statement has(db,
                  QStringLiteral("SELECT count(*) FROM %1 WHERE type = 'table' AND name = "
                                 "'_ViewBase' COLLATE NOCASE")
                      .arg(master),
                  false);
    // Without a _ViewBase table in that schema, the answer is empty and no query against a missing
    // table is prepared.
    if (!has.step() || has.columnInt(0) == 0) return {};
    has.reset();
    Statement st(db,
                 QStringLiteral("SELECT BaseTable FROM %1.\"_ViewBase\" WHERE \"View\" = ? "
                                "COLLATE NOCASE")
                     .arg(quoteIdent(schema)),
                 false);
    st.bindText(1, view);
    // The base table recorded for the view, matched without case, or empty when the view has no
    // row there.
    return st.step() ? st.columnText(0) : QString();
}

// Names, types and origins of the columns of a row.
void Recordset::Impl::describe(const Statement& st) {
    sqlite3_stmt* h = st.handle();
    // A dynaset's row statement has one more column than the fields, at the end, and it is left
    // out here.
    columnCount = st.columnCount() - (dynaset ? 1 : 0);
    fields.assign(size_t(columnCount), {});
    static const QRegularExpression renamed(QStringLiteral("^(.*):\\d+$"));
    // Through a view, only the base row's own columns are the base table's.
    rowsAreBaseRows = true;
    // Only a view needs ownColumns; it also clears rowsAreBaseRows when the view's rows are not
    // base rows.
    const std::vector<char> own = dynaset && !viewSql.isEmpty()
                                      ? ownColumns(st, columnCount, &rowsAreBaseRows)
                                      : std::vector<char>();
    for (int c = 0; c < columnCount; ++c) {
        Field& f = fields[size_t(c)];
        f.name = QString::fromUtf8(sqlite3_column_name(h, c));
        const auto m = renamed.match(f.name);
        // The engine names a repeated result column "name:N". The suffix is dropped, so the
        // repetition is handled below by qualifying.
        if (m.hasMatch()) f.name = m.captured(1);  // the engine's name for a repeated column
        f.originTable = QString::fromUtf8(sqlite3_column_table_name(h, c));
        f.originColumn = QString::fromUtf8(sqlite3_column_origin_name(h, c));
        f.declared = QString::fromUtf8(sqlite3_column_decltype(h, c));
        f.kind = kindOf(f.declared);
        f.collation.clear();
        // The origin's declared collation is kept only when it is not BINARY, so that snapshot
        // criteria compare as the table does (see snapshotCriterion).
        if (!f.originTable.isEmpty()) {
            const char* coll = nullptr;
            if (sqlite3_table_column_metadata(db.handle(), sqlite3_column_database_name(h, c),
                                              sqlite3_column_table_name(h, c),
                                              sqlite3_column_origin_name(h, c), nullptr, &coll,
                                              nullptr, nullptr, nullptr) == SQLITE_OK &&
                coll && qstricmp(coll, "BINARY") != 0)
                f.collation = QString::fromUtf8(coll);
        }
        // A column named _rowid carries the view's row id and is never shown as a field.
        f.hidden = f.name.compare(QLatin1String("_rowid"), Qt::CaseInsensitive) == 0;
        // A field can be written only in a dynaset, when it comes straight from a column of the
        // base table itself and, through a view, is one of the view's own columns. Computed
        // columns and columns of other tables are read-only.
        f.writable = dynaset && !f.hidden && !f.originColumn.isEmpty() &&
                     f.originTable.compare(baseName, Qt::CaseInsensitive) == 0 &&
                     (own.empty() || own[size_t(c)]);
    }
    // Names: a name seen once resolves bare; a repeated one only as "Table.Field".
    QHash<QString, int> seen;
    for (const Field& f : fields)
        if (!f.hidden) ++seen[f.name.toCaseFolded()];
    names.clear();
    visible.clear();
    // The name cache in column() is cleared because the column numbers may have changed.
    lookups = {};
    for (int c = 0; c < columnCount; ++c) {
        Field& f = fields[size_t(c)];
        if (f.hidden) continue;
        visible.push_back(c);
        const bool repeated = seen.value(f.name.toCaseFolded()) > 1;
        const QString qualified =
            f.originTable.isEmpty() ? QString() : f.originTable + QLatin1Char('.') + f.name;
        // A repeated name with a known table is shown and reached only as "Table.Field": two "ID"
        // columns from Clienti and Ordini show as "Clienti.ID" and "Ordini.ID", and a bare "ID"
        // finds nothing. A repeated computed column keeps its bare name and gets no name entry, so
        // it is reached by index alone.
        f.shownName = repeated && !qualified.isEmpty() ? qualified : f.name;
        if (!repeated) addName(f.name, c);
        if (!qualified.isEmpty()) addName(qualified, c);
    }
}

void Recordset::Impl::addName(const QString& name, int column) {
    // The first column registered under a name keeps it; later ones of the same name, compared
    // without case, are ignored.
    const size_t h = foldHash(name);
    for (const NameEntry& e : names)
        if (e.hash == h && e.name.compare(name, Qt::CaseInsensitive) == 0) return;
    names.push_back({h, name, column});
}

int Recordset::Impl::column(const QString& name) const {
    // A 32-slot cache keyed by the QString's data pointer, with the low bits dropped. A caller
    // that passes the same string again skips the search. The text compare catches a different
    // string reusing the same address, and misses (-1) are cached too.
    Lookup& e = lookups[(reinterpret_cast<std::uintptr_t>(name.constData()) >> 3) % 32];
    if (e.data == name.constData() && e.text == name) return e.column;
    const int c = findColumn(name);
    e.data = name.constData();
    e.text = name;
    e.column = c;
    return c;
}

int Recordset::Impl::findColumn(QStringView name) const {
    const size_t h = foldHash(name);
    // A linear search over the names: the hash is compared first, the text only when the hashes
    // agree.
    for (const NameEntry& e : names)
        if (e.hash == h && QStringView(e.name).compare(name, Qt::CaseInsensitive) == 0)
            return e.column;
    return -1;
}

int Recordset::Impl::columnOrThrow(const QString& name) const {
    const int c = column(name);
    if (c < 0)
        throw DbError(err::NoSuchField,
                      QStringLiteral("Elemento non trovato in questo insieme: %1").arg(name));
    return c;
}

QVariant Recordset::Impl::valueOf(int c) const {
    // A pending value wins: during AddPending every column reads from the pending row (defaults or
    // null where nothing was set), during Editing only the columns set so far do.
    if (mode != EditMode::None && (mode == EditMode::AddPending || pendingSet[size_t(c)]))
        return pending[size_t(c)];
    // Without a current row, only pending values can be read.
    if (!hasCurrent())
        throw DbError(err::NoCurrentRecord, QStringLiteral("Nessun record corrente"));
    return row(pos).value(c);
}

qsizetype Recordset::Impl::nextLive(qsizetype from) const {
    qsizetype i = from + 1;
    while (i < size() && isDeleted(i)) ++i;
    return i;
}

qsizetype Recordset::Impl::prevLive(qsizetype from) const {
    qsizetype i = from - 1;
    while (i >= 0 && isDeleted(i)) --i;
    return i;
}

qsizetype Recordset::Impl::deletedBefore(qsizetype i) const {
    // deletedSorted is kept ascending by markDeleted, so a binary search counts the deleted rows
    // below i.
    return std::lower_bound(deletedSorted.begin(), deletedSorted.end(), i) - deletedSorted.begin();
}

qsizetype Recordset::Impl::nthLive(qsizetype p) const {
    // Each deleted index at or below the running index pushes it one further. With rows 1, 2 and 5
    // deleted, p = 1 becomes 2, then 3, and stops at 5, giving row 3, the second live row.
    qsizetype k = p;
    for (qsizetype d : deletedSorted) {
        if (d <= k)
            ++k;
        else
            break;
    }
    return k;
}

void Recordset::Impl::leave() {
    // inHook keeps a hook that itself moves the recordset from setting off the hooks again. It is
    // cleared on a throw, so later moves still call them.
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

void Recordset::Impl::arrive() {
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

void Recordset::Impl::dropPending() {
    mode = EditMode::None;
    pending.clear();
    pendingSet.clear();
}

void Recordset::Impl::goTo(qsizetype target) {
    // The leave hook runs before the pending row is dropped, so it can still read or write the
    // values being left.
    leave();
    dropPending();
    pos = target;
    arrive();
}

void Recordset::Impl::requireUpdatable() const {
    // Snapshots, and views whose rows are not the base table's rows, refuse every write.
    if (!dynaset || !rowsAreBaseRows)
        throw DbError(
            err::NotUpdatable,
            QStringLiteral("Impossibile aggiornare. Database o oggetto di sola lettura (%1)")
                .arg(source),
            QStringLiteral("Cannot update. Database or object is read-only (%1)").arg(source));
    // The file that holds the base table, opened for reading only (a share
    // that can only be read): said as the engine's refusal would be.
    if (sqlite3_db_readonly(db.handle(), baseSchema.constData()) == 1)
        throw makeDbError(
            SQLITE_READONLY, SQLITE_READONLY, {},
            QString::fromUtf8(sqlite3_db_filename(db.handle(), baseSchema.constData())));
}

void Recordset::Impl::prepareDefaults() {
    // Runs once per recordset; the default expressions are gathered on the first addNew.
    if (defaultsPrepared) return;
    defaultsPrepared = true;
    Statement info(db, QStringLiteral("SELECT name, dflt_value FROM pragma_table_info(?1, ?2)"),
                   false);
    info.bindText(1, baseName).bindText(2, QString::fromUtf8(baseSchema));
    QStringList exprs;
    while (info.step()) {
        if (info.isNull(1)) continue;
        // Each column with a default is matched to the first writable field that comes from it.
        // exprs and defaultColumns grow together, so the k-th expression belongs to the k-th
        // column.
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
    // All defaults are evaluated by one SELECT of their expressions, each time a row is started,
    // so a default such as CURRENT_TIMESTAMP reads the time of addNew.
    if (!exprs.isEmpty())
        defaultsStmt =
            Statement(db, QStringLiteral("SELECT ") + exprs.join(QLatin1Char(',')), false);
}

void Recordset::Impl::startNew() {
    prepareDefaults();
    // Defaults fill pending but are not marked in pendingSet, so the INSERT leaves those columns
    // out and the table applies its own defaults. A column with DEFAULT 0 shows 0 while pending
    // and stores 0 without being named.
    pending.assign(size_t(columnCount), QVariant());
    pendingSet.assign(size_t(columnCount), 0);
    if (defaultsStmt.isValid()) {
        ResetGuard guard{defaultsStmt};
        if (defaultsStmt.step())
            for (size_t k = 0; k < defaultColumns.size(); ++k)
                pending[size_t(defaultColumns[k])] = readColumn(defaultsStmt.handle(), int(k));
    }
}

void Recordset::Impl::write() {
    idsVersion.reset();
    // The write and the read of the identity it leaves are one transaction:
    // between them another workstation could delete the row and give its id
    // to a row of its own, whose identity would then be taken for this one's.
    // The same holds for the check that what is written still means what the
    // user saw (stillMeansWhatWasShown).
    std::optional<Transaction> own;
    if (!db.inTransaction()) own.emplace(db, Transaction::Begin::Deferred);
    // Only the columns set through setField are written, in column order.
    std::vector<int> written;
    for (int c = 0; c < columnCount; ++c)
        if (pendingSet[size_t(c)]) written.push_back(c);
    // Runs inside the transaction, before any statement is built, so a schema change refuses the
    // write before anything is written.
    const bool everyRow = stillMeansWhatWasShown(written);
    QStringList cols;
    QVariantList values;
    for (int c : written) {
        cols << quoteIdent(fields[size_t(c)].originColumn);
        values << pending[size_t(c)];
    }
    if (mode == EditMode::AddPending) {
        QString sql = QStringLiteral("INSERT INTO ") + baseSql;
        if (cols.isEmpty()) {
            // A new row with nothing set takes every column's default.
            sql += QStringLiteral(" DEFAULT VALUES");
        } else {
            QStringList marks;
            for (qsizetype i = 0; i < cols.size(); ++i) marks << QStringLiteral("?");
            sql += QStringLiteral(" (") + cols.join(QLatin1Char(',')) +
                   QStringLiteral(") VALUES (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
        }
        Statement& st = cachedStatement(sql);
        st.bindAll(values);
        st.run();
        const std::int64_t id = db.lastInsertRowid();
        // The new row's identity is read before the commit, in the same transaction as the insert.
        const std::int64_t identity = writtenIdentity(id);
        if (own) own->commit();
        const bool atEnd = pos >= size();
        // An id not above the last one means ids are no longer ascending, and matchesDynaset then
        // falls back from binary search to a linear scan.
        if (!ids.empty() && id <= ids.back()) idsAscending = false;
        ids.push_back(id);
        // deletedFlags is allocated only after a first delete. While it is empty no row is
        // deleted, so it is grown only when in use.
        if (!deletedFlags.empty()) deletedFlags.push_back(0);
        // A recordset at its end before the insert stays at its end, now one row further.
        if (atEnd) pos = size();
        lastModified = size() - 1;
        if (tracksIdentity()) noteIdentity(lastModified, identity);
    } else {
        if (!cols.isEmpty()) {
            for (QString& c : cols) c += QStringLiteral(" = ?");
            // rowStillRead appends its values after the SET values, matching the placeholders in
            // order.
            const QString where = rowStillRead(values, everyRow);
            Statement& st = cachedStatement(
                QStringLiteral("UPDATE ") + baseSql + QStringLiteral(" SET ") +
                cols.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") + where);
            st.bindAll(values);
            st.run();
            // No row changed means the row is gone or is no longer the row that was read.
            if (db.changes() == 0) throwDeleted();
            const std::int64_t identity = writtenIdentity(ids[size_t(pos)]);
            if (own) own->commit();
            if (tracksIdentity()) noteIdentity(pos, identity);
        } else if (own) {
            own->commit();
        }
        lastModified = pos;
    }
    invalidate();
}

// The condition that picks the current row while it is the row that was
// read (see "row identity") and, where the source is a view that may leave
// rows of its table out (not everyRow), while the view holds it; its values
// appended to values.
QString Recordset::Impl::rowStillRead(QVariantList& values, bool everyRow) {
    // The values are appended in placeholder order: the id, then the identity when tracked, then
    // the id again for the view test.
    const QVariant id = QVariant::fromValue<qlonglong>(ids[size_t(pos)]);
    values << id;
    QString where = rowAddress + QStringLiteral(" = ?");
    // With tracked identity, a row that took a deleted row's id does not match, because its
    // identity differs from the one read.
    if (tracksIdentity()) {
        values << QVariant::fromValue<qlonglong>(identities[size_t(pos)]);
        where += QStringLiteral(" AND ") + identityOver(QString()) + QStringLiteral(" = ?");
    }
    if (!viewSql.isEmpty() && !everyRow) {
        values << id;
        where += QStringLiteral(" AND EXISTS (SELECT 1 FROM ") + viewSql +
                 QStringLiteral(" WHERE \"_rowid\" = ?)");
    }
    return where;
}

// The invariant of a write through a source whose schema another workstation
// may change: it writes only what still means what the user saw. Where the
// schema moved since the recordset decided how to read, that is decided again
// in the writing transaction: the rows must still be the same base table's,
// addressed by the same name, and each column written must still be the
// row's own column of the same name, else the write is refused (3000) and
// nothing written. (The identity compared is the one read with the ids.) Whether the view still
// holds the row is asked by the write itself (rowStillRead). Tells whether the source as it is now
// shows every row of its base table.
bool Recordset::Impl::stillMeansWhatWasShown(const std::vector<int>& written) {
    // While the schema has not moved, the decision taken at open stands and nothing is decided
    // again.
    if (!schemaMoved()) return viewShowsEveryRow;
    const std::unique_ptr<Impl> fresh = decidedAgain();
    if (fresh->baseSql != baseSql || fresh->rowAddress != rowAddress || !fresh->rowsAreBaseRows)
        throwChanged();
    // The fields shown are the same names in the same order (decidedAgain).
    for (int c : written) {
        // Columns written are always visible: only writable fields can be set, and hidden ones
        // never are. So the position found is valid in the fresh fields too.
        const auto at = std::find(visible.begin(), visible.end(), c) - visible.begin();
        const Field& now = fresh->fields[size_t(fresh->visible[size_t(at)])];
        if (!now.writable ||
            now.originColumn.compare(fields[size_t(c)].originColumn, Qt::CaseInsensitive) != 0)
            throwChanged();
    }
    return fresh->viewShowsEveryRow;
}

void Recordset::Impl::removeCurrent() {
    idsVersion.reset();
    std::optional<Transaction> own;
    if (!db.inTransaction()) own.emplace(db, Transaction::Begin::Deferred);
    // A delete writes no column, so only the base table, the row address and rowsAreBaseRows are
    // checked.
    const bool everyRow = stillMeansWhatWasShown({});
    QVariantList values;
    const QString where = rowStillRead(values, everyRow);
    Statement& st = cachedStatement(QStringLiteral("DELETE FROM ") + baseSql +
                                    QStringLiteral(" WHERE ") + where);
    st.bindAll(values);
    st.run();
    const bool wasThere = db.changes() > 0;
    if (own) own->commit();
    // The row is marked deleted and the cache invalidated before throwing, so the recordset drops
    // it whether or not the engine had it.
    markDeleted(pos);
    invalidate();
    // Another workstation deleted it: the recordset no longer has it either.
    if (!wasThere) throwDeleted();
}

void Recordset::Impl::markDeleted(qsizetype i) {
    // Allocated on the first delete with one flag per row.
    if (deletedFlags.empty()) deletedFlags.assign(ids.size(), 0);
    deletedFlags[size_t(i)] = 1;
    deletedSorted.insert(std::lower_bound(deletedSorted.begin(), deletedSorted.end(), i), i);
}

// Indices of the rows that meet the criterion, in ascending index order. A
// row whose identity is not the one read with its id is another row that
// took the id (see "row identity"): it meets no criterion, as it reads as gone.
std::vector<qsizetype> Recordset::Impl::matchesDynaset(const QString& criterion,
                                                       const QVariantList& values) {
    // The criterion is run by the engine over the source's own FROM clause. ReadIds receives each
    // matching row's id and, when tracked, the columns that make up its identity.
    const bool track = tracksIdentity();
    const QString identity =
        track ? QStringLiteral(", ") + identityInIds.join(QStringLiteral(", ")) : QString();
    Statement& st = cachedStatement(QStringLiteral("SELECT ReadIds(") + idExpr + identity +
                                    QStringLiteral(") ") + fromClause + QStringLiteral(" WHERE (") +
                                    translateJetSql(criterion) + QLatin1Char(')'));
    st.bindAll(values);
    // The ids found, each with its identity now (0 untracked).
    std::vector<std::pair<std::int64_t, std::int64_t>> found;
    RowsTo rows([&](int argc, sqlite3_value** argv) {
        // The identity of a found row is computed from the values after the id. Untracked rows use
        // 0, so ids alone decide.
        found.emplace_back(sqlite3_value_int64(argv[0]),
                           track ? identityOfValues(argv + 1, argc - 1) : 0);
    });
    {
        ResetGuard guard{st};
        readRows(st, rows);
    }
    // Sorted by id and then identity, so the pair of each row read can be found by binary search.
    std::sort(found.begin(), found.end());
    std::vector<qsizetype> out;
    if (found.empty()) return out;
    // Whether the row at index i is one found, as it was read.
    auto isFound = [&](qsizetype i) {
        const std::int64_t id = ids[size_t(i)];
        const std::int64_t read = track ? identities[size_t(i)] : 0;
        return std::binary_search(found.begin(), found.end(), std::make_pair(id, read));
    };
    // With ascending ids, each distinct id found is looked up by binary search. Otherwise every
    // row is tested in turn. Both ways the result comes out in ascending index order.
    if (idsAscending) {
        for (size_t k = 0; k < found.size(); ++k) {
            if (k > 0 && found[k].first == found[k - 1].first) continue;
            const auto it = std::lower_bound(ids.begin(), ids.end(), found[k].first);
            if (it != ids.end() && *it == found[k].first && isFound(it - ids.begin()))
                out.push_back(it - ids.begin());
        }
    } else {
        for (qsizetype i = 0; i < size(); ++i)
            if (isFound(i)) out.push_back(i);
    }
    return out;
}

// A snapshot's rows are tested one by one: the criterion is evaluated by the
// engine over the row's values, named as the source names them.
bool Recordset::Impl::snapshotRowMatches(Statement& st, const std::vector<int>& binds,
                                         qsizetype row) {
    // Binds every column whose parameter the criterion statement has; an index of 0 means the name
    // is absent.
    const RowRef values = this->row(row);
    for (int c = 0; c < columnCount; ++c)
        if (binds[size_t(c)] > 0) st.bind(binds[size_t(c)], values.value(c));
    ResetGuard guard{st};
    if (!st.step()) return false;
    // A true result is non-null and non-zero as a number: 1 matches, while NULL, 0 or a
    // non-numeric text such as 'abc' do not.
    return !st.isNull(0) && st.columnDouble(0) != 0;
}

Statement& Recordset::Impl::snapshotCriterion(const QString& criterion, std::vector<int>& binds) {
    // Columns grouped by the table they come from, so "Table.Field" works too.
    QStringList groups;
    QHash<QString, QStringList> members;
    QHash<QString, QSet<QString>> used;
    // Builds one subquery per origin table, with computed columns under "_q", such as (SELECT :c0
    // AS "Nome", :c1 AS "Citta") AS "Clienti". The criterion can then name "Nome" or
    // "Clienti.Nome".
    for (int c = 0; c < columnCount; ++c) {
        const Field& f = fields[size_t(c)];
        const QString table = f.originTable.isEmpty() ? QStringLiteral("_q") : f.originTable;
        if (!members.contains(table)) groups << table;
        // Within one table, only the first column of a name gets a parameter. The others stay
        // unbound because their parameter index is 0.
        if (used[table].contains(f.name.toCaseFolded())) continue;
        used[table].insert(f.name.toCaseFolded());
        // The column's collation goes with its value, so a NOCASE column compares without case in
        // the criterion as it would in its table.
        const QString collate = f.collation.isEmpty()
                                    ? QString()
                                    : QStringLiteral(" COLLATE ") + quoteIdent(f.collation);
        members[table] << QStringLiteral(":c%1%2 AS %3").arg(c).arg(collate, quoteIdent(f.name));
    }
    QStringList from;
    for (const QString& g : groups)
        from << QStringLiteral("(SELECT ") + members[g].join(QStringLiteral(", ")) +
                    QStringLiteral(") AS ") + quoteIdent(g);
    QString sql = QStringLiteral("SELECT (") + translateJetSql(criterion) + QLatin1Char(')');
    if (!from.isEmpty()) sql += QStringLiteral(" FROM ") + from.join(QStringLiteral(", "));
    // Cached by its SQL, so repeating a criterion reuses the prepared statement.
    Statement& st = cachedStatement(sql);
    binds.assign(size_t(columnCount), 0);
    for (int c = 0; c < columnCount; ++c)
        binds[size_t(c)] = sqlite3_bind_parameter_index(
            st.handle(), QStringLiteral(":c%1").arg(c).toUtf8().constData());
    return st;
}

bool Recordset::Impl::find(const QString& criterion, const QVariantList& values, qsizetype start,
                           Direction dir) {
    std::optional<qsizetype> hit;
    if (dynaset) {
        const auto found = matchesDynaset(criterion, values);
        // Forward takes the first found row at or after start that is not deleted; backward takes
        // the last one at or before start.
        if (dir == Direction::Forward) {
            for (auto it = std::lower_bound(found.begin(), found.end(), start); it != found.end();
                 ++it)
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
        // A snapshot is tested row by row from start in the chosen direction until the first match
        // or an end.
        const qsizetype step = dir == Direction::Forward ? 1 : -1;
        for (qsizetype i = start; i >= 0 && i < size(); i += step)
            if (snapshotRowMatches(st, binds, i)) {
                hit = i;
                break;
            }
    }
    // noMatch is always updated; on a miss the position stays put and no hook runs.
    noMatch = !hit.has_value();
    if (hit) goTo(*hit);
    return hit.has_value();
}

Recordset::Recordset(Database& db, const QString& source, const QVariantList& params)
    : d_(std::make_unique<Impl>(db, source, params)) {
    // A closed database is refused before anything is read.
    if (!db.isOpen()) throw DbError(err::CannotOpen, QStringLiteral("database chiuso"));
    d_->open();
    Impl::runDecided(d_);
}

Recordset::~Recordset() = default;

Database& Recordset::database() const {
    return d_->db;
}
const QString& Recordset::source() const {
    return d_->source;
}
bool Recordset::isUpdatable() const {
    // The same tests as requireUpdatable, answered without throwing.
    return d_->dynaset && d_->rowsAreBaseRows &&
           sqlite3_db_readonly(d_->db.handle(), d_->baseSchema.constData()) != 1;
}
QString Recordset::baseTable() const {
    // Empty for a snapshot.
    return d_->dynaset ? d_->baseName : QString();
}

void Recordset::requery() {
    Impl::runDecided(d_);
    // Only the arrive hook runs; nothing is left, because the rows themselves were read again.
    d_->arrive();
}

bool Recordset::bof() const {
    // Before the first row, or no live rows while not on a row; with no live rows, bof and eof are
    // both true.
    return d_->pos < 0 || (d_->liveCount() == 0 && !d_->onRow());
}
bool Recordset::eof() const {
    return d_->pos >= d_->size() || (d_->liveCount() == 0 && !d_->onRow());
}
bool Recordset::hasCurrent() const {
    return d_->hasCurrent();
}

void Recordset::moveFirst() {
    // Starting from -1 gives the first live row, or size() (the end) when every row is deleted.
    const qsizetype t = d_->nextLive(-1);
    d_->goTo(t);
}

void Recordset::moveLast() {
    const qsizetype t = d_->prevLive(d_->size());
    // With no live row, the move lands at the end rather than before the start.
    d_->goTo(t < 0 ? d_->size() : t);
}

void Recordset::moveNext() {
    // At the end, moveNext does nothing and no hook runs.
    if (d_->pos >= d_->size()) return;
    d_->goTo(d_->nextLive(d_->pos));
}

void Recordset::movePrevious() {
    if (d_->pos < 0) return;
    // The position is clamped to size(), so from the end it moves to the last live row.
    d_->goTo(d_->prevLive(std::min(d_->pos, d_->size())));
}

void Recordset::move(int rows) {
    // move(0) re-reads the current row: the cache is invalidated and goTo runs the hooks and drops
    // any pending values.
    if (rows == 0) {
        if (!d_->hasCurrent()) return;
        d_->invalidate();
        d_->goTo(d_->pos);
        return;
    }
    qsizetype t = d_->pos;
    // Steps stop at an end: with 10 rows and none deleted, move(3) from row 8 goes to 9, then 10
    // (the end), and stops there.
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
    // The position counts live rows only: row 5, with rows 1 and 3 deleted, is at position 3.
    // nthLive is its inverse.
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
    // A bookmark is the row's index. It stays valid after other rows are deleted, because deleted
    // rows keep their index and are only marked.
    return d_->hasCurrent() ? Bookmark(d_->pos) : NoBookmark;
}

void Recordset::setBookmark(Bookmark mark) {
    // Out-of-range or deleted bookmarks are refused.
    if (mark < 0 || mark >= d_->size() || d_->isDeleted(qsizetype(mark)))
        throw DbError(err::NoCurrentRecord, QStringLiteral("Segnalibro non valido"));
    d_->goTo(qsizetype(mark));
}

Bookmark Recordset::lastModified() const {
    const Bookmark m = d_->lastModified;
    // The last row written, unless it has since been deleted.
    return m >= 0 && !d_->isDeleted(qsizetype(m)) ? m : NoBookmark;
}

QStringList Recordset::fieldNames() const {
    QStringList out;
    // Names as shown, so repeated names come out qualified.
    for (int c : d_->visible) out << d_->fields[size_t(c)].shownName;
    return out;
}

bool Recordset::hasField(const QString& name) const {
    // Hidden columns never resolve, since describe gives them no name.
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
    // A resolved name is always of a visible column, so its position among the visible columns is
    // found.
    const auto it = std::find(d_->visible.begin(), d_->visible.end(), c);
    return int(it - d_->visible.begin());
}

QVariant Recordset::field(int index) const {
    // Index-based access counts visible fields only, in the order the source gives them.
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
    // wholeNumber gives no value when the real cannot be a 64-bit whole number, and the read is
    // then refused.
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
            // Text is trimmed and read as a whole number; text that is not one, such as "12.5",
            // reads as 0.
            return QByteArrayView(arena + cell.offset, qsizetype(cell.length))
                .trimmed()
                .toLongLong();
        default:
            // NULL and blobs read as 0.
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
            // Text that is not a number reads as 0, like text that reads as infinity or NaN.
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
            // Shortest form that reads back the same real: 0.1 gives "0.1".
            return QString::number(cell.real, 'g', QLocale::FloatingPointShortest);
        case SQLITE_TEXT:
        case SQLITE_BLOB:
            // A blob's bytes are read as UTF-8 text.
            return QString::fromUtf8(arena + cell.offset, qsizetype(cell.length));
        default:
            return {};
    }
}

}  // namespace

// The cell of a field of the current row, or nullptr when the value is pending
// (edit or new row) and must be read as a QVariant.
const Cell* Recordset::Impl::currentCell(int index, const char** arena) const {
    // The index is checked before the mode, so a bad index throws even while a row is pending.
    if (index < 0 || index >= int(visible.size()))
        throw DbError(err::NoSuchField,
                      QStringLiteral("Elemento non trovato in questo insieme: %1").arg(index));
    const int c = visible[size_t(index)];
    // While a row is pending, the caller reads through field() so pending values win.
    if (mode != EditMode::None) return nullptr;
    if (!hasCurrent())
        throw DbError(err::NoCurrentRecord, QStringLiteral("Nessun record corrente"));
    static const Cell nullCell;
    const RowRef r = row(pos);
    *arena = r.arena;
    // An empty row reference reads as a NULL cell.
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
    // Pending values are read through the QVariant path with the same rules as cells: reals must
    // be whole and fit, text is trimmed.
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
    // Same rule as a cell: a non-numeric text reads as 0, and a stored infinity is refused.
    if (v.typeId() == QMetaType::QString) return finiteOrZero(v.toString().trimmed().toDouble());
    return finiteReal(v.toDouble());
}

QString Recordset::fieldText(int index) const {
    const char* arena = nullptr;
    if (const Cell* cell = d_->currentCell(index, &arena)) return cellText(*cell, arena);
    const QVariant v = field(index);
    // Doubles are written in the shortest form, as cellText writes them.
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
    // Reads any live row by position without moving and without pending values.
    return d_->row(d_->nthLive(position)).value(d_->visible[size_t(index)]);
}

QVariant Recordset::toFieldValue(const QString& name, const QVariant& value) const {
    // The conversion setField applies, without storing anything.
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
    // The conversion may throw, and then nothing is marked set.
    d_->pending[size_t(c)] = convertForKind(f.kind, f.shownName, value);
    d_->pendingSet[size_t(c)] = 1;
}

EditMode Recordset::editMode() const {
    return d_->mode;
}

void Recordset::addNew() {
    // The leave hook runs before the pending row is replaced. The position is unchanged, so
    // cancelUpdate returns to the same row.
    d_->requireUpdatable();
    d_->leave();
    d_->dropPending();
    d_->startNew();
    d_->mode = EditMode::AddPending;
    d_->arrive();
}

void Recordset::edit() {
    d_->requireUpdatable();
    // Edit while already editing keeps the values set so far; a pending new row is dropped in
    // favour of editing the current row.
    if (d_->mode == EditMode::Editing) return;
    if (d_->mode == EditMode::AddPending) d_->dropPending();
    if (!d_->hasCurrent())
        throw DbError(err::NoCurrentRecord, QStringLiteral("Nessun record corrente"));
    d_->pending.assign(size_t(d_->columnCount), QVariant());
    d_->pendingSet.assign(size_t(d_->columnCount), 0);
    // No hook runs, because the current row does not change.
    d_->mode = EditMode::Editing;
}

void Recordset::update() {
    if (d_->mode == EditMode::None)
        throw DbError(err::NoEditPending, QStringLiteral("Aggiornamento senza AddNew o Edit"));
    const bool wasNew = d_->mode == EditMode::AddPending;
    // An edit whose row is no longer current is dropped before throwing.
    if (!wasNew && !d_->hasCurrent()) {
        d_->dropPending();
        throw DbError(err::NoCurrentRecord, QStringLiteral("Nessun record corrente"));
    }
    d_->write();  // on failure the pending row stays as it was
    // Pending values are dropped only after a successful write.
    d_->dropPending();
    // After an insert the arrive hook runs, because the pending new row was left for a stored row.
    if (wasNew) d_->arrive();
}

void Recordset::cancelUpdate() {
    const bool wasNew = d_->mode == EditMode::AddPending;
    const bool wasPending = d_->mode != EditMode::None;
    d_->dropPending();
    // The arrive hook runs only when an edit or a new row was pending.
    if (wasNew || wasPending) d_->arrive();
}

void Recordset::deleteCurrent() {
    d_->requireUpdatable();
    // A pending row is dropped without running the leave hook.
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
    // At the end there is nothing after, and noMatch is set without searching.
    if (d_->pos >= d_->size()) {
        d_->noMatch = true;
        return false;
    }
    // From before the start (-1) the search begins at row 0.
    return d_->find(criterion, params, std::max<qsizetype>(d_->pos + 1, 0),
                    Impl::Direction::Forward);
}

bool Recordset::findLast(const QString& criterion, const QVariantList& params) {
    // Searches backward from the last row.
    return d_->find(criterion, params, d_->size() - 1, Impl::Direction::Backward);
}

bool Recordset::findPrevious(const QString& criterion, const QVariantList& params) {
    if (d_->pos < 0) {
        d_->noMatch = true;
        return false;
    }
    // From the end, the search starts at the last row; otherwise just before the current one.
    return d_->find(criterion, params, std::min(d_->pos, d_->size()) - 1,
                    Impl::Direction::Backward);
}

bool Recordset::noMatch() const {
    return d_->noMatch;
}

void Recordset::setCurrentRowHooks(std::function<void()> beforeLeave,
                                   std::function<void()> afterArrive) {
    // Either hook may be empty; leave and arrive skip an empty one.
    d_->beforeLeave = std::move(beforeLeave);
    d_->afterArrive = std::move(afterArrive);
}

}  // namespace data
