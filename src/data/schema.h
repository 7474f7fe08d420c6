#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3;

namespace data {

class Database;

// The schema files (resources/schema/<Name>.sql) are compiled into the
// program; each describes one database file <Name>.mdb.
QStringList schemaNames();
// The text of a schema file; empty when there is none by that name.
QString schemaText(const QString& name);

// Writes a new database file from a schema text. The file is built beside the
// target and renamed over it, so a failure leaves no half-made database.
void createDatabase(const std::filesystem::path& target, const QString& schemaSql);
// The same from a compiled-in schema file by name ("DorviLavoro").
void createFromSchema(const QString& name, const std::filesystem::path& target);

// Brings a database made from an earlier version of a schema up to it: creates
// the tables, indexes, views and triggers it lacks (a new table receives the
// rows the schema seeds it with), adds the columns an existing table lacks and
// recreates the views whose definition changed, then runs the schema's UPDATE
// statements (they bring rows stored before a trigger of the schema to what it
// keeps; on a new file they find no row). Nothing is ever dropped from a
// table and no row is removed. The schema's stamp is kept in the file, so a
// database already up to date costs one read. Runs in one transaction; a
// failure leaves the file as it was. Returns true when something changed.
bool upgradeDatabase(Database& db, const QString& schemaSql);
// The same from a compiled-in schema file by name ("DorviLavoro").
bool upgradeFromSchema(Database& db, const QString& name);

// The column definition an upgrade appends (ALTER TABLE ... ADD COLUMN) for
// a column of a table of the database reference: its declared type, its
// collation, and NOT NULL only where a default makes it possible on rows
// already stored.
QString appendedDefinition(Database& reference, const QString& table, const QString& column);

// The stamp a database made from this schema text carries (user_version).
int schemaStamp(const QString& schemaSql);

// An object of a database's schema: a row of its sqlite_master.
struct SchemaObject {
    QString type;  // table, index, view, trigger
    QString name;
    QString table;
    QString sql;
    std::uint32_t root = 0;  // its first page, where it has pages
};

// The tables, indexes, views and triggers of a database that have a
// definition of their own (not the engine's), in the order they were made.
std::vector<SchemaObject> schemaObjects(Database& db);

// A table's text cut where the engine reads it: up to the column list's "(",
// each column definition and table constraint as written between its commas,
// and from the list's ")" on.
struct TableText {
    QString head;
    QStringList parts;
    QString tail;
    std::vector<bool> constraints;  // of each part: whether it is a table constraint
};

// One of the program's own tables as a file made from its schema stores its
// definition, and the definition an upgrade appends for each of its columns.
struct ProgramTable {
    QString name;
    QByteArray nameBytes;  // name in UTF-8
    QString sql;
    QByteArray sqlBytes;     // sql in UTF-8, as the file's schema row holds it
    QStringList columns;     // in the program's order
    QStringList appendedAs;  // of each column: the text an upgrade appends for it
    // Of each column: its definition as the program writes it, trimmed.
    QStringList definitions;
    std::optional<TableText> text;  // sql cut where the engine reads it
};

// The tables of a compiled-in schema ("DorviLavoro"), read once per process
// from the schema's text alone.
const std::vector<ProgramTable>& programTables(const QString& schemaName);

// The name and text of each table of a compiled-in schema as a file made
// from it stores them, read from the schema's text alone.
std::vector<std::pair<QString, QString>> programTableTexts(const QString& schemaName);

// Whether the text that names a column shares with another name what a
// damage of one could have left of the other: two characters of a name in
// a row (one, of a name of one), or, of names of one length, a character in
// the same place; the ASCII letters folded as the engine folds names, blanks
// and quotes left out. A column whose name shares nothing with a missing
// column's was never that column, whatever its type.
bool namesShare(QStringView a, QStringView b);

// Whether a column definition of a file's text of one of the program's
// tables (as written between its commas, trimmed) may be the table's column
// k under a damaged name: written as the program writes the column where it
// stands in its place (inPlace: past the program's columns that the text
// gives in the program's order), or as the upgrade appends it wherever it
// stands, but for one character changed, added or taken away, or for what
// names it, changed into a text that shares something with the column's
// name (see namesShare). The one rule by which the opening and the repair
// alike tell a program's column under a damaged name from a column of the
// user's.
bool mayBeUnderDamagedName(const QString& part, const ProgramTable& table, qsizetype k,
                           bool inPlace);

// The column definitions of a table's text, as written between its commas
// and trimmed, in its order, table constraints left out; nothing where the
// engine would find no column list.
QStringList columnDefinitions(const QString& sql);

// The name a column definition gives, unquoted; empty where it gives none.
QString columnName(const QString& definition);

// Whether a file's text of one of the program's tables reads as the program
// wrote it: the program's text itself; or the program's columns, each defined
// as the program defines it, in its order, some perhaps missing (a file the
// upgrade has yet to bring up), then columns as the upgrade appends them and
// columns of the user's own, each written otherwise than every column of the
// program's the text lacks (one written as a missing column, in its place or
// as the upgrade appends it, may be that column under a damaged name where
// the names share something); and,
// where mostStored tells the most values a record of the table holds (asked
// only of a text that reads otherwise), naming every one: no file, however
// old, holds a record longer than its text. Any other text is damage: its
// names and places tell nothing sure of which stored value is which column.
bool readsAsWritten(const QString& sql, const ProgramTable& table,
                    const std::function<std::optional<std::size_t>()>& mostStored = {});

// The program's columns a file's text of one of its tables gives as the
// upgrade appends them.
QStringList appendedColumns(const QString& sql, const ProgramTable& table);

struct StoredText;
class BtreeReader;

// Judges a file's schema rows, one at a time as they are read, against the
// tables of a compiled-in schema: each row of a table whose name is one of
// the program's is compared whole with the program's text, and only a text
// that differs is kept, to be read further.
class DefinitionCheck {
public:
    explicit DefinitionCheck(const QString& schemaName);
    // Whether rows of the kind are judged at all: those of tables.
    static bool judgesKind(std::string_view type) { return type == "table"; }
    // One row of the file's schema: its kind, name, first page and definition.
    // Where the rows are handed as the engine of reading reads them, the
    // first leaf of a differing text's tree is read at once, under the same
    // shared lock: the records judged are those of the schema judged.
    void row(std::string_view type, std::string_view name, std::uint32_t root, std::string_view sql,
             sqlite3* reading = nullptr);
    // The program's tables whose text among the rows given does not read as
    // the program wrote it, or names fewer columns than a record of the
    // first leaf of its tree in db's file holds (read only for a text that
    // differs from the program's and reads, where not read with its row).
    QStringList damaged(Database& db) const;

private:
    struct Differing {
        QByteArray name;  // the program's
        QString sql;      // the file's
        std::uint32_t root;
        // The most values a record of the first leaf holds, where read with
        // the row (nothing inside where the leaf holds no record).
        std::optional<std::optional<std::size_t>> mostStored;
    };
    QString schemaName_;
    const std::vector<StoredText>* texts_;
    std::vector<Differing> differing_;
    std::shared_ptr<BtreeReader> pages_;  // the file's, while its engine reads the rows
    bool pagesTried_ = false;
};

// The program's tables of the schema whose text in db does not read as the
// program wrote it: a DefinitionCheck of every row of the file's schema.
QStringList damagedDefinitions(Database& db, const QString& schemaName);

// File name of the database described by a schema: "<Name>.mdb".
QString databaseFileName(const QString& schemaName);

}  // namespace data
