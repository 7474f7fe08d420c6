#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <filesystem>
#include <vector>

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

// File name of the database described by a schema: "<Name>.mdb".
QString databaseFileName(const QString& schemaName);

}  // namespace data
