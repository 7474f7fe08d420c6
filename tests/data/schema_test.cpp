#include "data/schema.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>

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

// A file's text of one of the program's tables tells its columns only as
// the program writes it: its own text, a file the upgrade has yet to bring
// up, the columns the upgrade appends as it appends them, and columns of the
// user's own. Each text is made by the engine from the program's, as the
// file would hold it.
TEST(ProgramTableText, ReadsAsWrittenOnlyAsTheProgramOrItsUpgradeWroteIt) {
    const std::vector<data::ProgramTable>& tables = data::programTables("DorviLavoro");
    const auto tableNamed = [&](const QString& name) -> const data::ProgramTable& {
        const auto t = std::find_if(tables.begin(), tables.end(),
                                    [&](const data::ProgramTable& p) { return p.name == name; });
        EXPECT_NE(t, tables.end()) << name.toStdString();
        return *t;
    };
    struct Case {
        const char* what;
        const char* table;
        // Statements of the engine on the table made by the program's text,
        // with %1, %2 ... the text an upgrade appends for the table's columns.
        QString script;
        // Then a piece of the text the file stores replaced with another.
        QString from, to;
        bool reads;
    };
    const Case cases[] = {
        {"the program's text", "Listino", "", "", "", true},
        {"an older file without Prezzo", "Listino", "ALTER TABLE Listino DROP COLUMN Prezzo", "",
         "", true},
        {"an older file without Descrizione, upgraded", "Listino",
         "ALTER TABLE Listino DROP COLUMN Descrizione; ALTER TABLE Listino ADD COLUMN %2", "", "",
         true},
        {"a column of the user's", "Listino", "ALTER TABLE Listino ADD COLUMN Nota TEXT", "", "",
         true},
        {"an older OreDip without Causale, upgraded, before its key", "OreDip",
         "ALTER TABLE OreDip DROP COLUMN Causale; ALTER TABLE OreDip ADD COLUMN Nota TEXT; "
         "ALTER TABLE OreDip ADD COLUMN %14",
         "", "", true},
        // A name that shares nothing with the missing column's is the user's,
        // whatever its type.
        {"a column of the user's where Prezzo is missing", "Listino",
         "ALTER TABLE Listino DROP COLUMN Prezzo; ALTER TABLE Listino ADD COLUMN Nota CURRENCY", "",
         "", true},
        {"an older Ordini without Data and Reparto, with a date of the user's", "Ordini",
         "ALTER TABLE Ordini DROP COLUMN Reparto; ALTER TABLE Ordini DROP COLUMN Data; "
         "ALTER TABLE Ordini ADD COLUMN Consegna DATE",
         "", "", true},
        {"Prezzo's name damaged past one character, its type kept", "Listino",
         "ALTER TABLE Listino RENAME COLUMN Prezzo TO Przzx", "", "", false},
        {"Reparto's name damaged past one character where Reparto is missing", "Ordini",
         "ALTER TABLE Ordini DROP COLUMN Reparto; ALTER TABLE Ordini ADD COLUMN \"Rxpaxto\" "
         "TEXT(3) COLLATE NOCASE",
         "", "", false},
        // A column of the user's is told from a missing one of the program's
        // under a damaged name by all the text says of it.
        {"an older Ordini without Data and Reparto, with a column of the user's", "Ordini",
         "ALTER TABLE Ordini DROP COLUMN Reparto; ALTER TABLE Ordini DROP COLUMN Data; "
         "ALTER TABLE Ordini ADD COLUMN Note TEXT",
         "", "", true},
        {"the same Ordini, upgraded", "Ordini",
         "ALTER TABLE Ordini DROP COLUMN Reparto; ALTER TABLE Ordini DROP COLUMN Data; "
         "ALTER TABLE Ordini ADD COLUMN Note TEXT; ALTER TABLE Ordini ADD COLUMN %6; "
         "ALTER TABLE Ordini ADD COLUMN %7",
         "", "", true},
        {"a column of the user's written as Reparto where Reparto is missing", "Ordini",
         "ALTER TABLE Ordini DROP COLUMN Reparto; ALTER TABLE Ordini ADD COLUMN Nota TEXT(3) "
         "COLLATE NOCASE",
         "", "", true},
        {"a column of the user's past Prezzo written as Descrizione where Descrizione is missing",
         "Listino",
         "ALTER TABLE Listino DROP COLUMN Descrizione; ALTER TABLE Listino ADD COLUMN Nota "
         "TEXT(15)",
         "", "", true},
        {"a column of the user's past Prezzo written as the upgrade appends Descrizione where "
         "Descrizione is missing",
         "Listino",
         "ALTER TABLE Listino DROP COLUMN Descrizione; ALTER TABLE Listino ADD COLUMN \"Nota\" "
         "TEXT(15)",
         "", "", true},
        {"Prezzo renamed", "Listino", "ALTER TABLE Listino RENAME COLUMN Prezzo TO Prezzx", "", "",
         false},
        {"Descrizione added as a user adds a column", "Listino",
         "ALTER TABLE Listino DROP COLUMN Descrizione; ALTER TABLE Listino ADD COLUMN "
         "Descrizione TEXT(15)",
         "", "", false},
        {"Codice turned into C,dice", "Listino", "", "Codice TEXT", "C,dice TEXT", false},
        {"Codice TEXT(26) turned into TEXU(26)", "Listino", "", "TEXT(26)", "TEXU(26)", false},
        {"a blank after Codice's definition", "Listino", "", "TEXT(26),", "TEXT(26) ,", false},
        {"OreDip's blank in Tipo INTEGER turned into a comma", "OreDip", "", "Tipo INTEGER",
         "Tipo,INTEGER", false},
        {"OreDip's comma after Ora3 TEXT turned into a blank", "OreDip", "", "Ora3 TEXT,",
         "Ora3 TEXT ", false},
        {"OreDip's key changed", "OreDip", "", "Data, Tipo)", "Data, Tipo )", false},
        {"Movimenti's blank in Dipendente INTEGER turned into a comma", "Movimenti", "",
         "Dipendente INTEGER", "Dipendente,INTEGER", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const data::ProgramTable& table = tableNamed(c.table);
        Database db(std::filesystem::path(":memory:"), Database::Open::Create,
                    data::Sharing::Scratch);
        db.execScript(table.sql);
        QString script = c.script;
        for (qsizetype k = table.appendedAs.size(); k > 0; --k)
            script.replace(QString("%%1").arg(k), table.appendedAs[k - 1]);
        if (!script.isEmpty()) db.execScript(script);
        QString sql =
            db.scalar("SELECT sql FROM sqlite_master WHERE name = ?", {table.name}).toString();
        if (!c.from.isEmpty()) {
            ASSERT_EQ(sql.count(c.from), 1);
            sql.replace(c.from, c.to);
        }
        EXPECT_EQ(data::readsAsWritten(sql, table), c.reads) << sql.toStdString();
    }
}

// The texts an opening compares a file's with are those a file made from
// the schema stores, table by table, in every schema.
TEST(ProgramTableText, EverySchemaGivesTheTextsAFileMadeFromItStores) {
    for (const QString& name : data::schemaNames()) {
        SCOPED_TRACE(name.toStdString());
        Database made(std::filesystem::path(":memory:"), Database::Open::Create,
                      data::Sharing::Scratch);
        made.execScript(data::schemaText(name));
        std::vector<std::pair<QString, QString>> stored;
        for (const data::SchemaObject& o : data::schemaObjects(made))
            if (o.type == "table") stored.emplace_back(o.name, o.sql);
        EXPECT_EQ(data::programTableTexts(name), stored);
    }
}

// The program's tables as read from each schema's text alone: their
// columns as the engine makes them, and of each column the definition an
// upgrade appends for it, as the upgrade writes it.
TEST(ProgramTableText, EverySchemaGivesTheColumnsAndTheFormsTheUpgradeAppends) {
    for (const QString& name : data::schemaNames()) {
        SCOPED_TRACE(name.toStdString());
        Database made(std::filesystem::path(":memory:"), Database::Open::Create,
                      data::Sharing::Scratch);
        made.execScript(data::schemaText(name));
        const std::vector<data::ProgramTable>& tables = data::programTables(name);
        std::vector<QString> names;
        for (const data::SchemaObject& o : data::schemaObjects(made))
            if (o.type == "table") names.push_back(o.name);
        ASSERT_EQ(tables.size(), names.size());
        for (std::size_t t = 0; t < tables.size(); ++t) {
            SCOPED_TRACE(names[t].toStdString());
            EXPECT_EQ(tables[t].name, names[t]);
            EXPECT_EQ(tables[t].columns, made.columnNames(names[t]));
            QStringList appended;
            for (const QString& column : made.columnNames(names[t]))
                appended << data::appendedDefinition(made, names[t], column);
            EXPECT_EQ(tables[t].appendedAs, appended);
        }
    }
}

// The program opens a company's database only where every text of its
// tables reads as the program wrote it: a file whose definition moves values
// into other columns is damaged, to be repaired; one the upgrade brought up
// opens. Whether the file was changed after an opening found it whole or
// before any opening of it.
TEST(ProgramTableText, ACompanyDatabaseWhoseTableTextNoLongerReadsIsDamaged) {
    struct Case {
        const char* what;
        const char* script;  // through the engine on the program's file
        bool opens;
        bool leftInLog = false;  // the script's changes left in a write-ahead log
    };
    const Case cases[] = {
        {"as made", "", true},
        {"OreDip's blank in Tipo INTEGER turned into a comma",
         "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = replace(sql, "
         "'Tipo INTEGER', 'Tipo,INTEGER') WHERE name = 'OreDip';",
         false},
        {"Listino's Codice TEXT(26) turned into TEXU(26)",
         "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = replace(sql, "
         "'Codice TEXT(26)', 'Codice TEXU(26)') WHERE name = 'Listino';",
         false},
        {"Listino without Prezzo, made by an older version",
         "ALTER TABLE Listino DROP COLUMN Prezzo; PRAGMA user_version = 0;", true},
        // Its rows rewritten in the log, the file holding them as they were.
        {"Listino without Prezzo, made by an older version, in a write-ahead log",
         "INSERT INTO Listino VALUES ('L1', 'Prodotto 1', 2.5); PRAGMA journal_mode = WAL; "
         "ALTER TABLE Listino DROP COLUMN Prezzo; PRAGMA user_version = 0;",
         true, true},
        {"Listino with a column of the user's", "ALTER TABLE Listino ADD COLUMN Nota TEXT;", true},
        // A text naming fewer columns than its records hold has lost some.
        {"Listino's text without Descrizione, its row holding three values",
         "INSERT INTO Listino VALUES ('L1', 'Prodotto 1', 2.5); PRAGMA writable_schema = ON; "
         "UPDATE sqlite_master SET sql = replace(sql, 'Descrizione TEXT(15),', '') WHERE name = "
         "'Listino';",
         false},
        {"Ordini made by an older version, with a column of the user's",
         "ALTER TABLE Ordini DROP COLUMN Reparto; ALTER TABLE Ordini DROP COLUMN Data; "
         "ALTER TABLE Ordini ADD COLUMN Note TEXT; INSERT INTO Ordini (Anno, Numero, Progressivo, "
         "Note) VALUES (2026, 7, 0, 'nota del cliente'); PRAGMA user_version = 0;",
         true},
        // A column whose name shares nothing with a missing one's is the
        // user's, whatever its type.
        {"Ordini made by an older version, with a date of the user's",
         "ALTER TABLE Ordini DROP COLUMN Reparto; ALTER TABLE Ordini DROP COLUMN Data; "
         "ALTER TABLE Ordini ADD COLUMN Consegna DATE; INSERT INTO Ordini (Anno, Numero, "
         "Progressivo, Consegna) VALUES (2026, 8, 0, '2026-05-01'); PRAGMA user_version = 0;",
         true},
    };
    for (const Case& c : cases)
        for (const bool openedBefore : {true, false}) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(openedBefore ? "changed after an opening" : "changed before any opening");
            TempArea area;
            const auto file = area.makeDatabase("DorviLavoro", area.company());
            if (*c.script) {
                Database db(file,
                            openedBefore ? Database::Open::ExistingOnly : Database::Open::Damaged);
                db.execScript(c.script);
                if (c.leftInLog) {
                    ASSERT_EQ(sqlite3_db_config(db.handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1,
                                                nullptr),
                              SQLITE_OK);
                }
            }
            if (c.leftInLog) {
                ASSERT_TRUE(std::filesystem::exists(file.string() + "-wal"));
            }
            if (!c.opens) {
                try {
                    Database db(file);
                    ADD_FAILURE() << "the file opened";
                } catch (const data::DbError& e) {
                    EXPECT_EQ(e.number(), 3000);
                    EXPECT_TRUE(e.description().contains("Ripristino database"))
                        << e.description().toStdString();
                }
                continue;
            }
            {
                Database db(file);
                data::upgradeFromSchema(db, "DorviLavoro");
            }
            // Brought up by the upgrade, it opens again, the user's values kept.
            Database db(file);
            EXPECT_TRUE(db.columnNames("Listino").contains("Prezzo"));
            EXPECT_TRUE(db.columnNames("Ordini").contains("Reparto"));
            if (db.columnNames("Ordini").contains("Note")) {
                EXPECT_EQ(db.scalar("SELECT Note FROM Ordini WHERE Reparto IS NULL").toString(),
                          "nota del cliente");
            }
            if (db.columnNames("Ordini").contains("Consegna")) {
                EXPECT_EQ(db.scalar("SELECT Consegna || '|' || ifnull(Data, 'null') FROM Ordini")
                              .toString(),
                          "2026-05-01|null");
            }
        }
}

// What an opening found whole is judged again once any part of the file's
// state changes: its identity, its size, its time, its header's count of
// changes or its schema version. Each case damages OreDip's text and changes
// that one part alone, every other left as it was (the file's time put
// back).
TEST(ProgramTableText, AFileFoundWholeIsJudgedAgainWhenAnyPartOfItsStateChanges) {
    namespace fs = std::filesystem;
    // Adds one to the four-byte number of the header at `at`.
    const auto counted = [](QByteArray& bytes, int at) { bytes[at + 3] = char(bytes[at + 3] + 1); };
    struct Case {
        const char* what;
        // Writes the damaged bytes into the file in its way.
        std::function<void(const fs::path&, QByteArray&)> write;
        bool timeKept = true;
    };
    const Case cases[] = {
        {"its header's count of changes",
         [&](const fs::path& file, QByteArray& bytes) {
             counted(bytes, 24);
             testing_support::writeFile(file, bytes);
         }},
        {"its header's schema version",
         [&](const fs::path& file, QByteArray& bytes) {
             counted(bytes, 40);
             testing_support::writeFile(file, bytes);
         }},
        {"its size",
         [](const fs::path& file, QByteArray& bytes) {
             testing_support::writeFile(file, bytes + QByteArray(4096, '\0'));
         }},
        {"its time",
         [](const fs::path& file, QByteArray& bytes) { testing_support::writeFile(file, bytes); },
         false},
        {"its identity",
         [](const fs::path& file, QByteArray& bytes) {
             fs::path other = file;
             other += ".other";
             testing_support::writeFile(other, bytes);
             fs::rename(other, file);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempArea area;
        const auto file = area.makeDatabase("DorviLavoro", area.company());
        { Database found(file); }
        const fs::file_time_type time = fs::last_write_time(file);
        QByteArray bytes = testing_support::readFile(file);
        const qsizetype at = bytes.indexOf("Tipo INTEGER");
        ASSERT_GT(at, 0);
        ASSERT_EQ(bytes.indexOf("Tipo INTEGER", at + 1), -1);
        bytes.replace(at, 12, "Tipo,INTEGER");
        c.write(file, bytes);
        fs::last_write_time(file, c.timeKept ? time : time + std::chrono::seconds(1));
        try {
            Database db(file);
            ADD_FAILURE() << "the file opened";
        } catch (const data::DbError& e) {
            EXPECT_EQ(e.number(), 3000);
        }
    }
}
