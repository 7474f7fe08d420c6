#pragma once

// What a damaged file still says of its schema, and how the values of its
// stored rows go into the tables of the file a repair builds.

#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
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
// their own, "sqlite_autoindex_<table>_<n>"). A schema row's kind and name
// are damaged data too: where the row's name and its definition's disagree,
// the object is the one the definition names, but where only the row's is
// the name of one of the program's objects. Where the schema's tree lost
// pages, the rows of the program's objects it no longer reaches are sought
// on the parts of its tree that damage cut off (pages no tree the file names
// reaches, none of them a copy of a row the tree holds): each a row of the
// object's kind whose text makes that kind of object of that name. Surveys
// the reader's pages then.
struct DamagedSchema {
    std::vector<SchemaObject> objects;
    std::vector<SchemaObject> keyIndexes;
    // The schema's tree lost pages or reaches another table's: definitions
    // of the user's objects may be lost with them.
    bool pagesLost = false;
    // The roots of the parts of the schema's tree that damage cut off.
    std::vector<std::uint32_t> cutOff;
};
DamagedSchema damagedSchema(BtreeReader& reader, const std::vector<SchemaObject>& program);

// The program's schema for a file, by the file's name ("DorviLavoro.mdb").
QString templateOf(const std::filesystem::path& file);

// How a column stores what is written into it, by its declared type.
enum class Affinity : std::uint8_t { Blob, Text, Numeric };

// A table's columns as a definition gives them.
struct ColumnList {
    QStringList names;
    std::vector<Affinity> affinities;
    // Whether the engine's storage of its records follows the type rules
    // affinities tell: not so in a STRICT table, one with generated columns
    // or one without row ids.
    bool modelled = true;
    QStringList generated;  // the columns whose values the engine computes
};

// The columns of a table as the database defs defines it; nothing when it
// defines no such table.
std::optional<ColumnList> columnsOf(Database& defs, const QString& table);

// The columns of a table as a damaged file's text defines it, made in
// scratch; nothing when the text defines no such table.
std::optional<ColumnList> columnsDefinedBy(Database& scratch, const QString& createSql,
                                           const QString& table);

// How the values of a stored row go into a table of the new file: by the name
// of the column that stored them, as the damaged file defines the table, into
// the column of that name as the new file defines it. A column of a name the
// program never used is the user's (whether a column is the program's under
// a damaged name is told of the file's text by mayBeUnderDamagedName, and a
// text in which it may be does not read: see layoutOfDamaged); values past
// the columns the text gives go into the program's columns of those places
// that the text does not name. A column the new file lacks keeps its values
// in the safety copy only; one the damaged file lacks takes its default.
struct TableLayout {
    QStringList columns;  // in the new file's order
    int rowidAlias = -1;  // the column that is the row id, if any
    // The value of each column a stored row may lack (a column added after
    // the row was written, or one the damaged file lacks), as the engine
    // reads it: the column's default.
    std::vector<StoredValue> defaults;
    std::vector<std::string> defaultBytes;
    // The stored columns as they are read: the damaged file's, then the
    // program's past them.
    std::vector<Affinity> stored;
    // The stored columns as the damaged file's text defines the table (none
    // when it does not read), and as the program does, in the new file's
    // order.
    std::vector<Affinity> file;
    bool fileReads = true;
    std::vector<Affinity> program;
    bool modelled = true;       // the engine's storage follows the type rules (ColumnList)
    std::vector<int> from;      // of each column: the stored column it takes, or -1
    std::size_t fileWidth = 0;  // the columns the damaged file's text gives
    QStringList dropped;        // stored columns the new file lacks
    QStringList restored;       // columns the damaged file lacks
    // Columns that take the values the damaged file's text stored under
    // another name, each with that name.
    std::vector<std::pair<QString, QString>> renamed;

    // The stored value of column c of a row of values, or its default.
    const StoredValue& valueOf(const std::vector<StoredValue>& values, std::size_t c) const {
        const int s = from[c];
        return s >= 0 && std::size_t(s) < values.size() ? values[std::size_t(s)] : defaults[c];
    }
};

// The layout of a table that the database defs defines, whose rows were
// stored by the columns storedAs (the defs' own when not given); fileReads
// false when the damaged file's text of the table does not read.
TableLayout layoutOf(Database& defs, const QString& table,
                     const std::optional<ColumnList>& storedAs = std::nullopt,
                     bool fileReads = true);

// The layout of one of the program's tables (written) whose damaged file's
// text sql does not read as the program wrote it (see readsAsWritten), text
// being that text's columns where the engine still reads them. Its names and
// places are no evidence of which stored value is which column: the values
// are taken in the program's order, but for the columns the text shows as an
// upgrade appends them, taken after the others in the text's order. A column
// the text places otherwise than that order is settled only where the
// table's own indexes in the file hold it (indexed); it has, like a column
// of the program's the text does not name where the text's names stand in
// another order, no evidence of its place: it takes no value and is given in
// unsettled. A column that takes values the text names otherwise, and that
// the indexes do not settle, is given in renamed with the text's name; but
// where the text's column is, by mayBeUnderDamagedName, the user's, the
// program's takes no value (restored) and the user's is dropped, and where
// that rule sees the program's column in another of the text's columns, it
// is unsettled. The program's types are the storage evidence, with the
// text's columns past the program's as columns of no type.
TableLayout layoutOfDamaged(Database& defs, const QString& table,
                            const std::optional<ColumnList>& text, const QString& sql,
                            const ProgramTable& written, const QStringList& indexed,
                            QStringList& unsettled);

// The name of the program's schema for a file ("DorviLavoro"); empty when
// the program has none by the file's name.
QString schemaNameOf(const std::filesystem::path& file);

// What the storage rules say of a stored record read for a table of layout:
// whether the program's definition of the table or the damaged file's could
// have stored it. A definition could not where the record has more values
// than it has columns, or a value the column's declared type would have
// converted when it was stored (a number in a text column, a text that reads
// as a number in a numeric one). encoding is the file's text encoding.
Storage storageOf(const TableLayout& layout, const std::vector<StoredValue>& values, int encoding);

// Whether the record fits the table as another table's record that cannot
// be its own table's is asked to: a definition of the table could have
// stored it with a value for each of its columns, as a row written under
// that definition holds; where the engine's storage of the table cannot be
// modelled, it holds a value for each column the file's text stores.
bool fitsWhole(const TableLayout& layout, const std::vector<StoredValue>& values, int encoding);

// Whether the record holds the program's columns of the table followed by
// more values, as a row of the table holds them once a user has added
// columns: the program's definition could have stored its first values.
bool fitsWithMore(const TableLayout& layout, const std::vector<StoredValue>& values, int encoding);

// Whether a record is a schema row that defines an object: five values
// (kind, name, table, first page, definition) whose definition makes an
// object of the kind the row names, or an index the engine made for a key.
// No table of the program's holds such records.
bool definesAnObject(const std::vector<StoredValue>& values, int encoding);

// Whether neither definition of the table could have stored the record.
inline bool cannotBeStoredIn(const TableLayout& layout, const std::vector<StoredValue>& values,
                             int encoding) {
    return storageOf(layout, values, encoding) == Storage::FitsNeither;
}

}  // namespace repairing
}  // namespace data
