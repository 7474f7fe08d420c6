#include "data/schema.h"

#include <gtest/gtest.h>

#include "common/dberrors.h"
#include "common/temparea.h"
#include "data/database.h"

using data::Database;
using testing_support::TempArea;

namespace {

const char* kBefore = R"(
CREATE TABLE _ViewBase (View TEXT PRIMARY KEY, BaseTable TEXT NOT NULL);
INSERT INTO _ViewBase VALUES ('PersoneA', 'Persone');
CREATE TABLE Persone (Num INTEGER NOT NULL UNIQUE, Cognome TEXT COLLATE NOCASE);
CREATE VIEW PersoneA AS SELECT rowid AS _rowid, Num FROM Persone;
)";

// The same database one version later: a column, a table with seeded rows, an
// index, a changed view and a new one.
const char* kAfter = R"(
CREATE TABLE _ViewBase (View TEXT PRIMARY KEY, BaseTable TEXT NOT NULL);
INSERT INTO _ViewBase VALUES ('PersoneA', 'Persone');
INSERT INTO _ViewBase VALUES ('RepartiA', 'Reparti');
CREATE TABLE Persone (Num INTEGER NOT NULL UNIQUE, Cognome TEXT COLLATE NOCASE,
                      Reparto TEXT(3) COLLATE NOCASE NOT NULL DEFAULT 'A', Ore INTEGER);
CREATE INDEX Persone_Reparto ON Persone (Reparto);
CREATE VIEW PersoneA AS SELECT rowid AS _rowid, Num, Cognome FROM Persone;
CREATE TABLE Reparti (Codice TEXT PRIMARY KEY, Descrizione TEXT);
INSERT INTO Reparti VALUES ('A', 'Montaggio');
INSERT INTO Reparti VALUES ('B', 'Verniciatura');
CREATE VIEW RepartiA AS SELECT rowid AS _rowid, * FROM Reparti;
)";

}  // namespace

TEST(SchemaUpgrade, AddsWhatAnOlderDatabaseLacksAndKeepsItsRows) {
    TempArea area;
    const auto file = area.workArea() / "Prova.mdb";
    data::createDatabase(file, kBefore);
    {
        Database db(file);
        db.exec("INSERT INTO Persone (Num, Cognome) VALUES (1, 'D''Amico'), (2, 'Rossi')");
        EXPECT_TRUE(data::upgradeDatabase(db, kAfter));
    }
    Database db(file);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Persone WHERE Reparto = 'a'").toInt(), 2)
        << "new column gets its default and its collation";
    EXPECT_EQ(db.scalar("SELECT group_concat(Codice) FROM Reparti").toString(), "A,B");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM _ViewBase").toInt(), 2);
    EXPECT_EQ(db.scalar("SELECT Cognome FROM PersoneA WHERE Num = 1").toString(), "D'Amico");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM RepartiA").toInt(), 2);
    EXPECT_EQ(
        db.scalar("SELECT count(*) FROM sqlite_master WHERE name = 'Persone_Reparto'").toInt(), 1);
    EXPECT_FALSE(data::upgradeDatabase(db, kAfter)) << "a second upgrade finds nothing to do";
}

TEST(SchemaUpgrade, AFailureLeavesTheDatabaseAsItWas) {
    TempArea area;
    const auto file = area.workArea() / "Prova.mdb";
    data::createDatabase(file, kBefore);
    Database db(file);
    db.exec("INSERT INTO Persone (Num, Cognome) VALUES (1, 'Rossi'), (2, 'rossi')");
    const QString unique =
        QString(kAfter) + "CREATE UNIQUE INDEX Persone_Cognome ON Persone (Cognome);";
    EXPECT_THROW(data::upgradeDatabase(db, unique), data::DbError);
    EXPECT_FALSE(db.tableExists("Reparti"));
    EXPECT_EQ(db.columnNames("Persone").size(), 2);
    EXPECT_EQ(db.scalar("PRAGMA user_version").toInt(), data::schemaStamp(kBefore));
}

TEST(SchemaUpgrade, EveryTemplateIsUpToDateAndAnEmptyFileBecomesTheTemplate) {
    TempArea area;
    for (const QString& name : data::schemaNames()) {
        SCOPED_TRACE(name.toStdString());
        const auto made = area.workArea() / (name + ".mdb").toStdString();
        data::createFromSchema(name, made);
        Database templ(made);
        EXPECT_FALSE(data::upgradeFromSchema(templ, name));

        const auto empty = area.workArea() / (name + "_empty.mdb").toStdString();
        Database fresh(empty, Database::Open::Create);
        data::upgradeFromSchema(fresh, name);
        const QString list =
            "SELECT group_concat(type || ':' || name || ':' || sql, '|') FROM "
            "(SELECT * FROM sqlite_master ORDER BY name)";
        EXPECT_EQ(fresh.scalar(list), templ.scalar(list));
    }
}
