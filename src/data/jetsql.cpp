/*
 * Lets query text in the Jet dialect run on SQLite. translateJetSql rewrites the tokens
 * tokenizeSql finds in one pass, copying blanks, comments and untouched tokens as written. It
 * turns & into ||, date literals between # into quoted ISO dates, True, False and Mod into -1, 0
 * and %, and calls of Left and Right into JetLeft and JetRight. registerJetFunctions installs
 * those functions and others on a connection, which needs them before translated text is prepared.
 * Like patterns are compiled into one-character elements and matched with a single point of return
 * at the last *.
 */
#include "data/jetsql.h"

#include <sqlite3.h>

#include <QDate>
#include <QRegularExpression>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/regional.h"
#include "data/sqllexer.h"

namespace data {

namespace {

// #m/d/yyyy#, #yyyy-mm-dd# (optionally with a time) as Jet wrote date literals.
QString dateLiteral(const QString& body) {
    const QString t = body.trimmed();
    // ISO text is tried first; either form gives isoDate's text of the date between single quotes.
    if (auto iso = fromIsoDate(t)) return QLatin1Char('\'') + isoDate(*iso) + QLatin1Char('\'');
    // Month, day, then a year of two to four digits; a trailing time is accepted and dropped.
    static const QRegularExpression us(
        QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{2,4})(?:\\s+\\d{1,2}:\\d{2}(?::\\d{2})?)?$"));
    const auto m = us.match(t);
    if (m.hasMatch()) {
        int y = m.captured(3).toInt();
        // Two-digit years turn at 30: 29 is 2029 and 30 is 1930; three or four digits are kept as
        // written.
        if (m.captured(3).size() == 2) y = y < 30 ? 2000 + y : 1900 + y;
        const QDate d(y, m.captured(1).toInt(), m.captured(2).toInt());
        // QDate rejects a day such as 2/30/2024, which then gives nothing and leaves the # as
        // written.
        if (d.isValid()) return QLatin1Char('\'') + isoDate(d) + QLatin1Char('\'');
    }
    return {};
}

}  // namespace

QString translateJetSql(const QString& sql) {
    const std::vector<SqlToken> tokens = tokenizeSql(sql);
    QString out;
    out.reserve(sql.size() + 16);
    qsizetype copied = 0;  // the text before this position is in out
    for (size_t k = 0; k < tokens.size(); ++k) {
        const SqlToken& t = tokens[k];
        // The tokens inside a date literal already written, and its closing #, begin before copied
        // and are passed over.
        if (t.begin < copied) continue;  // inside a date literal already written
        // Blanks and comments between tokens stay as written.
        out += QStringView(sql).mid(copied, t.begin - copied);
        copied = t.end;
        const QStringView text = QStringView(sql).mid(t.begin, t.end - t.begin);
        if (t.type == SqlToken::Symbol && text == QLatin1String("&")) {
            out += QStringLiteral("||");
        } else if (t.type == SqlToken::Symbol && text == QLatin1String("#")) {
            // The literal ends at the next #, whatever tokens lie between; with none, close is -1
            // and the # is copied unchanged.
            const qsizetype close = sql.indexOf(QLatin1Char('#'), t.begin + 1);
            const QString literal = close > t.begin
                                        ? dateLiteral(sql.mid(t.begin + 1, close - t.begin - 1))
                                        : QString();
            out += literal.isEmpty() ? text.toString() : literal;
            if (!literal.isEmpty()) copied = close + 1;
        } else if (t.type == SqlToken::Word) {
            // A word touching a dot is part of a qualified name, so T.Mod or Left.x keeps its
            // text; only the adjacent characters are looked at.
            const bool qualified = (t.begin > 0 && sql.at(t.begin - 1) == QLatin1Char('.')) ||
                                   (t.end < sql.size() && sql.at(t.end) == QLatin1Char('.'));
            // A word followed by ( is a call: Left(Name, 3) becomes JetLeft(Name, 3) while LEFT
            // JOIN stays.
            const bool call =
                k + 1 < tokens.size() && tokenText(sql, tokens[k + 1]) == QLatin1String("(");
            if (qualified)
                out += text;
            else if (isWord(sql, t, "true"))
                out += QStringLiteral("-1");
            else if (isWord(sql, t, "false"))
                out += QStringLiteral("0");
            else if (isWord(sql, t, "mod"))
                out += QStringLiteral("%");
            else if (call && (isWord(sql, t, "left") || isWord(sql, t, "right")))
                out += QStringLiteral("Jet") + text.toString();  // LEFT and RIGHT are join keywords
            else
                out += text;
        } else {
            out += text;
        }
    }
    out += QStringView(sql).mid(copied);
    return out;
}

int compareNoCase(const QString& a, const QString& b) {
    // Both sides are case folded, then compared by code unit: "Abc" and "aBC" give 0.
    return QString::compare(a.toCaseFolded(), b.toCaseFolded(), Qt::CaseSensitive);
}

namespace {

// One element of a Like pattern; each but * stands for exactly one character.
struct LikeElement {
    enum Kind { Star, Any, Digit, Class, Char } kind;
    QChar c;      // Char
    QString set;  // Class: its characters and ranges (a-z)
    bool negate = false;
};

// The elements of a pattern; nothing when a class is not closed (such a
// pattern matches nothing).
std::optional<std::vector<LikeElement>> compileLike(const QString& p) {
    std::vector<LikeElement> out;
    for (qsizetype i = 0; i < p.size(); ++i) {
        const QChar pc = p.at(i);
        if (pc == QLatin1Char('*')) {
            // Runs of * collapse into one: a**b compiles to a, *, b.
            if (out.empty() || out.back().kind != LikeElement::Star)
                out.push_back({LikeElement::Star, {}, {}});
        } else if (pc == QLatin1Char('?')) {
            out.push_back({LikeElement::Any, {}, {}});
        } else if (pc == QLatin1Char('#')) {
            out.push_back({LikeElement::Digit, {}, {}});
        } else if (pc == QLatin1Char('[')) {
            // A class ends at the first ] after [, so ] cannot be a member; [!a-c] is negated with
            // set a-c, and [] has an empty set that matches no character.
            const qsizetype close = p.indexOf(QLatin1Char(']'), i + 1);
            if (close < 0) return std::nullopt;
            LikeElement e{LikeElement::Class, {}, p.mid(i + 1, close - i - 1)};
            if (e.set.startsWith(QLatin1Char('!'))) e.negate = true, e.set.remove(0, 1);
            out.push_back(std::move(e));
            i = close;
        } else {
            out.push_back({LikeElement::Char, pc, {}});
        }
    }
    return out;
}

bool matchesOne(const LikeElement& e, QChar tc) {
    switch (e.kind) {
        case LikeElement::Any:
            return true;
        case LikeElement::Digit:
            return tc.isDigit();
        case LikeElement::Char:
            return e.c == tc;
        case LikeElement::Class: {
            bool hit = false;
            const QString& set = e.set;
            for (qsizetype k = 0; k < set.size(); ++k) {
                // A member followed by - and one more character is a range compared by code unit,
                // a-z taking q; a - with nothing after it, as in ab-, is itself a member.
                if (k + 2 < set.size() && set.at(k + 1) == QLatin1Char('-')) {
                    if (tc >= set.at(k) && tc <= set.at(k + 2)) hit = true;
                    k += 2;
                } else if (set.at(k) == tc) {
                    hit = true;
                }
            }
            return hit != e.negate;
        }
        case LikeElement::Star:
            break;
    }
    return false;
}

// Every element but * takes one character, so a mismatch only ever resumes
// after the last *, one character further on: time linear in the text times
// the pattern, whatever the pattern.
bool likeMatch(const QString& pattern, const QString& t) {
    const std::optional<std::vector<LikeElement>> compiled = compileLike(pattern);
    // An unclosed class matches no text, not even the empty one.
    if (!compiled) return false;
    const std::vector<LikeElement>& e = *compiled;
    constexpr size_t none = size_t(-1);
    size_t pi = 0;
    size_t star = none;
    qsizetype ti = 0;
    qsizetype resume = 0;
    while (ti < t.size()) {
        // A * records where it stands and where the text was, matching nothing at first.
        if (pi < e.size() && e[pi].kind == LikeElement::Star) {
            star = pi++;
            resume = ti;
        } else if (pi < e.size() && matchesOne(e[pi], t.at(ti))) {
            ++pi, ++ti;
        } else if (star != none) {
            // A mismatch after a * goes back to just past it and gives the * one more character:
            // for a*b on axb, x fails against b, and the retry from text 2 matches b.
            pi = star + 1;
            ti = ++resume;
        } else {
            return false;
        }
    }
    while (pi < e.size() && e[pi].kind == LikeElement::Star) ++pi;
    return pi == e.size();
}

}  // namespace

bool jetLike(const QString& pattern, const QString& text) {
    const QString p = pattern.toCaseFolded();
    const QString t = text.toCaseFolded();
    // Classes keep their letters as typed when they hold ranges like [a-zA-Z].
    if (pattern.contains(QLatin1Char('['))) return likeMatch(pattern, text) || likeMatch(p, t);
    return likeMatch(p, t);
}

QString jetLikePrefix(const QString& prefix) {
    QString pattern;
    pattern.reserve(prefix.size() + 1);
    for (const QChar c : prefix) {
        // Each wildcard character becomes a one-member class that matches only itself: prefix A#1
        // gives A[#]1*.
        if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('#') ||
            c == QLatin1Char('['))
            pattern += QLatin1Char('[') + c + QLatin1Char(']');
        else
            pattern += c;
    }
    return pattern + QLatin1Char('*');
}

double vbVal(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return vbValUtf8(std::string_view(utf8.constData(), size_t(utf8.size())));
}

double vbValUtf8(std::string_view text) {
    // Digits alone, as stored hours and numbers mostly are, read in place:
    // fifteen digits or fewer are a whole number that a double holds exactly.
    if (!text.empty() && text.size() <= 15) {
        std::int64_t whole = 0;
        size_t i = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
            whole = whole * 10 + (text[i] - '0');
        if (i == text.size()) return double(whole);
    }
    std::string digits;
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    // One leading sign is taken; blanks after it are skipped by the loop, so "- 1 2" gives -12.
    if (i < n && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    bool point = false;
    for (; i < n; ++i) {
        const char c = text[i];
        if (c == ' ' || c == '\t') continue;  // Val skips blanks inside
        if (c >= '0' && c <= '9') {
            digits += c;
        } else if (c == '.' && !point) {
            point = true;
            digits += c;
        } else {
            // The first other character ends the number: 12abc gives 12, 1.2.3 gives 1.2 and 1e5
            // gives 1.
            break;
        }
    }
    double v = 0;
    const char* end = digits.data() + digits.size();
    const auto r = std::from_chars(digits.data(), end, v);
    if (r.ec == std::errc::result_out_of_range) {
        // A number beyond the range of doubles stays infinite, so that no
        // whole-number conversion takes it for 0; one too small is 0.
        const bool large = digits.find_first_of("123456789") < digits.find('.');
        v = large ? HUGE_VAL : 0.0;
    } else if (r.ec != std::errc() || r.ptr != end) {
        // No digits at all, as with "" or ".", end here with 0.
        return 0.0;
    }
    return negative ? -v : v;
}

namespace {

QString argText(sqlite3_value* v) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    // SQL NULL gives an empty string; the byte count is asked after the text, so it counts the
    // UTF-8 bytes.
    return p ? QString::fromUtf8(p, sqlite3_value_bytes(v)) : QString();
}

void resultText(sqlite3_context* ctx, const QString& s) {
    const QByteArray u = s.toUtf8();
    sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

void resultNumber(sqlite3_context* ctx, double v) {
    // Whole values below 9e15 in magnitude are given as integers, so Val("42") is 42 and not 42.0;
    // 9e15 lies below 2^53, where every whole double converts exactly.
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
    // Text that is no date raises an SQL error rather than giving NULL.
    if (!d) return sqlite3_result_error(ctx, "Data type mismatch in criteria expression", -1);
    resultText(ctx, isoDate(*d));
}

template <int Field>
void fnDatePart(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    const auto d = argDate(argv[0]);
    if (!d) return sqlite3_result_error(ctx, "Data type mismatch in criteria expression", -1);
    sqlite3_result_int(ctx, Field == 0 ? d->year() : Field == 1 ? d->month() : d->day());
}

void fnWeekday(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    const auto d = argDate(argv[0]);
    if (!d) return sqlite3_result_error(ctx, "Data type mismatch in criteria expression", -1);
    // QDate numbers Monday 1 to Sunday 7; % 7 + 1 makes Sunday 1, Monday 2 and Saturday 7.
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
    // NULL counts as false; text is read as a number, so '0' and 'abc' are false and '2' is true.
    // SQLite has evaluated both branches before the call.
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
    // Any other format holding d or a lowercase y is a date format for QDate::toString, which
    // reads the month as M: dd/mm/yyyy becomes dd/MM/yyyy.
    if (f.contains(QLatin1Char('d'), Qt::CaseInsensitive) || f.contains(QLatin1Char('y'))) {
        const auto d = parseShortDate(argText(value));
        if (!d) return argText(value);
        QString qf = f;
        qf.replace(QLatin1Char('m'), QLatin1Char('M'));
        return d->toString(qf);
    }
    // Numeric type applies numeric affinity, so text such as '12.5' counts as a number; an empty
    // format, as from the one-argument Format, gives the value's text.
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
    // Mid counts from 1 and treats a start below 1 as 1: Mid('abcdef', 2, 3) is 'bcd'.
    const int start = std::max(1, sqlite3_value_int(argv[1]));
    const QString s = argText(argv[0]);
    resultText(ctx, argc > 2 ? s.mid(start - 1, std::max(0, sqlite3_value_int(argv[2])))
                             : s.mid(start - 1));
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
    // argv[0] is the pattern and argv[1] the text; NULL in either gives NULL.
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
    // Format and Mid appear twice with different argument counts, one C function reading argc for
    // both; like with two arguments replaces SQLite's LIKE operator on the connection, so LIKE
    // takes *, ?, # and classes.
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
        {"UCase", 1, fnCase<true>},
        {"LCase", 1, fnCase<false>},
        {"Len", 1, fnLen},
        {"like", 2, fnLike},
    };
    for (const Fn& f : fns)
        sqlite3_create_function_v2(db, f.name, f.args, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                   f.fn, nullptr, nullptr, nullptr);
    // This NOCASE replaces the built-in collation of that name on the connection.
    sqlite3_create_collation_v2(db, "NOCASE", SQLITE_UTF8, nullptr, collateNoCase, nullptr);
}

}  // namespace data
