#pragma once

#include <QString>
#include <string_view>

struct sqlite3;

namespace data {

// Turns the Jet spellings our queries are written in into SQLite:
// #date# literals become ISO text, True/False become -1/0, & joins texts
// (||) and Mod is the remainder (%). String literals are left untouched;
// Like keeps its Jet wildcards, which the registered like() understands.
QString translateJetSql(const QString& sql);

// Jet's Like: * any run, ? one character, # one digit, [abc] [!abc] [a-z]
// classes; case-insensitive, accented letters included.
bool jetLike(const QString& pattern, const QString& text);

// A Like pattern for the texts that begin with prefix: the prefix's own
// wildcard characters (* ? # [) stand for themselves.
QString jetLikePrefix(const QString& prefix);

// VB's Val: the leading number of a text ("" and non-numbers give 0; a
// number beyond the range of doubles gives infinity).
double vbVal(const QString& text);
double vbValUtf8(std::string_view text);

// Registers the SQL functions (DateValue, Year, Month, Day, Val, IIf, Format,
// Left, Right, Mid, UCase, LCase, Len, Like) and the case-insensitive NOCASE
// collation on a connection. Trim, LTrim and RTrim are the engine's own trim,
// ltrim and rtrim (SQL names are case-insensitive), which drop only spaces, as
// Jet's do; registering them again would shadow the built-ins on every
// connection of the program, in the partial indexes that call them too.
void registerJetFunctions(sqlite3* db);

// Case- and accent-folding comparison used by the NOCASE collation.
int compareNoCase(const QString& a, const QString& b);

}  // namespace data
