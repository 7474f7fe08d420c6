#pragma once

// What a damaged file still says of its schema, and how the values of its
// stored rows go into the tables of the file a repair builds.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "data/btreereader.h"
#include "data/schema.h"

namespace data {

class Database;

namespace repairing {

QString pathText(const std::filesystem::path& p);
QString quotedName(QString name);

// Makes in db the one object a damaged file's schema text defines: a single
// CREATE statement, never more (a damaged or forged text may hold others,
// which could attach or change any file). Throws DbError otherwise.
void makeFromDamagedText(Database& db, const QString& sql);

// The text of a stored value in the file's text encoding (1 UTF-8, 2
// UTF-16le, 3 UTF-16be); empty for any other value.
QString textOf(const StoredValue& v, int encoding);

// The schema the damaged file still holds, read from its pages: the objects
// it defines and the indexes the engine made for their keys (no text of
// their own, "sqlite_autoindex_<table>_<n>").
struct DamagedSchema {
    std::vector<SchemaObject> objects;
    std::vector<SchemaObject> keyIndexes;
};
DamagedSchema damagedSchema(BtreeReader& reader);

// The program's schema for a file, by the file's name ("DorviLavoro.mdb").
QString templateOf(const std::filesystem::path& file);

// How a column stores what is written into it, by its declared type.
enum class Affinity : std::uint8_t { Blob, Text, Numeric };

// A table's columns as a definition gives them.
struct ColumnList {
    QStringList names;
    std::vector<Affinity> affinities;
};

// The columns of a table as the database defs defines it; nothing when it
// defines no such table.
std::optional<ColumnList> columnsOf(Database& defs, const QString& table);

// The columns of a table as a damaged file's text defines it, made in
// scratch; nothing when the text defines no such table.
std::optional<ColumnList> columnsDefinedBy(Database& scratch, const QString& createSql,
                                           const QString& table);

// How the values of a stored row go into a table of the new file: by the
// name of the column that stored them, as the damaged file defines the
// table, into the column of that name as the new file defines it. A column
// the new file lacks keeps its values in the safety copy only; one the
// damaged file lacks takes its default.
struct TableLayout {
    QStringList columns;  // in the new file's order
    int rowidAlias = -1;  // the column that is the row id, if any
    // The value of each column a stored row may lack (a column added after
    // the row was written, or one the damaged file lacks), as the engine
    // reads it: the column's default.
    std::vector<StoredValue> defaults;
    std::vector<std::string> defaultBytes;
    // The stored columns, as the damaged file defines the table.
    std::vector<Affinity> stored;
    std::vector<int> from;  // of each column: the stored column it takes, or -1
    QStringList dropped;    // stored columns the new file lacks
    QStringList restored;   // columns the damaged file lacks

    // The stored value of column c of a row of values, or its default.
    const StoredValue& valueOf(const std::vector<StoredValue>& values, std::size_t c) const {
        const int s = from[c];
        return s >= 0 && std::size_t(s) < values.size() ? values[std::size_t(s)] : defaults[c];
    }
};

// The layout of a table that the database defs defines, whose rows were
// stored by the columns storedAs (the defs' own when not given).
TableLayout layoutOf(Database& defs, const QString& table,
                     const std::optional<ColumnList>& storedAs = std::nullopt);

// Whether a stored record cannot have been written into a table of layout:
// it has more values than the table had columns, or a value the column's
// declared type would have converted when it was stored (a number in a text
// column, a text that reads as a number in a numeric one). encoding is the
// file's text encoding.
bool cannotBeStoredIn(const TableLayout& layout, const std::vector<StoredValue>& values,
                      int encoding);

}  // namespace repairing
}  // namespace data
