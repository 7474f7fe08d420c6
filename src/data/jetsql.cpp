#include "data/jetsql.h"

#include <sqlite3.h>

#include <QDate>
#include <QRegularExpression>
#include <cmath>

#include "data/regional.h"

namespace data {

namespace {

bool isIdentChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// #m/d/yyyy#, #yyyy-mm-dd# (optionally with a time) as Jet wrote date literals.
QString dateLiteral(const QString& body) {
    const QString t = body.trimmed();
    if (auto iso = fromIsoDate(t)) return QLatin1Char('\'') + isoDate(*iso) + QLatin1Char('\'');
    static const QRegularExpression us(
        QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{2,4})(?:\\s+\\d{1,2}:\\d{2}(?::\\d{2})?)?$"));
    const auto m = us.match(t);
    if (m.hasMatch()) {
        int y = m.captured(3).toInt();
        if (m.captured(3).size() == 2) y = y < 30 ? 2000 + y : 1900 + y;
        const QDate d(y, m.captured(1).toInt(), m.captured(2).toInt());
        if (d.isValid()) return QLatin1Char('\'') + isoDate(d) + QLatin1Char('\'');
    }
    return {};
}

bool followedByParen(const QString& sql, qsizetype j) {
    while (j < sql.size() && sql.at(j).isSpace()) ++j;
    return j < sql.size() && sql.at(j) == QLatin1Char('(');
}

}  // namespace

QString translateJetSql(const QString& sql) {
    QString out;
    out.reserve(sql.size() + 16);
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[') ||
            c == QLatin1Char('`')) {
            // Copy a quoted literal or identifier as written.
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            qsizetype j = i + 1;
            while (j < n) {
                if (sql.at(j) == close) {
                    if (close != QLatin1Char(']') && j + 1 < n && sql.at(j + 1) == close) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out += sql.mid(i, j - i + 1);
            i = j + 1;
            continue;
        }
        if (c == QLatin1Char('#')) {
            const qsizetype j = sql.indexOf(QLatin1Char('#'), i + 1);
            if (j > i) {
                const QString lit = dateLiteral(sql.mid(i + 1, j - i - 1));
                if (!lit.isEmpty()) {
                    out += lit;
                    i = j + 1;
                    continue;
                }
            }
            out += c;
            ++i;
            continue;
        }
        if (c == QLatin1Char('&')) {
            out += QStringLiteral("||");
            ++i;
            continue;
        }
        if (c.isLetter() || c == QLatin1Char('_')) {
            qsizetype j = i;
            while (j < n && isIdentChar(sql.at(j))) ++j;
            const QString word = sql.mid(i, j - i);
            const bool qualified = (i > 0 && sql.at(i - 1) == QLatin1Char('.')) ||
                                   (j < n && sql.at(j) == QLatin1Char('.'));
            if (!qualified && word.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                out += QStringLiteral("-1");
            else if (!qualified && word.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
                out += QStringLiteral("0");
            else if (!qualified && word.compare(QLatin1String("mod"), Qt::CaseInsensitive) == 0)
                out += QStringLiteral("%");
            else if (!qualified && followedByParen(sql, j) &&
                     (word.compare(QLatin1String("left"), Qt::CaseInsensitive) == 0 ||
                      word.compare(QLatin1String("right"), Qt::CaseInsensitive) == 0))
                out += QStringLiteral("Jet") + word;  // LEFT and RIGHT are join keywords
            else
                out += word;
            i = j;
            continue;
        }
        if (c.isDigit()) {
            // Numbers are copied whole, so 1e5 or 12abc stay one token.
            qsizetype j = i;
            while (j < n && (isIdentChar(sql.at(j)) || sql.at(j) == QLatin1Char('.'))) ++j;
            out += sql.mid(i, j - i);
            i = j;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

int compareNoCase(const QString& a, const QString& b) {
    return QString::compare(a.toCaseFolded(), b.toCaseFolded(), Qt::CaseSensitive);
}

namespace {

bool likeAt(const QString& p, qsizetype pi, const QString& t, qsizetype ti) {
    while (pi < p.size()) {
        const QChar pc = p.at(pi);
        if (pc == QLatin1Char('*')) {
            while (pi < p.size() && p.at(pi) == QLatin1Char('*')) ++pi;
            if (pi == p.size()) return true;
            for (qsizetype k = ti; k <= t.size(); ++k)
                if (likeAt(p, pi, t, k)) return true;
            return false;
        }
        if (ti >= t.size()) return false;
        const QChar tc = t.at(ti);
        if (pc == QLatin1Char('?')) {
            ++pi, ++ti;
            continue;
        }
        if (pc == QLatin1Char('#')) {
            if (!tc.isDigit()) return false;
            ++pi, ++ti;
            continue;
        }
        if (pc == QLatin1Char('[')) {
            const qsizetype close = p.indexOf(QLatin1Char(']'), pi + 1);
            if (close < 0) return false;  // malformed class matches nothing
            QString set = p.mid(pi + 1, close - pi - 1);
            bool negate = false;
            if (set.startsWith(QLatin1Char('!'))) negate = true, set.remove(0, 1);
            bool hit = false;
            for (qsizetype k = 0; k < set.size(); ++k) {
                if (k + 2 < set.size() && set.at(k + 1) == QLatin1Char('-')) {
                    if (tc >= set.at(k) && tc <= set.at(k + 2)) hit = true;
                    k += 2;
                } else if (set.at(k) == tc) {
                    hit = true;
                }
            }
            if (hit == negate) return false;
            pi = close + 1, ++ti;
            continue;
        }
        if (pc != tc) return false;
        ++pi, ++ti;
    }
    return ti == t.size();
}

}  // namespace

bool jetLike(const QString& pattern, const QString& text) {
    const QString p = pattern.toCaseFolded();
    const QString t = text.toCaseFolded();
    // Classes keep their letters as typed when they hold ranges like [a-zA-Z].
    if (pattern.contains(QLatin1Char('[')))
        return likeAt(pattern, 0, text, 0) || likeAt(p, 0, t, 0);
    return likeAt(p, 0, t, 0);
}

double vbVal(const QString& text) {
    QString digits;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skipBlanks = [&] {
        while (i < n && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t'))) ++i;
    };
    skipBlanks();
    if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        digits += text.at(i++);
    bool point = false;
    for (; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) continue;  // Val skips blanks inside
        if (c.isDigit()) {
            digits += c;
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
            digits += c;
        } else {
            break;
        }
    }
    bool ok = false;
    const double v = digits.toDouble(&ok);
    if (ok) return v;
    // A number beyond the range of doubles stays infinite, so that no
    // whole-number conversion takes it for 0.
    return std::isinf(v) ? v : 0.0;
}

namespace {

QString argText(sqlite3_value* v) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return p ? QString::fromUtf8(p, sqlite3_value_bytes(v)) : QString();
}

void resultText(sqlite3_context* ctx, const QString& s) {
    const QByteArray u = s.toUtf8();
    sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

void resultNumber(sqlite3_context* ctx, double v) {
    if (std::floor(v) == v && std::fabs(v) < 9.0e15)
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(v));
    else
        sqlite3_result_double(ctx, v);
}

std::optional<QDate> argDate(sqlite3_value* v) {
    return parseShortDate(argText(v));
}

void fnDateValue(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    const auto d = argDate(argv[0]);
    if (!d) return sqlite3_result_error(ctx, "Data type mismatch in criteria expression", -1);
    resultText(ctx, isoDate(*d));
}

template <int Part>
void fnDatePart(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    const auto d = argDate(argv[0]);
    if (!d) return sqlite3_result_error(ctx, "Data type mismatch in criteria expression", -1);
    sqlite3_result_int(ctx, Part == 0 ? d->year() : Part == 1 ? d->month() : d->day());
}

void fnWeekday(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    const auto d = argDate(argv[0]);
    if (!d) return sqlite3_result_error(ctx, "Data type mismatch in criteria expression", -1);
    sqlite3_result_int(ctx, d->dayOfWeek() % 7 + 1);  // Sunday = 1
}

void fnVal(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_NULL) return sqlite3_result_null(ctx);
    if (type == SQLITE_INTEGER) return sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]));
    if (type == SQLITE_FLOAT) return sqlite3_result_double(ctx, sqlite3_value_double(argv[0]));
    resultNumber(ctx, vbVal(argText(argv[0])));
}

void fnIIf(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const bool cond =
        sqlite3_value_type(argv[0]) != SQLITE_NULL && sqlite3_value_double(argv[0]) != 0;
    sqlite3_result_value(ctx, cond ? argv[1] : argv[2]);
}

// VB Format for the formats our queries and reports use: dates ("ddddd",
// "Short Date", "dd/mm/yyyy" and the like) and numbers ("00", "#####", "0.00").
QString vbFormat(sqlite3_value* value, const QString& fmt) {
    const QString f = fmt.trimmed();
    if (f.compare(QLatin1String("ddddd"), Qt::CaseInsensitive) == 0 ||
        f.compare(QLatin1String("Short Date"), Qt::CaseInsensitive) == 0) {
        const auto d = parseShortDate(argText(value));
        return d ? formatShortDate(*d) : argText(value);
    }
    if (f.contains(QLatin1Char('d'), Qt::CaseInsensitive) || f.contains(QLatin1Char('y'))) {
        const auto d = parseShortDate(argText(value));
        if (!d) return argText(value);
        QString qf = f;
        qf.replace(QLatin1Char('m'), QLatin1Char('M'));
        return d->toString(qf);
    }
    const bool numeric = sqlite3_value_numeric_type(value) != SQLITE_TEXT;
    if (!numeric || f.isEmpty()) return argText(value);
    return formatNumberPattern(sqlite3_value_double(value), f);
}

void fnFormat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    resultText(ctx, vbFormat(argv[0], argc > 1 ? argText(argv[1]) : QString()));
}

void fnLeft(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    resultText(ctx, argText(argv[0]).left(std::max(0, sqlite3_value_int(argv[1]))));
}

void fnRight(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    resultText(ctx, argText(argv[0]).right(std::max(0, sqlite3_value_int(argv[1]))));
}

void fnMid(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    const int start = std::max(1, sqlite3_value_int(argv[1]));
    const QString s = argText(argv[0]);
    resultText(ctx, argc > 2 ? s.mid(start - 1, std::max(0, sqlite3_value_int(argv[2])))
                             : s.mid(start - 1));
}

template <int Which>
void fnTrim(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    QString s = argText(argv[0]);
    if (Which != 2)
        while (s.startsWith(QLatin1Char(' '))) s.remove(0, 1);
    if (Which != 1)
        while (s.endsWith(QLatin1Char(' '))) s.chop(1);
    resultText(ctx, s);
}

template <bool Upper>
void fnCase(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    const QString s = argText(argv[0]);
    resultText(ctx, Upper ? s.toUpper() : s.toLower());
}

void fnLen(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    sqlite3_result_int(ctx, int(argText(argv[0]).size()));
}

// like(pattern, text) is how SQLite evaluates "text LIKE pattern".
void fnLike(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    sqlite3_result_int(ctx, jetLike(argText(argv[0]), argText(argv[1])) ? 1 : 0);
}

int collateNoCase(void*, int la, const void* a, int lb, const void* b) {
    return compareNoCase(QString::fromUtf8(static_cast<const char*>(a), la),
                         QString::fromUtf8(static_cast<const char*>(b), lb));
}

}  // namespace

void registerJetFunctions(sqlite3* db) {
    struct Fn {
        const char* name;
        int args;
        void (*fn)(sqlite3_context*, int, sqlite3_value**);
    };
    static const Fn fns[] = {
        {"DateValue", 1, fnDateValue},
        {"CDate", 1, fnDateValue},
        {"Year", 1, fnDatePart<0>},
        {"Month", 1, fnDatePart<1>},
        {"Day", 1, fnDatePart<2>},
        {"Weekday", 1, fnWeekday},
        {"Val", 1, fnVal},
        {"IIf", 3, fnIIf},
        {"Format", 1, fnFormat},
        {"Format", 2, fnFormat},
        {"JetLeft", 2, fnLeft},
        {"JetRight", 2, fnRight},
        {"Mid", 2, fnMid},
        {"Mid", 3, fnMid},
        {"Trim", 1, fnTrim<0>},
        {"LTrim", 1, fnTrim<1>},
        {"RTrim", 1, fnTrim<2>},
        {"UCase", 1, fnCase<true>},
        {"LCase", 1, fnCase<false>},
        {"Len", 1, fnLen},
        {"like", 2, fnLike},
    };
    for (const Fn& f : fns)
        sqlite3_create_function_v2(db, f.name, f.args, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                   f.fn, nullptr, nullptr, nullptr);
    sqlite3_create_collation_v2(db, "NOCASE", SQLITE_UTF8, nullptr, collateNoCase, nullptr);
}

}  // namespace data
