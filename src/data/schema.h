#pragma once

#include <QString>
#include <QStringList>
#include <filesystem>

namespace data {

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

// File name of the database described by a schema: "<Name>.mdb".
QString databaseFileName(const QString& schemaName);

}  // namespace data
