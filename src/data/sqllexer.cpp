/*
 * Cuts SQL text into tokens (words, numbers, quoted strings and identifiers, parameters and
 * one-character symbols), each with its begin and end offsets in the text and its parenthesis
 * depth; blanks and comments yield no token. isWord then matches a word token against a keyword,
 * ignoring case.
 */
#include "data/sqllexer.h"

#include <algorithm>

namespace data {

// Depth counts the open parentheses around a token. A "(" carries the depth outside it, and a ")"
// lowers the depth before it is stored, so both parentheses of a pair carry the same depth: in
// "f(a)", f, ( and ) are at 0 and a is at 1. An unmatched ")" leaves the depth at zero.
std::vector<SqlToken> tokenizeSql(const QString& sql) {
    std::vector<SqlToken> out;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    int depth = 0;
    auto isWordChar = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    while (i < n) {
        const QChar c = sql.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            while (i < n && sql.at(i) != QLatin1Char('\n')) ++i;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const qsizetype e = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = e < 0 ? n : e + 2;
            continue;
        }
        const qsizetype start = i;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[') ||
            c == QLatin1Char('`')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            ++i;
            while (i < n) {
                if (sql.at(i) == close) {
                    // A doubled closing quote stands for one quote inside the token; brackets have
                    // no such escape.
                    if (close != QLatin1Char(']') && i + 1 < n && sql.at(i + 1) == close) {
                        i += 2;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            // An unclosed quote ends the token at the end of the text.
            i = std::min(i + 1, n);
            out.push_back(
                {c == QLatin1Char('\'') ? SqlToken::String : SqlToken::Ident, start, i, depth});
            continue;
        }
        if (c.isLetter() || c == QLatin1Char('_')) {
            while (i < n && isWordChar(sql.at(i))) ++i;
            out.push_back({SqlToken::Word, start, i, depth});
            continue;
        }
        if (c.isDigit()) {
            while (i < n && (isWordChar(sql.at(i)) || sql.at(i) == QLatin1Char('.'))) ++i;
            out.push_back({SqlToken::Number, start, i, depth});
            continue;
        }
        if (c == QLatin1Char('?') || c == QLatin1Char(':') || c == QLatin1Char('@') ||
            c == QLatin1Char('$')) {
            ++i;
            while (i < n && isWordChar(sql.at(i))) ++i;
            // A lone ":", "@" or "$" is no parameter and falls through to become a one-character
            // Symbol.
            if (c == QLatin1Char('?') || i > start + 1) {
                out.push_back({SqlToken::Param, start, i, depth});
                continue;
            }
        }
        if (c == QLatin1Char('(')) {
            out.push_back({SqlToken::Symbol, start, start + 1, depth});
            ++depth;
            i = start + 1;
            continue;
        }
        if (c == QLatin1Char(')')) {
            depth = std::max(0, depth - 1);
            out.push_back({SqlToken::Symbol, start, start + 1, depth});
            i = start + 1;
            continue;
        }
        out.push_back({SqlToken::Symbol, start, start + 1, depth});
        i = start + 1;
    }
    return out;
}

bool isWord(const QString& sql, const SqlToken& t, const char* word) {
    // Only a Word token matches, so a quoted "select" never does.
    return t.type == SqlToken::Word &&
           QStringView(sql)
                   .mid(t.begin, t.end - t.begin)
                   .compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

}  // namespace data
