#pragma once

#include <QString>
#include <vector>

namespace data {

// One token of an SQL text, as both the Jet translation and the recordset
// read statements: blanks and comments (-- to the end of the line, /* */)
// fall between tokens; quoted texts, quoted names ("", [], ``), words,
// numbers, parameters (?, :name, @name, $name) and single symbols are tokens.
struct SqlToken {
    enum Type { Word, Ident, String, Number, Param, Symbol } type;
    qsizetype begin;
    qsizetype end;
    int depth;  // parenthesis depth the token stands at
};

std::vector<SqlToken> tokenizeSql(const QString& sql);

inline QString tokenText(const QString& sql, const SqlToken& t) {
    return sql.mid(t.begin, t.end - t.begin);
}

// True when the token is the word, in any letter case.
bool isWord(const QString& sql, const SqlToken& t, const char* word);

}  // namespace data
