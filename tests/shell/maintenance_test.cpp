#include "shell/maintenance.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QRegularExpression>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <thread>

#include "common/otherprocess.h"
#include "common/temparea.h"
#include "data/database.h"
#include "data/dberror.h"
#include "data/indexevidence.h"
#include "data/repair.h"
#include "data/schema.h"
#include "framework/corvanem.h"
#include "framework/texts.h"
#include "platform/messages.h"
#include "platform/temporaryfiles.h"

namespace {

namespace fs = std::filesystem;
using data::Database;
using shell::MaintenanceCommand;
using testing_support::TempArea;

// A company with a few hundred orders, many of them deleted again (room for
// the compaction to give back), and the data area's maintenance log.
struct Company {
    TempArea area;
    fs::path db = area.makeDatabase("DorviLavoro", area.company());
    Company() {
        area.makeDatabase("Manutenzione", area.dataArea());
        Database d(db);
        data::Transaction tx(d);
        auto& insert = d.cached(
            "INSERT INTO Ordini (Anno, Numero, Progressivo, Descrizione) VALUES (2026, ?, 0, ?)");
        for (int i = 1; i <= 3000; ++i) {
            insert.bindInt(1, i).bindText(2, QString("Ordine %1 ").arg(i).repeated(8));
            insert.run();
        }
        d.exec("DELETE FROM Ordini WHERE Numero > 300");
        tx.commit();
    }
    // The rows of every table, in key order, as one text.
    QString rows() const {
        Database d(db);
        return d
            .scalar(
                "SELECT group_concat(Numero || ':' || Descrizione, '|') FROM "
                "(SELECT * FROM Ordini ORDER BY Numero)")
            .toString();
    }
    int root(const QString& table) const {
        // Read as a repair reads it: the file may be damaged already.
        Database d(db, Database::Open::Damaged, data::Sharing::Scratch);
        return d.scalar("SELECT rootpage FROM sqlite_master WHERE name = ?", {table}).toInt();
    }
    // Every row of every table, by table and row id, as its values' text,
    // but for the columns ignored ("Listino.Prezzo").
    using Rows = std::map<QString, std::map<std::int64_t, QString>>;
    Rows everyRow(const QStringList& ignored = {}) const {
        Rows rows;
        Database d(db);
        QStringList tables;
        auto list = d.prepare("SELECT name FROM sqlite_master WHERE type = 'table'", false);
        while (list.step()) tables << list.columnText(0);
        for (const QString& t : tables) {
            // The rows of a table without row ids, numbered in key order.
            const bool rowids =
                d.scalar("SELECT wr FROM pragma_table_list(?) WHERE schema = 'main'", {t})
                    .toInt() == 0;
            auto read = d.prepare(rowids ? QString("SELECT rowid, * FROM \"%1\"").arg(t)
                                         : QString("SELECT 0, * FROM \"%1\" ORDER BY 2").arg(t),
                                  false);
            auto& of = rows[t];
            // Each value with its storage class: a text that reads as a
            // number is not the number.
            for (std::int64_t n = 1; read.step(); ++n) {
                QString text;
                for (int c = 1; c < read.columnCount(); ++c)
                    if (!ignored.contains(t + "." + read.columnName(c)))
                        text += (read.isNull(c)   ? QString("NULL")
                                 : read.isText(c) ? "'" + read.columnText(c) + "'"
                                                  : read.columnText(c)) +
                                ",";
                of[rowids ? read.columnInt(0) : n] = text;
            }
        }
        return rows;
    }
    QStringList log() const {
        Database d(area.dataArea() / "Manutenzione.mdb");
        auto st = d.prepare("SELECT Operazione || ' ' || Esito FROM Manutenzione ORDER BY rowid");
        QStringList out;
        while (st.step()) out << st.columnText(0);
        return out;
    }
    shell::MaintenanceOutcome run(MaintenanceCommand command) const {
        return shell::runMaintenance(command, area.company(), area.dataArea(), QDate(2026, 1, 5),
                                     QDateTime(QDate(2026, 12, 12), QTime(9, 7)));
    }
    fs::path copy() const { return area.company() / "Dorvilavoro05010907.Mdb"; }
};

// Whether the engine's check finds a file whole (a check that cannot walk
// it at all finds it damaged).
bool sound(const fs::path& file) {
    try {
        Database d(file);
        return d.integrityCheck() == QStringList{"ok"};
    } catch (const data::DbError&) {
        return false;
    }
}

// Whether the program can use a file: it opens as the program opens it, the
// engine's check finds it whole, and it has every table of the program's
// schema with every column, and every index, view and trigger as the program
// defines it and no other.
bool usable(const fs::path& file) {
    if (!sound(file)) return false;
    Database d(file);
    Database reference(fs::path(":memory:"), Database::Open::Create, data::Sharing::Scratch);
    reference.execScript(data::schemaText("DorviLavoro"));
    {
        std::map<QString, QString> wanted, made;
        for (const data::SchemaObject& o : data::schemaObjects(reference))
            if (o.type != "table") wanted[o.name] = o.sql;
        // But those of the user's own tables.
        QStringList usersTables;
        for (const data::SchemaObject& o : data::schemaObjects(d))
            if (o.type == "table" && !reference.tableExists(o.name)) usersTables << o.name;
        for (const data::SchemaObject& o : data::schemaObjects(d))
            if (o.type != "table" && !usersTables.contains(o.table)) made[o.name] = o.sql;
        if (made != wanted) return false;
    }
    auto tables = reference.prepare("SELECT name FROM sqlite_master WHERE type = 'table'");
    while (tables.step()) {
        const QString table = tables.columnText(0);
        if (!d.tableExists(table)) return false;
        for (const QString& column : reference.columnNames(table))
            if (!d.columnNames(table).contains(column, Qt::CaseInsensitive)) return false;
    }
    return true;
}

// Runs the repair command on the company's database as a user does, its
// messages recorded, and gives what they said.
std::vector<platform::MessageRecorder::Message> repairAsAUser(const Company& company) {
    framework::corvaneM().DirDitta = company.area.company();
    framework::corvaneM().DirDati = company.area.dataArea();
    framework::corvaneM().DataElab = QDate(2026, 1, 5);
    platform::MessageRecorder messages;
    shell::maintenanceCommand(MaintenanceCommand::Repair);
    return messages.all();
}

// Repairs the company's file as a user does and gives the one row the log
// keeps of it: the repair has run, said that row on the screen in one
// message, and left a file the program opens.
void repairAndReadItsRow(const Company& company, QString& row) {
    const auto messages = repairAsAUser(company);
    const QStringList log = company.log();
    ASSERT_EQ(log.size(), 1);
    row = log.front();
    ASSERT_EQ(messages.size(), 1u) << row.toStdString();
    EXPECT_TRUE(row.startsWith("RP DorviLavoro.mdb ESEGUITO, ")) << row.toStdString();
    EXPECT_EQ("RP " + messages.back().text, row);
    EXPECT_TRUE(usable(company.db)) << row.toStdString();
}

// A company whose Movimenti (a table with indexes) and Listino (one without)
// hold 3000 rows each, one of them marked in the middle.
struct DamagedCompany : Company {
    DamagedCompany() {
        Database d(db);
        data::Transaction tx(d);
        auto& movement = d.cached(
            "INSERT INTO Movimenti (Progr, Dipendente, Data, Causale, Anno, Ordine, Progressivo, "
            "Ora, Minuti, RepOrd, RepDip) VALUES (?, ?, '2026-03-04', 0, 26, 1, 0, 8, 0, ?, ?)");
        auto& price =
            d.cached("INSERT INTO Listino (Codice, Descrizione, Prezzo) VALUES (?, ?, ?)");
        for (int i = 1; i <= 3000; ++i) {
            const bool marked = i == 1500;
            movement.bindInt(1, i).bindInt(2, i % 40);
            movement.bindText(3, marked ? QString("#7#") : QString("R%1").arg(i % 10));
            movement.bindText(4, marked ? QString("@8@") : QString("D%1").arg(i % 10));
            movement.run();
            price.bindText(1, marked ? QString("SEGNO-LISTINO") : QString("C%1").arg(i));
            price.bindText(2, QString("Prodotto %1").arg(i)).bindDouble(3, i / 4.0);
            price.run();
        }
        tx.commit();
    }
    // Overwrites with garbage the page that holds a marked row.
    void damagePageHolding(const QByteArray& marker) const {
        QByteArray bytes = testing_support::readFile(db);
        const int pageSize = (uchar(bytes[16]) << 8) | uchar(bytes[17]);
        const qsizetype at = bytes.indexOf(marker);
        ASSERT_GT(at, pageSize) << "the marked row is on a page of its table";
        ASSERT_EQ(bytes.indexOf(marker, at + 1), -1);
        const qsizetype page = at / pageSize * pageSize;
        for (qsizetype i = 0; i < pageSize; ++i) bytes[page + i] = char(0xa5 ^ (i * 37));
        testing_support::writeFile(db, bytes);
        ASSERT_FALSE(sound(db));
    }
    int count(const char* table) const {
        Database d(db);
        return d.scalar(QString("SELECT count(*) FROM ") + table).toInt();
    }
};

// A company whose Movimenti and Cartellino hold 20,000 rows each, each row
// marked with its number ("M00042", "C00042"), and one
// leaf page of one of them with 200 bytes overwritten at offset 100: its
// cell pointers past the 46th and the rows stored at the start of its content.
struct LargeDamagedCompany : Company {
    static constexpr int kRows = 20000;
    LargeDamagedCompany() {
        Database d(db);
        data::Transaction tx(d);
        auto& movement = d.cached(
            "INSERT INTO Movimenti (Progr, Dipendente, Data, Causale, Anno, Ordine, Progressivo, "
            "Ora, Minuti, RepOrd, RepDip) VALUES (?, ?, '2026-03-04', 0, 26, 1, 0, 8, 0, ?, ?)");
        auto& card = d.cached(
            "INSERT INTO Cartellino (Data, Dipend, Anno, Ordine, Progressivo, Reparto, OraE1, "
            "MinE1, OraU1, MinU1) VALUES ('2026-03-04', ?, 26, 1, 0, ?, 8, 0, 12, ?)");
        for (int i = 1; i <= kRows; ++i) {
            movement.bindInt(1, i).bindInt(2, i % 40);
            movement.bindText(3, QString("M%1").arg(i, 5, 10, QChar('0')))
                .bindText(4, QString("D"));
            movement.run();
            card.bindInt(1, i % 40).bindText(2, QString("C%1").arg(i, 5, 10, QChar('0')));
            card.bindInt(3, i % 60).run();
        }
        tx.commit();
    }
    // The page that holds a row with the given text, found by its bytes.
    void damageLeafPageHolding(const QByteArray& text) const {
        QByteArray bytes = testing_support::readFile(db);
        const int pageSize = (uchar(bytes[16]) << 8) | uchar(bytes[17]);
        const qsizetype at = bytes.indexOf(text);
        ASSERT_GT(at, 0);
        ASSERT_EQ(bytes.indexOf(text, at + 1), -1) << "the text marks one row";
        const qsizetype page = at / pageSize * pageSize;
        ASSERT_EQ(uchar(bytes[page]), 0x0d) << "a leaf page of a table";
        for (qsizetype i = 100; i < 300; ++i) bytes[page + i] = char(0xa5 ^ (i * 37));
        testing_support::writeFile(db, bytes);
        ASSERT_FALSE(sound(db));
    }
    // The row ids from 1 to kRows that a table no longer holds.
    std::vector<std::int64_t> missing(const char* table) const {
        Database d(db);
        std::vector<bool> present(kRows + 1);
        auto st = d.prepare(QString("SELECT rowid FROM %1").arg(table), false);
        while (st.step())
            if (st.columnInt(0) >= 1 && st.columnInt(0) <= kRows) present[st.columnInt(0)] = true;
        std::vector<std::int64_t> out;
        for (int id = 1; id <= kRows; ++id)
            if (!present[id]) out.push_back(id);
        return out;
    }
};

// The stretches of row ids a repair's log row names for a table as kept but
// to be checked ("<table> id <first>-<last> da verificare"), each as first
// and last.
std::vector<std::pair<std::int64_t, std::int64_t>> namedToCheck(const QString& log,
                                                                const QString& table) {
    std::vector<std::pair<std::int64_t, std::int64_t>> named;
    const QRegularExpression stretch(
        QString("(?:\\(|; )%1 id (\\d+)(?:-(\\d+))? da verificare(?=;|\\))").arg(table));
    for (auto m = stretch.globalMatch(log); m.hasNext();) {
        const auto found = m.next();
        const std::int64_t first = found.captured(1).toLongLong();
        named.emplace_back(first,
                           found.captured(2).isEmpty() ? first : found.captured(2).toLongLong());
    }
    return named;
}

// The stretches of row ids a repair's log row names for a table
// ("<table> id <first>-<last>", "<table> id <first>", "<table> id <first> e
// seguenti"), each as first and last.
std::vector<std::pair<std::int64_t, std::int64_t>> namedStretches(const QString& log,
                                                                  const QString& table) {
    std::vector<std::pair<std::int64_t, std::int64_t>> named;
    const QRegularExpression stretch(
        QString("(?:\\(|; )%1 id (\\d+)(?:-(\\d+)| e seguenti)?(?=;|\\))").arg(table));
    for (auto m = stretch.globalMatch(log); m.hasNext();) {
        const auto found = m.next();
        const std::int64_t first = found.captured(1).toLongLong();
        std::int64_t last = first;
        if (!found.captured(2).isEmpty())
            last = found.captured(2).toLongLong();
        else if (found.captured(0).endsWith("seguenti"))
            last = std::numeric_limits<std::int64_t>::max();
        named.emplace_back(first, last);
    }
    return named;
}

// Whether a stretch of row ids holds the id.
bool within(const std::vector<std::pair<std::int64_t, std::int64_t>>& stretches, std::int64_t id) {
    return std::any_of(stretches.begin(), stretches.end(),
                       [&](const auto& s) { return s.first <= id && id <= s.second; });
}

// Another workstation reading the company database in a transaction of its own.
struct OtherWorkstation : testing_support::OtherProcess {
    explicit OtherWorkstation(const fs::path& file,
                              std::shared_ptr<sqlite3*> other = std::make_shared<sqlite3*>(nullptr))
        : OtherProcess(
              [=] {
                  return sqlite3_open_v2(file.c_str(), other.get(), SQLITE_OPEN_READWRITE,
                                         nullptr) == SQLITE_OK &&
                         sqlite3_exec(*other, "BEGIN; SELECT count(*) FROM Ordini;", nullptr,
                                      nullptr, nullptr) == SQLITE_OK;
              },
              [=] { sqlite3_close(*other); }) {}
};

}  // namespace

TEST(Maintenance, SafetyCopyNamesHaveTwoDigitsEach) {
    EXPECT_EQ(shell::safetyCopyName(QDate(2026, 1, 5), QTime(9, 7)), "Dorvilavoro05010907.Mdb");
    EXPECT_EQ(shell::safetyCopyName(QDate(2026, 12, 9), QTime(20, 3)), "Dorvilavoro09122003.Mdb");
    // Unpadded, these two moments gave one name and the second copy replaced the first.
    EXPECT_NE(shell::safetyCopyName(QDate(2026, 12, 1), QTime(2, 3)),
              shell::safetyCopyName(QDate(2026, 2, 11), QTime(2, 3)));
}

TEST(Maintenance, CompactionKeepsEveryRowGivesBackSpaceAndIsLogged) {
    Company c;
    const QString before = c.rows();
    const auto sizeBefore = fs::file_size(c.db);
    const auto outcome = c.run(MaintenanceCommand::Compaction);
    ASSERT_TRUE(outcome.ok) << outcome.description.toStdString();
    EXPECT_EQ(c.rows(), before);
    EXPECT_LT(fs::file_size(c.db), sizeBefore);
    EXPECT_FALSE(fs::exists(c.area.company() / "DorviLavoro.new"));
    ASSERT_TRUE(fs::exists(c.copy()));
    Database copy(c.copy());
    EXPECT_EQ(copy.scalar("SELECT count(*) FROM Ordini").toInt(), 300);
    EXPECT_EQ(c.log(), QStringList{"CM DorviLavoro.mdb ESEGUITO"});
}

TEST(Maintenance, ADatabaseOpenInTheProgramIsNeverRewritten) {
    Company c;
    const QByteArray bytes = testing_support::readFile(c.db);
    {
        Database window(c.db);  // a window on the company
        for (auto command : {MaintenanceCommand::Compaction, MaintenanceCommand::Repair}) {
            const auto outcome = c.run(command);
            EXPECT_FALSE(outcome.ok);
            EXPECT_EQ(outcome.number, data::err::InUse);
            EXPECT_TRUE(outcome.logged);
        }
    }
    EXPECT_EQ(testing_support::readFile(c.db), bytes);
    EXPECT_FALSE(fs::exists(c.copy()));
    EXPECT_EQ(c.log(), (QStringList{"CM Compat: DorviLavoro.mdb ERRORE # 3045",
                                    "RP Rirp: DorviLavboro.mdb ERRORE # 3045"}));
    EXPECT_EQ(shell::maintenanceErrorText(c.run(MaintenanceCommand::SafetyCopy)), "Errore # 0 ")
        << "closed again, the copy runs";
}

TEST(Maintenance, RepairRebuildsAnIndexWrittenUnderAnotherCollation) {
    Company c;
    {
        // Another program wrote names with the engine's own case folding, which
        // folds only ASCII letters: the index disagrees with the program's order.
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(c.db.string().c_str(), &raw), SQLITE_OK);
        std::string insert = "INSERT INTO Dipendenti (NumOrdine, Cognome) VALUES (1, 'Fabbri')";
        for (int i = 2; i <= 200; ++i)
            insert +=
                ", (" + std::to_string(i) + (i % 2 ? ", 'Éb" : ", 'éa") + std::to_string(i) + "')";
        ASSERT_EQ(sqlite3_exec(raw, insert.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(raw);
    }
    {
        Database d(c.db);
        ASSERT_NE(d.integrityCheck(), QStringList{"ok"}) << "the fixture must be damaged";
    }
    const auto outcome = c.run(MaintenanceCommand::Repair);
    ASSERT_TRUE(outcome.ok) << outcome.description.toStdString();
    Database d(c.db);
    EXPECT_EQ(d.integrityCheck(), QStringList{"ok"});
    EXPECT_EQ(d.scalar("SELECT count(*) FROM Dipendenti").toInt(), 200);
    EXPECT_EQ(d.scalar("SELECT NumOrdine FROM Dipendenti WHERE Cognome = 'éB3'").toInt(), 3);
    // The index was built anew, no part skipped: not a plain success.
    EXPECT_EQ(c.log(), QStringList{"RP DorviLavoro.mdb ESEGUITO, indici ricostruiti, nessuna riga "
                                   "persa, copia di sicurezza Dorvilavoro05010907.Mdb"});
}

TEST(Maintenance, WithoutItsLogNothingStarts) {
    Company c;
    fs::remove(c.area.dataArea() / "Manutenzione.mdb");
    const auto outcome = c.run(MaintenanceCommand::SafetyCopy);
    EXPECT_FALSE(outcome.ok);
    EXPECT_FALSE(outcome.logged);
    EXPECT_FALSE(fs::exists(c.copy()));
}

// With no working company chosen the commands say so and do nothing: no
// copy, no log row, nothing looked for outside the data area.
TEST(Maintenance, WithNoWorkingCompanyNothingRunsAndTheUserIsTold) {
    Company c;
    framework::corvaneM().DirDitta.clear();
    framework::corvaneM().DirDati = c.area.dataArea();
    for (const MaintenanceCommand command :
         {MaintenanceCommand::Repair, MaintenanceCommand::Compaction,
          MaintenanceCommand::SafetyCopy}) {
        SCOPED_TRACE(shell::maintenanceCode(command).toStdString());
        platform::MessageRecorder messages;
        shell::maintenanceCommand(command);
        EXPECT_EQ(messages.texts(), QStringList{framework::texts::NessunaDitta});
        EXPECT_EQ(messages.last().icon, platform::Icon::Exclamation);
    }
    EXPECT_EQ(c.log(), QStringList());
    framework::resetCorvaneM();
}

TEST(MaintenanceRepair, CopiesEveryReadableRowOfADamagedTableAndCountsWhatItSkipped) {
    struct Case {
        const char* table;
        QByteArray marker;
    };
    for (const Case& c : {Case{"Movimenti", "#7#@8@"}, Case{"Listino", "SEGNO-LISTINO"}}) {
        SCOPED_TRACE(c.table);
        DamagedCompany company;
        company.damagePageHolding(c.marker);
        const auto outcome = company.run(MaintenanceCommand::Repair);
        ASSERT_TRUE(outcome.ok) << outcome.description.toStdString();
        EXPECT_EQ(outcome.skipped, 1);
        ASSERT_EQ(company.log().size(), 1);
        EXPECT_TRUE(company.log().front().startsWith(
            QString("RP DorviLavoro.mdb ESEGUITO, parti illeggibili saltate: 1 (%1 id ")
                .arg(c.table)))
            << company.log().front().toStdString();

        Database d(company.db);
        EXPECT_EQ(d.integrityCheck(), QStringList{"ok"});
        // One page of rows is lost, the rows before and after it are kept
        // with their row ids, and the other tables are whole.
        const int rows = company.count(c.table);
        EXPECT_LT(rows, 3000);
        EXPECT_GT(rows, 2800) << "no more than one page";
        EXPECT_EQ(d.scalar(QString("SELECT count(*) FROM %1 WHERE rowid IN (1, 3000)").arg(c.table))
                      .toInt(),
                  2);
        EXPECT_EQ(
            d.scalar(QString("SELECT max(rowid) FROM %1 WHERE rowid < 1500").arg(c.table)).toInt() +
                1 + 3000 - rows,
            d.scalar(QString("SELECT min(rowid) FROM %1 WHERE rowid > 1500").arg(c.table)).toInt())
            << "exactly the rows of one stretch are missing";
        EXPECT_EQ(company.count(c.table == QString("Listino") ? "Movimenti" : "Listino"), 3000);
        EXPECT_EQ(company.count("Ordini"), 300);
        // The indexes answer as the rows do.
        EXPECT_EQ(d.scalar("SELECT count(*) FROM Movimenti INDEXED BY Movimenti_Data WHERE Data "
                           "= '2026-03-04'")
                      .toInt(),
                  company.count("Movimenti"));
        EXPECT_FALSE(fs::exists(company.area.company() / "DorviLavoro.new"));
        // The safety copy keeps the file as it was before the repair.
        EXPECT_FALSE(sound(company.copy()));
    }
}

// A second repair in the same minute (its safety copy has the first one's
// name) keeps the first copy: the only copy of the damaged bytes.
TEST(MaintenanceRepair, ASecondRepairInTheSameMinuteKeepsTheFirstSafetyCopy) {
    DamagedCompany company;
    company.damagePageHolding("SEGNO-LISTINO");
    const QByteArray damaged = testing_support::readFile(company.db);
    for (int run = 0; run < 2; ++run) {
        const auto outcome = company.run(MaintenanceCommand::Repair);
        ASSERT_TRUE(outcome.ok) << outcome.description.toStdString();
        EXPECT_EQ(testing_support::readFile(company.copy()), damaged) << "after run " << run;
    }
    EXPECT_TRUE(sound(company.db));
}

// A safety copy whose name is taken (a copy of the same minute of an earlier
// day, or of a repair a moment ago) leaves the copy there as it is and is
// made under the next free name, which the log row and the message give: a
// repair's copy holds the damaged bytes it found, the safety copy command's
// the file as it is.
TEST(MaintenanceRepair, ACopyNeverReplacesAnotherAndIsNamedWhereItWent) {
    struct Case {
        MaintenanceCommand command;
        std::vector<std::string> taken;
        std::string made;
    };
    const Case cases[] = {
        {MaintenanceCommand::Repair, {"Dorvilavoro05010907.Mdb"}, "Dorvilavoro05010907_2.Mdb"},
        {MaintenanceCommand::Repair,
         {"Dorvilavoro05010907.Mdb", "Dorvilavoro05010907_2.Mdb"},
         "Dorvilavoro05010907_3.Mdb"},
        {MaintenanceCommand::SafetyCopy, {"Dorvilavoro05010907.Mdb"}, "Dorvilavoro05010907_2.Mdb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(shell::maintenanceCode(c.command).toStdString() + " over " +
                     std::to_string(c.taken.size()) + " copies");
        DamagedCompany company;
        const fs::path folder = company.area.company();
        // Copies of three days ago: the company as it was then.
        std::map<std::string, QByteArray> earlier;
        for (const std::string& name : c.taken) {
            earlier[name] = testing_support::readFile(company.db) + QByteArray(name.c_str());
            testing_support::writeFile(folder / name, earlier[name]);
            fs::last_write_time(folder / name,
                                fs::file_time_type::clock::now() - std::chrono::hours(72));
        }
        if (c.command == MaintenanceCommand::Repair) company.damagePageHolding("SEGNO-LISTINO");
        const QByteArray found = testing_support::readFile(company.db);
        framework::corvaneM().DirDitta = folder;
        framework::corvaneM().DirDati = company.area.dataArea();
        framework::corvaneM().DataElab = QDate(2026, 1, 5);
        platform::MessageRecorder messages;
        shell::maintenanceCommand(c.command, QDateTime(QDate(2026, 12, 12), QTime(9, 7)));

        for (const auto& [name, bytes] : earlier)
            EXPECT_EQ(testing_support::readFile(folder / name), bytes) << name;
        ASSERT_TRUE(fs::exists(folder / c.made));
        if (c.command == MaintenanceCommand::Repair) {
            EXPECT_EQ(testing_support::readFile(folder / c.made), found);
        } else {
            Database copy(folder / c.made);
            EXPECT_EQ(copy.scalar("SELECT count(*) FROM Listino").toInt(), 3000);
        }
        const QStringList log = company.log();
        ASSERT_EQ(log.size(), 1);
        EXPECT_TRUE(log.front().endsWith(", copia di sicurezza " + QString::fromStdString(c.made)))
            << log.front().toStdString();
        ASSERT_EQ(messages.all().size(), 1u);
        EXPECT_EQ(shell::maintenanceCode(c.command) + " " + messages.last().text, log.front());
        EXPECT_EQ(messages.last().icon, c.command == MaintenanceCommand::Repair
                                            ? platform::Icon::Exclamation
                                            : platform::Icon::Information);
    }
}

// A repair whose safety copy cannot be written answers with that failure,
// whether the file was found whole or had to be built anew, and leaves the
// file as it found it: the new file is never put in its place without a copy
// of the old one.
TEST(MaintenanceRepair, ARepairWithoutItsCopyReplacesNothingAndFails) {
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "a damaged file" : "a whole file");
        DamagedCompany company;
        if (damaged) company.damagePageHolding("SEGNO-LISTINO");
        const fs::path folder = company.area.company();
        const QByteArray found = testing_support::readFile(company.db);
        auto names = [&] {
            std::vector<fs::path> out;
            for (const auto& entry : fs::directory_iterator(folder)) out.push_back(entry.path());
            std::sort(out.begin(), out.end());
            return out;
        };
        const std::vector<fs::path> before = names();
        // The copy is written first under a name in a folder that is not there.
        try {
            data::repair(company.db, company.copy(), folder / "assente" / "copia.tmp");
            ADD_FAILURE() << "the repair reported success without its copy";
        } catch (const data::DbError& e) {
            EXPECT_TRUE(e.italian().startsWith("Copia non riuscita")) << e.italian().toStdString();
            EXPECT_TRUE(e.english().startsWith("Copy failed")) << e.english().toStdString();
        }
        EXPECT_EQ(testing_support::readFile(company.db), found);
        EXPECT_EQ(names(), before);
    }
}

TEST(MaintenanceRepair, AFileAnotherWorkstationHoldsIsNeitherRepairedNorCompacted) {
    DamagedCompany damaged;
    damaged.damagePageHolding("SEGNO-LISTINO");
    Company sound;
    struct Case {
        const Company& company;
        MaintenanceCommand command;
    };
    for (const Case& c :
         {Case{damaged, MaintenanceCommand::Repair}, Case{sound, MaintenanceCommand::Compaction}}) {
        const QByteArray before = testing_support::readFile(c.company.db);
        OtherWorkstation other(c.company.db);
        ASSERT_TRUE(other.holds());
        const auto outcome = c.company.run(c.command);
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.number, data::err::InUse) << outcome.description.toStdString();
        EXPECT_EQ(testing_support::readFile(c.company.db), before);
        EXPECT_FALSE(fs::exists(c.company.area.company() / "DorviLavoro.new"));
    }
    // Once the other workstation has let go, the repair runs.
    const auto outcome = damaged.run(MaintenanceCommand::Repair);
    EXPECT_TRUE(outcome.ok) << outcome.description.toStdString();
    EXPECT_EQ(damaged.count("Movimenti"), 3000);
}

// Another workstation with a window open on the company, idle: its
// connection stays open, no transaction. A repair would replace the file
// under it; it is refused until that workstation has closed the file, and
// nothing of the hold is left in the company folder afterwards.
TEST(MaintenanceRepair, AFileAnotherWorkstationHasOpenIdleIsNotRepaired) {
    DamagedCompany damaged;
    damaged.damagePageHolding("SEGNO-LISTINO");
    const QByteArray before = testing_support::readFile(damaged.db);
    {
        auto window = std::make_shared<std::unique_ptr<Database>>();
        const fs::path file = damaged.db;
        testing_support::OtherProcess other(
            [=] {
                try {
                    *window = std::make_unique<Database>(file);
                    return true;
                } catch (const data::DbError&) {
                    return false;
                }
            },
            [=] { window->reset(); });
        ASSERT_TRUE(other.holds());
        const auto outcome = damaged.run(MaintenanceCommand::Repair);
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.number, data::err::InUse) << outcome.description.toStdString();
        EXPECT_EQ(testing_support::readFile(damaged.db), before);
        EXPECT_EQ(damaged.log(), QStringList{"RP Rirp: DorviLavboro.mdb ERRORE # 3045"});
    }
    const auto outcome = damaged.run(MaintenanceCommand::Repair);
    ASSERT_TRUE(outcome.ok) << outcome.description.toStdString();
    EXPECT_EQ(testing_support::folderEntries(damaged.area.company()),
              (std::set<std::string>{"DorviLavoro.mdb", "Dorvilavoro05010907.Mdb"}));
}

// Another program (a user's own tool of the engine) turns the company file
// to a write-ahead log, writes 500 Listino rows and changes 10 orders there
// alone, and stays open: a repair cannot have the file alone, and is refused
// as for another workstation, the file, its log and the folder as they were.
// Once that program has gone, its log left behind, the repair runs and keeps
// the log's rows, in the file and in the safety copy. A sound file and a
// damaged one.
TEST(MaintenanceRepair, AFileWhoseLogAnotherProgramHoldsIsNotRepaired) {
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "a damaged file" : "a sound file");
        DamagedCompany company;
        if (damaged) company.damagePageHolding("#7#");
        const fs::path file = company.db;
        {
            auto other = std::make_shared<sqlite3*>(nullptr);
            testing_support::OtherProcess program(
                [=] {
                    return sqlite3_open_v2(file.c_str(), other.get(), SQLITE_OPEN_READWRITE,
                                           nullptr) == SQLITE_OK &&
                           sqlite3_exec(
                               *other,
                               "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; "
                               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                               "WHERE i < 500) INSERT INTO Listino (Codice, Descrizione, Prezzo) "
                               "SELECT 'W' || i, 'Dal registro ' || i, i FROM n; "
                               "UPDATE Ordini SET Descrizione = 'cambiato' WHERE Numero <= 10;",
                               nullptr, nullptr, nullptr) == SQLITE_OK;
                },
                // Gone without writing its log into the file.
                [=] {
                    sqlite3_db_config(*other, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
                    sqlite3_close(*other);
                });
            ASSERT_TRUE(program.holds());
            const fs::path log = file.string() + "-wal";
            ASSERT_TRUE(fs::exists(log));
            const QByteArray before = testing_support::readFile(file);
            const QByteArray logBefore = testing_support::readFile(log);
            const std::set<std::string> entries =
                testing_support::folderEntries(company.area.company());
            const auto outcome = company.run(MaintenanceCommand::Repair);
            EXPECT_FALSE(outcome.ok);
            EXPECT_EQ(outcome.number, data::err::InUse) << outcome.description.toStdString();
            EXPECT_EQ(testing_support::readFile(file), before);
            EXPECT_EQ(testing_support::readFile(log), logBefore);
            EXPECT_EQ(testing_support::folderEntries(company.area.company()), entries);
            ASSERT_EQ(company.log().size(), 1);
            EXPECT_TRUE(company.log().front().endsWith("ERRORE # 3045"))
                << company.log().front().toStdString();
        }
        ASSERT_TRUE(fs::exists(file.string() + "-wal")) << "the log is left behind";
        const auto outcome = company.run(MaintenanceCommand::Repair);
        ASSERT_TRUE(outcome.ok) << outcome.description.toStdString();
        EXPECT_TRUE(usable(file));
        EXPECT_EQ(company.count("Listino"), 3500);
        Database d(file);
        EXPECT_EQ(d.scalar("SELECT count(*) FROM Ordini WHERE Descrizione = 'cambiato'").toInt(),
                  10);
        if (damaged) {
            EXPECT_LT(company.count("Movimenti"), 3000);
        } else {
            EXPECT_TRUE(
                company.log().back().startsWith("RP DorviLavoro.mdb ESEGUITO, copia di sicurezza "))
                << company.log().back().toStdString();
        }
        // The safety copy holds the log's rows too.
        Database copy(company.copy(), Database::Open::Damaged, data::Sharing::Scratch);
        EXPECT_EQ(copy.scalar("SELECT count(*) FROM Listino").toInt(), 3500);
    }
}

// Workstations run as different users, each with the usual umask 022, on a
// company folder they may all write. Another user's workstation has the
// company open, idle, and a killed run of an older version may have left a
// "<file>-lock" companion only its user could write: a repair or compaction
// is refused as the file in use, and what that workstation writes afterwards
// is in the file. Once it has let go the command runs, and the file stays
// writable by every user.
TEST(MaintenanceRepair, AFileAnotherUserHasOpenIsNeitherRepairedNorCompacted) {
    if (!testing_support::canActAsOtherUsers())
        GTEST_SKIP() << "only root can run the workstations as two other users";
    constexpr uid_t kHolder = 65534, kRunner = 65533;
    for (const bool leftCompanion : {false, true}) {
        for (const auto command : {MaintenanceCommand::Repair, MaintenanceCommand::Compaction}) {
            SCOPED_TRACE(std::string(leftCompanion ? "a companion the runner's user left, "
                                                   : "nothing left, ") +
                         shell::maintenanceCode(command).toStdString());
            DamagedCompany company;
            if (command == MaintenanceCommand::Repair) company.damagePageHolding("SEGNO-LISTINO");
            company.area.shareWithEveryUser();
            if (leftCompanion) {
                fs::path companion = company.db;
                companion += "-lock";
                testing_support::writeFile(companion, {});
                ASSERT_EQ(::chown(companion.c_str(), kRunner, kRunner), 0);
            }
            auto runAs = [&](uid_t user) {
                return testing_support::inOtherProcess([&] {
                    if (!testing_support::becomeUser(user)) return -1;
                    const auto outcome = company.run(command);
                    return outcome.ok ? 0 : outcome.number;
                });
            };
            // A window of a workstation saves an order.
            auto save = [file = company.db](int number) {
                try {
                    Database d(file);
                    d.exec(
                        "INSERT INTO Ordini (Anno, Numero, Progressivo, Descrizione) VALUES "
                        "(2026, ?, 0, 'dopo')",
                        {number});
                    return 0;
                } catch (const data::DbError& e) {
                    return e.number();
                }
            };
            {
                auto window = std::make_shared<std::unique_ptr<Database>>();
                const fs::path file = company.db;
                testing_support::OtherProcess holder(
                    [=] {
                        if (!testing_support::becomeUser(kHolder)) return false;
                        try {
                            *window = std::make_unique<Database>(file);
                            return true;
                        } catch (const data::DbError&) {
                            return false;
                        }
                    },
                    // Its window saves an order, later.
                    [=] {
                        try {
                            (*window)->exec(
                                "INSERT INTO Ordini (Anno, Numero, Progressivo, Descrizione) "
                                "VALUES (2026, 9001, 0, 'dopo')");
                        } catch (const data::DbError&) {
                        }
                        window->reset();
                    });
                ASSERT_TRUE(holder.holds());
                EXPECT_EQ(runAs(kRunner), data::err::InUse);
            }
            Database d(company.db);
            EXPECT_EQ(d.scalar("SELECT count(*) FROM Ordini WHERE Numero = 9001").toInt(), 1)
                << "the window's row is in the file";
            d.close();
            EXPECT_EQ(runAs(kRunner), 0);
            EXPECT_EQ(testing_support::inOtherProcess(
                          [&] { return testing_support::becomeUser(kHolder) ? save(9002) : -1; }),
                      0)
                << "the other user still writes the file";
        }
    }
}

TEST(Maintenance, ASafetyCopyRemovesWhatKilledCopiesLeft) {
    Company c;
    const fs::path folder = c.area.company();
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(2);
    // A copy killed two hours ago under another name, with its journal, and
    // one that another process is writing now.
    const std::string here = "." + platform::workstationTag();
    const std::string killed = ".Dorvilavoro01020304.Mdb.tmp999999999.0" + here;
    const std::string running =
        ".Dorvilavoro01020305.Mdb.tmp" + std::to_string(::getpid()) + ".7" + here;
    for (const std::string& name : {killed, killed + "-journal", running}) {
        testing_support::writeFile(folder / name, "mezza copia");
        if (name != running) fs::last_write_time(folder / name, old);
    }
    const auto outcome = c.run(MaintenanceCommand::SafetyCopy);
    ASSERT_TRUE(outcome.ok) << outcome.description.toStdString();
    EXPECT_FALSE(fs::exists(folder / killed));
    EXPECT_FALSE(fs::exists(folder / (killed + "-journal")));
    EXPECT_TRUE(fs::exists(folder / running));
    EXPECT_EQ(testing_support::folderEntries(folder),
              (std::set<std::string>{"DorviLavoro.mdb", "Dorvilavoro05010907.Mdb", running}));
}

// Whatever a repair could not copy is named in the outcome, in the log row
// and on the screen: every row id the repaired table lacks lies in one of the
// stretches it names, and the run never reads as plain success.
TEST(MaintenanceRepair, EveryRowLeftBehindIsNamedAndTheRunIsNotPlainSuccess) {
    struct Case {
        const char* table;
        QByteArray marker;  // a row of the damaged page
    };
    for (const Case& c : {Case{"Movimenti", "M10000"}, Case{"Cartellino", "C05000"},
                          Case{"Cartellino", "C10000"}, Case{"Cartellino", "C15000"}}) {
        SCOPED_TRACE(c.marker.toStdString());
        LargeDamagedCompany company;
        company.damageLeafPageHolding(c.marker);
        const auto messages = repairAsAUser(company);

        const std::vector<std::int64_t> missing = company.missing(c.table);
        ASSERT_FALSE(missing.empty()) << "the damage must lose rows";
        const QStringList log = company.log();
        ASSERT_EQ(log.size(), 1);
        EXPECT_NE(log.front(), "RP DorviLavoro.mdb ESEGUITO");
        EXPECT_TRUE(
            log.front().startsWith("RP DorviLavoro.mdb ESEGUITO, parti illeggibili saltate: "))
            << log.front().toStdString();
        ASSERT_EQ(messages.size(), 1u) << "the screen says what was left behind";
        EXPECT_EQ("RP " + messages.back().text, log.front());
        EXPECT_EQ(messages.back().icon, platform::Icon::Exclamation);

        // The stretches the log names hold every missing row id.
        const auto named = namedStretches(log.front(), c.table);
        ASSERT_FALSE(named.empty()) << log.front().toStdString();
        for (std::int64_t id : missing) {
            const bool covered = std::any_of(named.begin(), named.end(), [&](const auto& s) {
                return s.first <= id && id <= s.second;
            });
            EXPECT_TRUE(covered) << "row id " << id << " is missing and not named";
        }
        // The other table is whole.
        EXPECT_TRUE(
            company.missing(c.table == QString("Movimenti") ? "Cartellino" : "Movimenti").empty());
        Database d(company.db);
        EXPECT_EQ(d.integrityCheck(), QStringList{"ok"});
    }
}

// A repair's log row names the safety copy it made, whatever it found: the
// only copy of the bytes it found. The screen says nothing of a repair that
// found the file whole and made its copy under its usual name; it says what a
// repair rebuilt.
TEST(MaintenanceRepair, ItsLogRowNamesTheCopyMadeWhateverItFound) {
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "a damaged file" : "a whole file");
        DamagedCompany company;
        if (damaged) company.damagePageHolding("SEGNO-LISTINO");
        const QByteArray found = testing_support::readFile(company.db);
        framework::corvaneM().DirDitta = company.area.company();
        framework::corvaneM().DirDati = company.area.dataArea();
        framework::corvaneM().DataElab = QDate(2026, 1, 5);
        platform::MessageRecorder messages;
        shell::maintenanceCommand(MaintenanceCommand::Repair,
                                  QDateTime(QDate(2026, 12, 12), QTime(9, 7)));
        const QStringList log = company.log();
        ASSERT_EQ(log.size(), 1);
        EXPECT_TRUE(log.front().endsWith(", copia di sicurezza Dorvilavoro05010907.Mdb"))
            << log.front().toStdString();
        EXPECT_EQ(testing_support::readFile(company.copy()), found);
        if (damaged) {
            ASSERT_EQ(messages.all().size(), 1u);
            EXPECT_EQ("RP " + messages.last().text, log.front());
        } else {
            EXPECT_EQ(log.front(),
                      "RP DorviLavoro.mdb ESEGUITO, copia di sicurezza Dorvilavoro05010907.Mdb");
            EXPECT_TRUE(messages.all().empty());
        }
    }
}

// Every object of the damaged file that the new file does not have is named:
// a table the program does not know whose text is refused, and the indexes,
// views and triggers of such a table whose text is refused (a second
// statement after the definition) or whose table is not there. A schema text
// that is not a definition (a whole "DROP TABLE Ordini") is refused, never
// run.
TEST(MaintenanceRepair, EveryObjectNotCarriedOverIsNamed) {
    DamagedCompany company;
    {
        Database d(company.db);
        d.execScript(
            "CREATE TABLE Zed (a INTEGER, b TEXT);"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
            "INSERT INTO Zed SELECT i, 'zed ' || i FROM n;"
            "CREATE INDEX Zed_A ON Zed (a);"
            "CREATE INDEX Zed_B ON Zed (b);"
            "CREATE VIEW Zed_Vista AS SELECT a FROM Zed;"
            "CREATE TRIGGER Zed_Dopo AFTER INSERT ON Zed BEGIN SELECT 1; END;"
            "CREATE TABLE Yod (a INTEGER);"
            "INSERT INTO Yod VALUES (1), (2);"
            "CREATE INDEX Yod_A ON Yod (a);"
            "PRAGMA writable_schema = ON;"
            "UPDATE sqlite_master SET sql = sql || '; DROP TABLE Ordini' "
            "WHERE name IN ('Zed_B', 'Zed_Vista', 'Zed_Dopo', 'Yod');"
            "INSERT INTO sqlite_master VALUES ('table', 'Via', 'Via', 0, 'DROP TABLE Ordini');"
            "PRAGMA writable_schema = OFF;");
    }
    company.damagePageHolding("SEGNO-LISTINO");
    const auto outcome = company.run(MaintenanceCommand::Repair);
    ASSERT_TRUE(outcome.ok) << outcome.description.toStdString();
    const QStringList log = company.log();
    ASSERT_EQ(log.size(), 1);
    for (const char* named :
         {"Listino id ", "definizione Zed_B non valida, rimossa",
          "definizione Zed_Vista non valida, rimossa", "definizione Zed_Dopo non valida, rimossa",
          "Yod righe perse", "definizione Yod_A non valida, rimossa", "Via righe perse"})
        EXPECT_TRUE(log.front().contains(named)) << named << " in " << log.front().toStdString();
    EXPECT_FALSE(log.front().contains("Zed_A")) << log.front().toStdString();
    Database d(company.db);
    EXPECT_EQ(d.integrityCheck(), QStringList{"ok"});
    EXPECT_EQ(company.count("Ordini"), 300);
    EXPECT_EQ(company.count("Zed"), 200);
    EXPECT_EQ(d.scalar("SELECT count(*) FROM sqlite_master WHERE tbl_name IN ('Zed', 'Yod', "
                       "'Via', 'Zed_Vista')")
                  .toInt(),
              2)
        << "Zed and its index Zed_A";
}

// A repair whose threads cannot start fails with its message, logged, and
// leaves the file as it found it, whatever start fails: for want of threads
// (a process at its system's limit of them) or of memory, the first thread
// or one among others already running. The program goes on.
TEST(MaintenanceRepair, ARepairWhoseThreadsCannotStartFailsWithItsMessage) {
    DamagedCompany company;
    company.damagePageHolding("SEGNO-LISTINO");
    const QByteArray found = testing_support::readFile(company.db);
    const auto failedAndUntouched = [&](const char* message) {
        EXPECT_EQ(testing_support::readFile(company.db), found);
        EXPECT_FALSE(fs::exists(company.area.company() / "DorviLavoro.new"));
        const QStringList log = company.log();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back(), "RP Rirp: DorviLavboro.mdb ERRORE # 3051") << message;
    };
    {
        SCOPED_TRACE("a process that may start no thread");
        company.area.shareWithEveryUser();
        const int result = testing_support::inOtherProcess([&] {
            // The limit binds every user but the system's own.
            if (testing_support::canActAsOtherUsers() && !testing_support::becomeUser(65532))
                return -2;
            const rlimit alone{1, 1};
            if (::setrlimit(RLIMIT_NPROC, &alone) != 0) return -3;
            const auto outcome = company.run(MaintenanceCommand::Repair);
            if (outcome.ok) return 1;
            return outcome.description.endsWith(
                       "non riuscita: il sistema non ha potuto avviare i lavori")
                       ? 0
                       : 2;
        });
        EXPECT_EQ(result, 0);
        failedAndUntouched("no thread");
    }
    // Every start in turn fails for want of memory, until a repair starts no
    // thread that fails: that one repairs the file.
    for (int failing = 0;; ++failing) {
        SCOPED_TRACE("no memory for thread " + std::to_string(failing));
        ASSERT_LT(failing, 500);
        int starts = 0;
        // The usual start is back when the case ends, however it ends.
        struct InPlace {
            data::repairing::ThreadStart usual;
            ~InPlace() { data::repairing::replaceThreadStart(std::move(usual)); }
        } inPlace{data::repairing::replaceThreadStart([&](std::function<void()> f) {
            if (starts++ == failing) throw std::bad_alloc();
            return std::thread(std::move(f));
        })};
        const auto outcome = company.run(MaintenanceCommand::Repair);
        if (starts <= failing) {
            ASSERT_GT(failing, 2) << "a repair reads a few indexes at once";
            EXPECT_TRUE(outcome.ok) << outcome.description.toStdString();
            EXPECT_EQ(company.count("Movimenti"), 3000);
            break;
        }
        EXPECT_FALSE(outcome.ok);
        EXPECT_TRUE(outcome.description.endsWith("non riuscita: memoria insufficiente"))
            << outcome.description.toStdString();
        failedAndUntouched("no memory");
    }
}

// A repair that finds no memory to start its work says so in each language,
// naming the file.
TEST(MaintenanceRepair, ARepairWithoutMemoryToStartSaysSoInEachLanguage) {
    DamagedCompany company;
    company.damagePageHolding("SEGNO-LISTINO");
    struct InPlace {
        data::repairing::ThreadStart usual;
        ~InPlace() { data::repairing::replaceThreadStart(std::move(usual)); }
    } inPlace{data::repairing::replaceThreadStart(
        [](std::function<void()>) -> std::thread { throw std::bad_alloc(); })};
    try {
        data::repair(company.db, company.copy(), company.area.company() / "copia.tmp");
        ADD_FAILURE() << "the repair started";
    } catch (const data::DbError& e) {
        const QString file = QString::fromStdString(company.db.string());
        EXPECT_EQ(e.italian(), "Riparazione di " + file + " non riuscita: memoria insufficiente");
        EXPECT_EQ(e.english(), "Repair of " + file + " failed: out of memory");
    }
}

namespace {

// The pages of a database file, as its format lays them out: enough to
// damage a file as disks and cut copies do.
struct Pages {
    QByteArray bytes;
    int size = 0;
    explicit Pages(const fs::path& file) : Pages(testing_support::readFile(file)) {}
    explicit Pages(QByteArray file) : bytes(std::move(file)) {
        size = (uchar(bytes[16]) << 8) | uchar(bytes[17]);
        if (size == 1) size = 65536;
    }
    qsizetype start(int page) const { return qsizetype(page - 1) * size; }
    qsizetype header(int page) const { return start(page) + (page == 1 ? 100 : 0); }
    int get16(qsizetype at) const { return (uchar(bytes[at]) << 8) | uchar(bytes[at + 1]); }
    int get32(qsizetype at) const { return (get16(at) << 16) | get16(at + 2); }
    void put16(qsizetype at, int v) {
        bytes[at] = char(v >> 8);
        bytes[at + 1] = char(v);
    }
    int type(int page) const { return uchar(bytes[header(page)]); }
    bool interior(int page) const { return type(page) == 0x05 || type(page) == 0x02; }
    int cells(int page) const { return get16(header(page) + 3); }
    void setCells(int page, int n) { put16(header(page) + 3, n); }
    // Where cell i of a page starts in the file.
    qsizetype cell(int page, int i) const {
        return start(page) + get16(header(page) + (interior(page) ? 12 : 8) + 2 * i);
    }
    int child(int page, int i) const {
        return i < cells(page) ? get32(cell(page, i)) : get32(header(page) + 8);
    }
    // The leaves of a table's tree, in key order.
    void leaves(int page, std::vector<int>& out) const {
        if (!interior(page)) {
            out.push_back(page);
            return;
        }
        for (int i = 0; i <= cells(page); ++i) leaves(child(page, i), out);
    }
    // Zeroes each leaf of the schema that holds one of the texts; with no
    // text, every leaf of the schema.
    void zeroSchemaLeaves(const QList<QByteArray>& texts) {
        std::vector<int> schema;
        leaves(1, schema);
        ASSERT_GT(schema.size(), 1u) << "the schema spans several pages";
        std::set<int> zeroed;
        if (texts.isEmpty()) zeroed.insert(schema.begin(), schema.end());
        for (const QByteArray& text : texts) {
            bool held = false;
            for (int page : schema)
                if (page != 1 && bytes.mid(start(page), size).contains(text)) {
                    zeroed.insert(page);
                    held = true;
                }
            ASSERT_TRUE(held) << "no leaf of the schema holds " << text.constData();
        }
        for (int page : zeroed) bytes.replace(start(page), size, QByteArray(size, '\0'));
    }
    // The pages of the free list that are not its trunk pages.
    std::vector<int> freePages() const {
        std::vector<int> out;
        for (int trunk = get32(32); trunk != 0; trunk = get32(start(trunk)))
            for (int i = 0; i < get32(start(trunk) + 4); ++i)
                out.push_back(get32(start(trunk) + 8 + 4 * i));
        return out;
    }
    // Every page of a tree, its inner pages too.
    void pagesOf(int page, std::vector<int>& out) const {
        out.push_back(page);
        if (!interior(page)) return;
        for (int i = 0; i <= cells(page); ++i) pagesOf(child(page, i), out);
    }
    // Of each leaf of a table's tree, in key order: where the inner page
    // above it keeps its pointer to it.
    void leafPointers(int page, std::vector<std::pair<int, qsizetype>>& out) const {
        for (int i = 0; i <= cells(page); ++i) {
            const int below = child(page, i);
            if (interior(below))
                leafPointers(below, out);
            else
                out.emplace_back(below, i < cells(page) ? cell(page, i) : header(page) + 8);
        }
    }
    // Gives every entry of an index page the row id after its own, where the
    // next one fits the bytes of its own; gives how many it changed.
    int nextRowids(int page) {
        int changed = 0;
        for (int i = 0; i < cells(page); ++i) {
            qsizetype at = cell(page, i) + (interior(page) ? 4 : 0);
            varint(at);
            const auto values = record(at);
            const auto [type, where] = values.back();
            if (type == 1 && bytes[where] < 127) {
                bytes[where] = char(bytes[where] + 1);
                ++changed;
            } else if (type == 2 && get16(where) < 32767) {
                put16(where, get16(where) + 1);
                ++changed;
            }
        }
        return changed;
    }
    // The row ids the damage made an index disagree on.
    std::set<std::int64_t> touched;
    // The integer a value of serial type type holds at `at`.
    std::int64_t integerAt(std::int64_t type, qsizetype at) const {
        static constexpr int kWidths[] = {0, 1, 2, 3, 4, 6, 8};
        if (type == 8) return 0;
        if (type == 9) return 1;
        std::int64_t v = qint8(bytes[at]);
        for (int i = 1; i < kWidths[type]; ++i) v = (v << 8) | uchar(bytes[at + i]);
        return v;
    }
    // The row id entry i of an index page lists.
    std::int64_t entryRowid(int page, int i) const {
        qsizetype at = cell(page, i) + (interior(page) ? 4 : 0);
        varint(at);
        const auto [type, where] = record(at).back();
        return integerAt(type, where);
    }
    // The leaf of an index that lists the row id.
    int indexLeafOf(int root, std::int64_t rowid) const {
        std::vector<int> all;
        leaves(root, all);
        for (int page : all)
            for (int i = 0; i < cells(page); ++i)
                if (entryRowid(page, i) == rowid) return page;
        return 0;
    }
    // Gives count entries of an index leaf, from entry first, the row id
    // after their own (the entries' order kept where the keys differ);
    // notes the rows whose entries changed.
    void shiftRowids(int page, int first, int count) {
        for (int i = first; i < first + count && i < cells(page); ++i) {
            qsizetype at = cell(page, i);
            varint(at);
            const auto [type, where] = record(at).back();
            const std::int64_t rowid = integerAt(type, where);
            // The next row id must fit the bytes of this one.
            if (!(type == 1 && rowid < 127) && !(type == 2 && rowid < 32767)) continue;
            if (type == 1)
                bytes[where] = char(rowid + 1);
            else
                put16(where, int(rowid + 1));
            touched.insert(rowid);
        }
    }
    // The bytes of a page its reserved space at the end leaves to its cells.
    int usable() const { return size - uchar(bytes[20]); }
    // The bytes cell i of a leaf takes on its page: its sizes, the part of
    // its payload the page holds and, where the rest spills, the number of
    // its first overflow page.
    int leafCellSize(int page, int i) const {
        qsizetype at = cell(page, i);
        const qsizetype from = at;
        const std::int64_t payload = varint(at);
        const bool table = type(page) == 0x0d;
        if (table) varint(at);
        const std::int64_t most = table ? usable() - 35 : (usable() - 12) * 64 / 255 - 23;
        const std::int64_t least = (usable() - 12) * 32 / 255 - 23;
        std::int64_t local = payload;
        if (payload > most) {
            const std::int64_t k = least + (payload - least) % (usable() - 4);
            local = (k <= most ? k : least) + 4;
        }
        return int(at - from + local);
    }
    // Takes count entries of an index leaf out, from entry first, the page
    // left valid and in order as the engine would write it: the entries
    // kept packed at the end of the page in their order, the header counting
    // them, with no free block and no fragment. Notes the rows whose entries
    // went.
    void dropEntries(int page, int first, int count) {
        std::vector<QByteArray> kept;
        for (int i = 0; i < cells(page); ++i)
            if (i >= first && i < first + count)
                touched.insert(entryRowid(page, i));
            else
                kept.push_back(bytes.mid(cell(page, i), leafCellSize(page, i)));
        const qsizetype top = header(page);
        const qsizetype pointers = top + 8;
        const qsizetype end = start(page) + usable();
        bytes.replace(pointers, end - pointers, QByteArray(end - pointers, '\0'));
        int content = usable();
        for (std::size_t k = 0; k < kept.size(); ++k) {
            content -= int(kept[k].size());
            bytes.replace(start(page) + content, kept[k].size(), kept[k]);
            put16(pointers + 2 * qsizetype(k), content);
        }
        put16(top + 1, 0);
        setCells(page, int(kept.size()));
        put16(top + 5, content);
        bytes[top + 7] = 0;
    }
    // The leaf in the middle of a tree.
    int middleLeaf(int root) const {
        std::vector<int> all;
        leaves(root, all);
        return all[all.size() / 2];
    }
    // An inner page of a table's tree whose children are leaves.
    int lowestInterior(int page) const {
        return interior(child(page, 0)) ? lowestInterior(child(page, 0)) : page;
    }
    void put32(qsizetype at, int v) {
        put16(at, v >> 16);
        put16(at + 2, v);
    }
    std::int64_t varint(qsizetype& at) const {
        std::int64_t value = 0;
        for (int i = 0; i < 9; ++i) {
            const uchar b = uchar(bytes[at++]);
            if (i == 8) return (value << 8) | b;
            value = (value << 7) | (b & 0x7f);
            if (b < 0x80) break;
        }
        return value;
    }
    // A cell of a table leaf: where its row id and its record start, and the
    // record's size.
    struct Cell {
        qsizetype rowid = -1;
        qsizetype record = -1;
        std::int64_t size = 0;
    };
    Cell cellOf(int root, std::int64_t rowid) const {
        std::vector<int> all;
        leaves(root, all);
        for (int page : all)
            for (int i = 0; i < cells(page); ++i) {
                Cell c;
                qsizetype at = cell(page, i);
                c.size = varint(at);
                c.rowid = at;
                if (varint(at) == rowid) {
                    c.record = at;
                    return c;
                }
            }
        return {};
    }
    // The cell of a table leaf that holds the row id: where its row id starts.
    qsizetype rowidOf(int root, std::int64_t rowid) const { return cellOf(root, rowid).rowid; }
    // Where a row's record keeps the number of its first overflow page.
    qsizetype overflowOf(int root, std::int64_t rowid) const {
        const Cell c = cellOf(root, rowid);
        const std::int64_t least = (size - 12) * 32 / 255 - 23, most = size - 35;
        if (c.record < 0 || c.size <= most) return -1;
        const std::int64_t k = least + (c.size - least) % (size - 4);
        return c.record + (k <= most ? k : least);
    }
    // The values of the record at `at`: each one's serial type and where its
    // bytes start.
    std::vector<std::pair<std::int64_t, qsizetype>> record(qsizetype at) const {
        const qsizetype start = at;
        const qsizetype headerEnd = start + varint(at);
        std::vector<std::pair<std::int64_t, qsizetype>> values;
        qsizetype body = headerEnd;
        while (at < headerEnd) {
            static constexpr int kWidths[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0, 0, 0};
            const std::int64_t type = varint(at);
            values.emplace_back(type, body);
            body += type >= 12 ? int((type - 12) / 2) : kWidths[type];
        }
        return values;
    }
    // The values of cell i of an index leaf.
    std::vector<std::pair<std::int64_t, qsizetype>> indexEntry(int page, int i) const {
        qsizetype at = cell(page, i);
        varint(at);
        return record(at);
    }
    // Where the schema row of an object keeps its root page, and in how many
    // bytes.
    std::pair<qsizetype, int> schemaRootOf(const QByteArray& name) const {
        std::vector<int> all;
        leaves(1, all);
        for (int page : all)
            for (int i = 0; i < cells(page); ++i) {
                qsizetype at = cell(page, i);
                varint(at);
                varint(at);
                const qsizetype record = at;
                const qsizetype end = record + varint(at);
                std::vector<std::int64_t> types;
                while (at < end) types.push_back(varint(at));
                auto width = [](std::int64_t t) {
                    static constexpr int kWidths[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0, 0, 0};
                    return t >= 12 ? int((t - 12) / 2) : kWidths[t];
                };
                if (types.size() < 4) continue;
                const qsizetype nameAt = end + width(types[0]);
                const qsizetype rootAt = nameAt + width(types[1]) + width(types[2]);
                if (bytes.mid(nameAt, width(types[1])) == name) return {rootAt, width(types[3])};
            }
        return {-1, 0};
    }
};

// A stored value's text as a row of everyRow gives it: a real as the engine
// turns it into text.
QString realText(double v) {
    static sqlite3* memory = [] {
        sqlite3* db = nullptr;
        sqlite3_open(":memory:", &db);
        return db;
    }();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(memory, "SELECT ?", -1, &st, nullptr);
    sqlite3_bind_double(st, 1, v);
    sqlite3_step(st);
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return text;
}

// The rows on the table tree whose root is page in a file's bytes, by row
// id (each copy of it), each as its values' text as everyRow gives a row (a value that spills
// is read from its overflow pages), as they stand there: a page out of the
// file, met twice, or of no table tree ends its branch, and a record that
// does not read whole gives no text (the file may be damaged).
std::map<std::int64_t, std::vector<QString>> rowsOnTree(const Pages& p, int root) {
    std::map<std::int64_t, std::vector<QString>> rows;
    std::set<int> seen;
    const int pages = int(p.bytes.size() / p.size);
    const std::int64_t usable = p.usable();
    std::vector<int> open{root};
    while (!open.empty()) {
        const int page = open.back();
        open.pop_back();
        if (page < 1 || page > pages || !seen.insert(page).second) continue;
        const int type = p.type(page);
        const qsizetype end = p.start(page) + p.size;
        if (type == 0x05) {
            for (int i = 0; i < p.cells(page); ++i)
                if (p.cell(page, i) >= p.start(page) && p.cell(page, i) + 4 <= end)
                    open.push_back(p.child(page, i));
            open.push_back(p.child(page, p.cells(page)));
            continue;
        }
        if (type != 0x0d) continue;
        // A varint read within bytes up to limit.
        const auto varint = [](const QByteArray& b, qsizetype& at, qsizetype limit) {
            std::int64_t v = 0;
            for (int n = 0; n < 9 && at < limit; ++n) {
                const uchar c = uchar(b[at++]);
                if (n == 8) return (v << 8) | c;
                v = (v << 7) | (c & 0x7f);
                if (c < 0x80) break;
            }
            return v;
        };
        for (int i = 0; i < p.cells(page); ++i) {
            qsizetype at = p.cell(page, i);
            if (at < p.start(page) || at >= end) continue;
            const std::int64_t size = varint(p.bytes, at, end);
            const std::int64_t id = varint(p.bytes, at, end);
            std::vector<QString>& texts = rows[id];
            texts.emplace_back();
            QString& text = texts.back();
            // The payload: the part the page holds, then the overflow chain.
            const std::int64_t most = usable - 35, least = (usable - 12) * 32 / 255 - 23;
            std::int64_t local = size;
            if (size > most) {
                const std::int64_t k = least + (size - least) % (usable - 4);
                local = k <= most ? k : least;
            }
            if (size < 0 || at + local > end) continue;
            QByteArray payload = p.bytes.mid(at, local);
            if (local < size && at + local + 4 <= end) {
                std::set<int> chain;
                for (int next = p.get32(at + local); next >= 1 && next <= pages &&
                                                     payload.size() < size &&
                                                     chain.insert(next).second;) {
                    const qsizetype from = p.start(next);
                    payload += p.bytes.mid(from + 4, qsizetype(std::min<std::int64_t>(
                                                         usable - 4, size - payload.size())));
                    next = p.get32(from);
                }
            }
            if (payload.size() != size) continue;
            qsizetype h = 0;
            const qsizetype headerEnd = varint(payload, h, payload.size());
            qsizetype body = headerEnd;
            QString values;
            bool reads = headerEnd <= payload.size();
            while (reads && h < headerEnd) {
                const std::int64_t t = varint(payload, h, headerEnd);
                static constexpr int kWidths[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0, 0, 0};
                const qsizetype width = t >= 12 ? qsizetype((t - 12) / 2) : kWidths[t];
                if (body + width > payload.size()) {
                    reads = false;
                    break;
                }
                if (t == 0) {
                    values += "NULL";
                } else if (t >= 1 && t <= 6) {
                    std::int64_t v = qint8(payload[body]);
                    for (qsizetype k = 1; k < width; ++k) v = (v << 8) | uchar(payload[body + k]);
                    values += QString::number(v);
                } else if (t == 7) {
                    std::uint64_t bits = 0;
                    for (qsizetype k = 0; k < 8; ++k) bits = (bits << 8) | uchar(payload[body + k]);
                    double v = 0;
                    std::memcpy(&v, &bits, sizeof v);
                    values += realText(v);
                } else if (t == 8 || t == 9) {
                    values += QString::number(t - 8);
                } else if (t >= 12 && t % 2 == 1) {
                    values += "'" + QString::fromUtf8(payload.mid(body, width)) + "'";
                } else {
                    values += QString::fromUtf8(payload.mid(body, width));
                }
                values += ",";
                body += width;
            }
            if (reads) text = values;
        }
    }
    return rows;
}

// A tree a repair's log row names by the page it starts at in the damaged
// file: one taken for a table to check ("<tabella> righe da verificare,
// prese dalla pagina P": table), one left in the safety copy with a table's
// definition lost with the schema, or one holding rows no table took ("N
// righe non attribuite ad alcuna tabella, nella copia di sicurezza a pagina
// P": rows, N).
struct NamedTree {
    int page = 0;
    QString table;
    std::optional<std::int64_t> rows;
};
std::vector<NamedTree> namedTrees(const QString& log) {
    static const QRegularExpression byPage(
        "(?:\\(|; )(?:(\\w+) righe da verificare, prese dalla pagina|definizione di una "
        "tabella persa con una pagina dello schema, righe nella copia di sicurezza a pagina|"
        "(\\d+) righe non attribuite ad alcuna tabella, nella copia di sicurezza a pagina) "
        "(\\d+)(?=;|\\))");
    std::vector<NamedTree> trees;
    for (auto m = byPage.globalMatch(log); m.hasNext();) {
        const auto found = m.next();
        NamedTree t{found.captured(3).toInt(), found.captured(1), std::nullopt};
        if (!found.captured(2).isEmpty()) t.rows = found.captured(2).toLongLong();
        trees.push_back(t);
    }
    return trees;
}

// Whether a record read on a tree (its values' text, as rowsOnTree gives it)
// is the row: the same values, or the first of them where the record holds
// fewer than the table's columns (a column added later takes its default).
// A real with no fraction may be stored as a whole number, and a first
// column that is the row id (INTEGER PRIMARY KEY) as no value.
bool holdsTheRow(const std::vector<QString>& copies, std::int64_t id, const QString& stored) {
    static const QRegularExpression wholeReal("(?<=^|,)(-?\\d+)\\.0(?=,)");
    const QString row = QString(stored).replace(wholeReal, "\\1");
    const QString rowid = QString::number(id) + ",";
    return std::any_of(copies.begin(), copies.end(), [&](QString copy) {
        if (copy.startsWith("NULL,") && row.startsWith(rowid)) copy.replace(0, 5, rowid);
        return !copy.isEmpty() &&
               (copy == row || (row.startsWith(copy) && copy.count(',') < row.count(',')));
    });
}

// A table's rows after a repair against its rows before, as its log row
// names them: rows under ids the file did not hold (but those `back`
// allows), rows changed (but those named to check: by id, or where the row
// stood on a tree of the table named to check by its page, where the table
// need not stay whole), rows lost, rows lost that nothing names, and rows
// kept that are named lost. A row lost is named only by its own table and
// its id, by its table's own entry (lost whole, or as having lost rows that
// cannot be told, where namedById is false), or by the very tree it stood on
// in the damaged file (damaged, the safety copy's bytes), holding it as it
// was, where the log names that tree by its page: one taken for a table to
// check, or one left in the safety copy (a table's definition lost with the
// schema, or rows no table took: rowsSetAside counts those so named, by the
// tree's page, each entry's count to be weighed against every table's).
struct RowsCompared {
    int added = 0, addedUnnamed = 0, changed = 0, missing = 0, unnamed = 0, keptNamed = 0;
    std::int64_t example = 0, unnamedExample = 0;
    std::map<int, std::int64_t> rowsSetAside;
};
RowsCompared compareRows(const std::map<std::int64_t, QString>& before,
                         const std::map<std::int64_t, QString>& after, const QString& log,
                         const QString& table, const QByteArray& damaged, bool whole,
                         bool namedById = false,
                         const std::function<bool(std::int64_t)>& back = {}) {
    RowsCompared r;
    const auto toCheck = namedToCheck(log, table);
    const auto named = namedStretches(log, table);
    // The rows on the trees the log names by their pages; the ids on those
    // taken for this table to check.
    const std::vector<NamedTree> trees = namedTrees(log);
    std::vector<std::map<std::int64_t, std::vector<QString>>> onTrees;
    std::set<std::int64_t> onItsTrees;
    if (!trees.empty()) {
        const Pages pages(damaged);
        for (const NamedTree& t : trees) {
            onTrees.push_back(rowsOnTree(pages, t.page));
            if (t.table == table)
                for (const auto& [id, copies] : onTrees.back()) onItsTrees.insert(id);
        }
    }
    for (const auto& [id, values] : after) {
        const auto was = before.find(id);
        if (was == before.end() && back && back(id)) continue;
        if (was == before.end()) {
            ++r.added;
            r.example = id;
            if (!onItsTrees.count(id) && !within(toCheck, id)) ++r.addedUnnamed;
        } else if (was->second != values &&
                   (whole || !(onItsTrees.count(id) || within(toCheck, id)))) {
            ++r.changed;
            r.example = id;
        }
        if (within(named, id)) ++r.keptNamed;
    }
    const QRegularExpression ownEntry(
        QString("(?:\\(|; )%1 (?:ricreata vuota|righe perse)(?=;|\\))").arg(table));
    const bool tableNamed = log.contains(ownEntry);
    // The tree that names a lost row: one that names it by no count first.
    const auto treeNaming = [&](std::int64_t id, const QString& values) -> const NamedTree* {
        for (const bool counted : {false, true})
            for (std::size_t k = 0; k < trees.size(); ++k) {
                if (trees[k].rows.has_value() != counted) continue;
                const auto copies = onTrees[k].find(id);
                if (copies != onTrees[k].end() && holdsTheRow(copies->second, id, values))
                    return &trees[k];
            }
        return nullptr;
    };
    for (const auto& [id, values] : before) {
        if (after.count(id)) continue;
        ++r.missing;
        r.example = id;
        if ((tableNamed && !namedById) || within(named, id)) continue;
        if (const NamedTree* t = treeNaming(id, values)) {
            if (t->rows) ++r.rowsSetAside[t->page];
            continue;
        }
        ++r.unnamed;
        r.unnamedExample = id;
    }
    return r;
}

// Of the trees a log row names as holding rows no table took: those whose
// count is not the rows lost there (setAside, of every table, by page) or is
// more than the records the tree holds, each as a text.
QStringList setAsideMiscounted(const QString& log, const QByteArray& damaged,
                               const std::map<int, std::int64_t>& setAside) {
    QStringList wrong;
    std::unique_ptr<Pages> pages;
    for (const NamedTree& t : namedTrees(log)) {
        if (!t.rows) continue;
        if (!pages) pages = std::make_unique<Pages>(damaged);
        std::int64_t held = 0;
        for (const auto& [id, copies] : rowsOnTree(*pages, t.page))
            held += std::int64_t(copies.size());
        const auto lost = setAside.find(t.page);
        const std::int64_t named = lost == setAside.end() ? 0 : lost->second;
        if (named > *t.rows || *t.rows > held)
            wrong << QString("page %1: %2 named, %3 rows lost there, %4 held")
                         .arg(t.page)
                         .arg(*t.rows)
                         .arg(named)
                         .arg(held);
    }
    return wrong;
}

// The ledger a repair keeps: every row the file held before the damage
// stands in the repaired file with its values, or the repair's log row names
// it (by its id, to check where it stands changed; by its table; or by the
// tree it stood on in the damaged file, whose bytes damaged holds, each
// tree named with a count naming no more rows than it holds and no fewer
// than are lost there); and a row under an id the file did not hold is
// named to check. Each table that breaks it is a failure. Tables the file
// lost whole: each row named by its table or its tree.
void expectEveryRowKeptOrNamed(const Company::Rows& before, const Company::Rows& after,
                               const QString& log, const QByteArray& damaged) {
    std::map<int, std::int64_t> setAside;
    for (const auto& [table, rows] : before) {
        const auto found = after.find(table);
        const RowsCompared r = compareRows(
            rows, found == after.end() ? std::map<std::int64_t, QString>{} : found->second, log,
            table, damaged, false);
        for (const auto& [page, n] : r.rowsSetAside) setAside[page] += n;
        EXPECT_EQ(r.changed, 0) << table.toStdString() << ": rows changed and not named, as "
                                << r.example << ": " << log.toStdString();
        EXPECT_EQ(r.addedUnnamed, 0)
            << table.toStdString() << ": rows the file did not hold, not named, as " << r.example
            << ": " << log.toStdString();
        EXPECT_EQ(r.unnamed, 0) << table.toStdString() << ": rows lost and not named, " << r.missing
                                << " lost, as " << r.unnamedExample << ": " << log.toStdString();
    }
    const QStringList miscounted = setAsideMiscounted(log, damaged, setAside);
    EXPECT_TRUE(miscounted.isEmpty())
        << "trees named with a count that is not what they hold: "
        << miscounted.join("; ").toStdString() << ": " << log.toStdString();
}

// A company of small pages (deep trees with a few thousand rows) whose
// tables hold rows each told apart by its data: 3,000 movements, or as many
// as asked (enough for deletions to rebalance the table's tree).
struct SmallPagesCompany : Company {
    explicit SmallPagesCompany(int movements = 3000) {
        Database d(db);
        {
            data::Transaction tx(d);
            auto& movement = d.cached(
                "INSERT INTO Movimenti (Progr, Dipendente, Data, Causale, Anno, Ordine, "
                "Progressivo, Ora, Minuti, RepOrd, RepDip) VALUES (?, ?, '2026-03-04', 0, 26, 1, "
                "0, 8, ?, ?, 'D')");
            auto& employee =
                d.cached("INSERT INTO Dipendenti (NumOrdine, Cognome, Nome) VALUES (?, ?, 'N')");
            auto& card = d.cached(
                "INSERT INTO Cartellino (Data, Dipend, Reparto, OraE1) VALUES ('2026-03-04', ?, "
                "?, 8)");
            // A table without indexes, every 50th row long enough for a chain
            // of overflow pages.
            auto& price =
                d.cached("INSERT INTO Listino (Codice, Descrizione, Prezzo) VALUES (?, ?, ?)");
            for (int i = 1; i <= 2000; ++i) {
                const QString text = QString("Prodotto %1 ").arg(i, 4, 10, QChar('0'));
                price.bindText(1, QString("L%1").arg(i));
                price.bindText(2, i % 50 == 0 ? text.repeated(200) : text).bindDouble(3, i / 4.0);
                price.run();
            }
            for (int i = 1; i <= movements; ++i) {
                movement.bindInt(1, i).bindInt(2, i % 40).bindInt(3, i % 60);
                movement.bindText(4, QString("M%1").arg(i, 5, 10, QChar('0'))).run();
                if (i <= 1500)
                    employee.bindInt(1, i).bindText(2, QString("Cognome%1").arg(i)).run();
                if (i <= 800) card.bindInt(1, i % 40).bindText(2, QString("C%1").arg(i)).run();
            }
            // Tables of dates: the work hours (some of them open work), the
            // daily hours and the holidays, each row told apart by its date
            // and numbers.
            auto& hours = d.cached(
                "INSERT INTO OreLavoro (Dipend, Data, Anno, Ordine, Progressivo, Ora1, Min1) "
                "VALUES (?, ?, 2026, ?, 0, ?, '50')");
            auto& daily = d.cached(
                "INSERT INTO OreDip (Dipend, Data, Tipo, Ora1, Min1) VALUES (?, ?, 1, '8', ?)");
            auto& holiday = d.cached("INSERT INTO Calendario (Data) VALUES (?)");
            for (int i = 1; i <= 1000; ++i) {
                const QString date = QDate(2025, 1, 1).addDays(i).toString(Qt::ISODate);
                hours.bindInt(1, i % 40).bindText(2, date).bindInt(3, i);
                hours.bindText(4, QString(i % 7 == 0 ? "N " : "8")).run();
                daily.bindInt(1, i).bindText(2, date).bindText(3, QString::number(i)).run();
                if (i <= 300) holiday.bindText(1, date).run();
            }
            tx.commit();
        }
        d.execScript("PRAGMA page_size=1024; VACUUM;");
        // Deleted rows leave their pages on the free list as they were, as
        // the engine leaves them unless built to wipe them.
        d.execScript("PRAGMA secure_delete=OFF; DELETE FROM Listino WHERE rowid > 1900;");
    }
};

// Runs the SQL given through the engine in a company once it is made,
// before its rows are taken to compare.
const auto scriptRun = [](QString script) {
    return [script](SmallPagesCompany& c) { Database(c.db).execScript(script); };
};

}  // namespace

// The ledger check itself: a lost row is excused only where the log names
// it by its own table and id, by its table's own entry, or on the very tree
// it stood on, whose count is no more than the rows that tree holds and no
// fewer than the rows lost there.
TEST(MaintenanceRepair, TheLedgerCheckExcusesALostRowOnlyWhereItIsNamed) {
    SmallPagesCompany company;
    const SmallPagesCompany::Rows before = company.everyRow();
    const QByteArray bytes = testing_support::readFile(company.db);
    SmallPagesCompany::Rows after = before;
    for (std::int64_t id = 1; id <= 100; ++id) after["Movimenti"].erase(id);
    const int movements = company.root("Movimenti");
    const int prices = company.root("Listino");
    const QString tree =
        "%1 righe non attribuite ad alcuna tabella, nella copia di sicurezza a "
        "pagina %2";
    struct Case {
        QString log;
        int unnamed;      // of the 100 movements lost
        bool countWrong;  // a tree's count is not what is lost there or is past what it holds
    };
    for (const Case& c : std::vector<Case>{
             {"(Movimenti id 1-100)", 0, false},
             {"(Movimenti id 1-50)", 50, false},
             {"(OreLavoro id 1-100)", 100, false},
             {"(Movimenti righe perse)", 0, false},
             {"(XMovimenti righe perse)", 100, false},
             {"(" + tree.arg(100).arg(prices) + ")", 100, false},
             {"(" + tree.arg(100).arg(movements) + ")", 0, false},
             {"(" + tree.arg(60).arg(movements) + ")", 0, true},
             {"(" + tree.arg(3001).arg(movements) + ")", 0, true},
             {"(Movimenti righe da verificare, prese dalla pagina " + QString::number(movements) +
                  ")",
              0, false},
             {"(definizione di una tabella persa con una pagina dello schema, righe nella copia "
              "di sicurezza a pagina " +
                  QString::number(prices) + ")",
              100, false},
         }) {
        SCOPED_TRACE(c.log.toStdString());
        const RowsCompared r = compareRows(before.at("Movimenti"), after.at("Movimenti"), c.log,
                                           "Movimenti", bytes, false);
        EXPECT_EQ(r.missing, 100);
        EXPECT_EQ(r.unnamed, c.unnamed);
        EXPECT_EQ(setAsideMiscounted(c.log, bytes, r.rowsSetAside).isEmpty(), !c.countWrong);
    }
}

// A damaged file, whatever the damage, is repaired: the new file has every
// table of the program's schema, no row that the file did not hold under the
// same row id, and every row it lacks is named in the log row and on the
// screen, by its row id or by its table.
TEST(MaintenanceRepair, EveryDamageIsRepairedAndEveryLostRowNamed) {
    struct Case {
        const char* damage;
        std::function<void(SmallPagesCompany&, Pages&)> apply;
        const char* named;  // what the log row names, beyond the rows checked
        std::pair<QString, std::int64_t> kept = {};  // a row the repair keeps
        bool nothingLost = false;                    // every row of every table is kept
        bool manyToCheck = false;                    // more than a single row is named to check
        QStringList ignored = {};  // columns whose values are not compared ("Listino.Prezzo")
        QStringList whole = {};    // tables that keep every row, whatever else is lost
        // Made in the company before its rows are taken to compare (a table of
        // the user's own, values of the program's columns).
        std::function<void(SmallPagesCompany&)> made = {};
        bool soundToTheEngine = false;  // the engine's own check finds nothing
        // Tables none of whose rows kept, named to check or not, holds what the
        // file did not hold under its id.
        QStringList noOtherRows = {};
        // Tables whose rows kept may be another's of their shape, where nothing
        // in the file tells them apart: only their losses are compared.
        QStringList mayHoldOthers = {};
        // Tables of the user's whose definition a lost page of the schema held:
        // not in the new file, named by where their rows lie in the safety
        // copy.
        QStringList lostWithSchema = {};
        const char* unsaid = nullptr;  // what the log row must not say
        // Tables of the user's whose definition a lost page of the schema held
        // and that held no row: not in the new file, and nothing to seek.
        QStringList lostEmpty = {};
        QStringList alsoUnsaid = {};  // and neither these
        // Tables whose tree a lost page of the schema left only their records
        // to place: kept, their rows named to check with the page the tree
        // starts at. No other table's rows are named so.
        QStringList treeToCheck = {};
        QStringList treeMayCheck = {};  // tables whose rows may be named so
        // Tables of the user's a lost page of the schema may have held: in the
        // new file, or named as the tables lost with it are.
        QStringList mayBeLost = {};
        // Tables whose root page went too: their rows kept from the trees
        // below it, named to check with the pages those start at.
        QStringList piecesToCheck = {};
    };
    // Changes the file through the engine, then takes its bytes again.
    auto throughTheEngine = [](const char* script) {
        return [script](SmallPagesCompany& c, Pages& p) {
            {
                Database d(c.db);
                d.execScript(script);
            }
            p = Pages(c.db);
        };
    };
    auto exchangePages = [](Pages& p, int a, int b) {
        const QByteArray first = p.bytes.mid(p.start(a), p.size);
        p.bytes.replace(p.start(a), p.size, p.bytes.mid(p.start(b), p.size));
        p.bytes.replace(p.start(b), p.size, first);
    };
    // Overwrites a piece of the schema's text with another of its length.
    auto rewriteSchema = [](const QByteArray& from, const QByteArray& to) {
        return [from, to](SmallPagesCompany&, Pages& p) {
            ASSERT_EQ(from.size(), to.size());
            const qsizetype at = p.bytes.indexOf(from);
            ASSERT_GT(at, 0);
            ASSERT_EQ(p.bytes.indexOf(from, at + 1), -1);
            p.bytes.replace(at, to.size(), to);
        };
    };
    // The middle leaf of one table and the leaf of another that holds the row
    // id five past the first one the middle leaf holds.
    auto overlapping = [](Pages& p, int root, int otherRoot) -> std::pair<int, int> {
        const auto idOf = [&](int page, int i) {
            qsizetype at = p.cell(page, i);
            p.varint(at);
            return p.varint(at);
        };
        const int middle = p.middleLeaf(root);
        const std::int64_t wanted = idOf(middle, 0) + 5;
        std::vector<int> leaves;
        p.leaves(otherRoot, leaves);
        for (int page : leaves)
            if (p.cells(page) > 0 && idOf(page, 0) <= wanted &&
                wanted <= idOf(page, p.cells(page) - 1))
                return {middle, page};
        return {middle, -1};
    };
    // The entry of Movimenti_Data that lists row 1500: where its date and its
    // row id start.
    auto entryOf1500 = [](SmallPagesCompany& c, Pages& p) -> std::pair<qsizetype, qsizetype> {
        std::vector<int> leaves;
        p.leaves(c.root("Movimenti_Data"), leaves);
        for (int page : leaves)
            for (int i = 0; i < p.cells(page); ++i) {
                const auto values = p.indexEntry(page, i);
                if (values.size() == 2 && values[1].first == 2 && p.get16(values[1].second) == 1500)
                    return {values[0].second, values[1].second};
            }
        return {-1, -1};
    };
    // Aims the child of page 1 that leads to the schema leaf holding a text
    // at the root of a table's tree.
    auto schemaChildAimedAt = [](const char* text, const char* table) {
        return [text, table](SmallPagesCompany& c, Pages& p) {
            ASSERT_TRUE(p.interior(1)) << "the schema spans several pages";
            const int root = c.root(table);
            ASSERT_TRUE(p.interior(root));
            const qsizetype at = p.bytes.indexOf(text);
            for (int i = 0; i <= p.cells(1); ++i) {
                const int leaf = p.child(1, i);
                if (p.interior(leaf) || at < p.start(leaf) || at >= p.start(leaf + 1)) continue;
                p.put32(i < p.cells(1) ? p.cell(1, i) : p.header(1) + 8, root);
                return;
            }
            FAIL() << "no child of page 1 leads to " << text;
        };
    };
    auto schemaLeavesZeroed = [](QList<QByteArray> texts) {
        return [texts](SmallPagesCompany&, Pages& p) { p.zeroSchemaLeaves(texts); };
    };
    auto middleLeafLoses3Cells = [](const char* tree) {
        return [tree](SmallPagesCompany& c, Pages& p) {
            const int page = p.middleLeaf(c.root(tree));
            p.setCells(page, p.cells(page) - 3);
        };
    };
    // A leaf of one table and a leaf of another whose first row id lies
    // within the first one's.
    auto startingInside = [](Pages& p, int root, int otherRoot) -> std::pair<int, int> {
        const auto idOf = [&](int page, int i) {
            qsizetype at = p.cell(page, i);
            p.varint(at);
            return p.varint(at);
        };
        std::vector<int> leaves, others;
        p.leaves(root, leaves);
        p.leaves(otherRoot, others);
        for (std::size_t l = leaves.size() / 2; l < leaves.size(); ++l) {
            const int page = leaves[l];
            if (p.cells(page) < 2) continue;
            for (int other : others)
                if (p.cells(other) > 0 && idOf(page, 0) < idOf(other, 0) &&
                    idOf(other, 0) + 2 < idOf(page, p.cells(page) - 1))
                    return {page, other};
        }
        return {-1, -1};
    };
    // A Cartellino leaf exchanged with the OreDip leaf pick finds for it,
    // Cartellino_Dipend's root zeroed.
    auto cardLeafExchangedWithDaily = [exchangePages](auto pick) {
        return [exchangePages, pick](SmallPagesCompany& c, Pages& p) {
            const auto [card, daily] = pick(p, c.root("Cartellino"), c.root("OreDip"));
            ASSERT_GT(daily, 0);
            exchangePages(p, card, daily);
            const int root = c.root("Cartellino_Dipend");
            p.bytes.replace(p.start(root), p.size, QByteArray(p.size, '\0'));
        };
    };
    // Gives the entry of Cartellino_Dipend that lists row 400 another row id.
    auto cardEntryOf400Given = [](int id) {
        return [id](SmallPagesCompany& c, Pages& p) {
            std::vector<int> pages;
            p.pagesOf(c.root("Cartellino_Dipend"), pages);
            for (int page : pages)
                for (int i = 0; i < p.cells(page); ++i) {
                    qsizetype at = p.cell(page, i) + (p.interior(page) ? 4 : 0);
                    p.varint(at);
                    const auto [type, where] = p.record(at).back();
                    if (type == 2 && p.get16(where) == 400) {
                        p.put16(where, id);
                        return;
                    }
                }
            FAIL() << "no entry lists row 400";
        };
    };
    const auto& made = scriptRun;
    // The middle leaf of Cartellino zeroed, as a lost write leaves it: the
    // file then needs a repair, whatever other damage it has.
    auto cardLeafZeroed = [](SmallPagesCompany& c, Pages& p) {
        const int page = p.middleLeaf(c.root("Cartellino"));
        p.bytes.replace(p.start(page), p.size, QByteArray(p.size, '\0'));
    };
    // Each damage in turn.
    auto both = [](auto first, auto second) {
        return [first, second](SmallPagesCompany& c, Pages& p) {
            first(c, p);
            if (!testing::Test::HasFatalFailure()) second(c, p);
        };
    };
    // Every column of OreDip told apart in every row.
    const char* everyDailyColumn =
        "UPDATE OreDip SET Ora2 = 'o2 ' || rowid, Min2 = 'm2 ' || rowid, Ora3 = 'o3 ' || rowid, "
        "Min3 = 'm3 ' || rowid, Ora4 = 'o4 ' || rowid, Min4 = 'm4 ' || rowid, Ora5 = 'o5 ' || "
        "rowid, Min5 = 'm5 ' || rowid, Causale = 'causale ' || rowid;";
    // A table of the user's own, 500 rows.
    const char* strictAny =
        "CREATE TABLE Zed (Id INTEGER PRIMARY KEY, Valore ANY) STRICT; "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
        "INSERT INTO Zed SELECT i, '0' || (i % 9) FROM n;";
    const char* generated =
        "CREATE TABLE Zed (A INTEGER, B INTEGER GENERATED ALWAYS AS (A * 2) STORED, C TEXT); "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
        "INSERT INTO Zed (A, C) SELECT i, 'riga ' || i FROM n;";
    const char* withoutRowids =
        "CREATE TABLE Zed (K TEXT PRIMARY KEY, V INTEGER) WITHOUT ROWID; "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
        "INSERT INTO Zed SELECT printf('chiave %05d', i), i FROM n;";
    const char* ownTable =
        "CREATE TABLE Zed (Id INTEGER PRIMARY KEY, Nome TEXT); "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
        "INSERT INTO Zed SELECT i, 'riga ' || i FROM n;";
    // A child of tree's lowest inner page aimed at a leaf of table whose row
    // ids lie in the child's key range; tree's own leaf there is then reached
    // by no tree.
    auto childAtLeafInRange = [](const char* tree, const char* table) {
        return [tree, table](SmallPagesCompany& c, Pages& p) {
            const int inner = p.lowestInterior(c.root(tree));
            const auto keyOf = [&](int i) {
                qsizetype at = p.cell(inner, i) + 4;
                return p.varint(at);
            };
            const auto idOf = [&](int page, int i) {
                qsizetype at = p.cell(page, i);
                p.varint(at);
                return p.varint(at);
            };
            std::vector<int> leaves;
            p.leaves(c.root(table), leaves);
            for (int i = 1; i < p.cells(inner); ++i)
                for (int page : leaves)
                    if (p.cells(page) > 0 && idOf(page, 0) > keyOf(i - 1) &&
                        idOf(page, p.cells(page) - 1) <= keyOf(i)) {
                        p.put32(p.cell(inner, i), page);
                        return;
                    }
            FAIL() << "no leaf of " << table << " lies in a " << tree << " child's key range";
        };
    };
    // An inner child of Zed aimed at a Listino leaf whose row ids lie in the
    // child's key range.
    const auto zedChildAtListinoLeaf = childAtLeafInRange("Zed", "Listino");
    // A table of the user's own, 3000 rows.
    const char* manyRows =
        "CREATE TABLE Zed (Id INTEGER PRIMARY KEY, Nome TEXT); "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
        "INSERT INTO Zed SELECT i, 'riga ' || i FROM n;";
    // The same in a file of 4 KiB pages.
    const std::string manyRowsLargePages =
        std::string("PRAGMA page_size=4096; VACUUM; ") + manyRows;
    // The schema's leaves that hold the definitions of five of the program's
    // tables and of a table of the user's zeroed.
    const QStringList fiveTables{"OreLavoro", "OreDip", "Ordini", "Listino", "Cartellino"};
    auto fiveTablesAnd = [&](const char* users) {
        return schemaLeavesZeroed({"CREATE TABLE OreLavoro", "CREATE TABLE OreDip",
                                   "CREATE TABLE Ordini", "CREATE TABLE Listino",
                                   "CREATE TABLE Cartellino", users});
    };
    const char* lostWithSchema =
        "definizione di una tabella persa con una pagina dello schema, righe nella copia di "
        "sicurezza a pagina ";
    auto truncateTo = [](int percent) {
        return [percent](SmallPagesCompany&, Pages& p) {
            p.bytes.truncate(p.bytes.size() * percent / 100 / p.size * p.size);
        };
    };
    // Tables of the user's own, 1900 rows: one of five values a record, one
    // of Listino's shape with an index, each record long enough that a leaf
    // holds fewer of them than a Listino leaf holds rows.
    const char* wideTable =
        "CREATE TABLE ZedW (A TEXT, B TEXT, C REAL, D TEXT, E INTEGER); "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1900) "
        "INSERT INTO ZedW SELECT 'w' || i, printf('valore %05d della riga di ZedW', i), i / 8.0, "
        "printf('zed %05d', i), i FROM n;";
    const char* wideTableAndListinoWidened =
        "CREATE TABLE ZedW (A TEXT, B TEXT, C REAL, D TEXT, E INTEGER); "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1900) "
        "INSERT INTO ZedW SELECT 'w' || i, printf('valore %05d della riga di ZedW', i), i / 8.0, "
        "printf('zed %05d', i), i FROM n; "
        "ALTER TABLE Listino ADD COLUMN X; ALTER TABLE Listino ADD COLUMN Y;";
    // Tables of the user's whose storage the program cannot model, each record
    // long enough that a leaf holds fewer of them than a Listino leaf holds
    // rows.
    const char* generatedLong =
        "CREATE TABLE Zed (A INTEGER, B INTEGER GENERATED ALWAYS AS (A * 2) STORED, C TEXT); "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
        "INSERT INTO Zed (A, C) SELECT i, printf('riga %05d di una tabella con colonne calcolate', "
        "i) FROM n;";
    const char* virtualLong =
        "CREATE TABLE Zed (A INTEGER, B INTEGER GENERATED ALWAYS AS (A * 2) VIRTUAL, C TEXT); "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
        "INSERT INTO Zed (A, C) SELECT i, printf('riga %05d di una tabella con colonne calcolate', "
        "i) FROM n;";
    const char* strictLong =
        "CREATE TABLE Zed (Id INTEGER PRIMARY KEY, Valore ANY) STRICT; "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
        "INSERT INTO Zed SELECT i, printf('valore %05d di una tabella STRICT del cliente', i) "
        "FROM n;";
    const char* sameShapeTable =
        "CREATE TABLE ZedS (A TEXT, B TEXT, C REAL); "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1900) "
        "INSERT INTO ZedS SELECT 's' || i, printf('valore %05d della riga di ZedS, lunga', i), "
        "i / 8.0 FROM n;";
    const char* indexedTable =
        "CREATE TABLE ZedI (A TEXT, B TEXT, C REAL); CREATE INDEX ZedI_A ON ZedI (A); "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1900) "
        "INSERT INTO ZedI SELECT 'i' || i, printf('valore %05d della riga di ZedI, lunga', i), "
        "i / 8.0 FROM n;";
    // A leaf of a table of the user's written over a Listino leaf (one with
    // no overflow chain) whose row ids take in all of its own, and that
    // leaf of the user's zeroed where ownZeroed.
    auto leafOverListino = [](const char* table, bool ownZeroed) {
        return [table, ownZeroed](SmallPagesCompany& c, Pages& p) {
            const auto idOf = [&](int page, int i) {
                qsizetype at = p.cell(page, i);
                p.varint(at);
                return p.varint(at);
            };
            std::vector<int> listino, theirs;
            p.leaves(c.root("Listino"), listino);
            p.leaves(c.root(table), theirs);
            for (int leaf : listino) {
                if (p.cells(leaf) < 2) continue;
                const std::int64_t first = idOf(leaf, 0), last = idOf(leaf, p.cells(leaf) - 1);
                bool chained = false;
                for (std::int64_t id = first; id <= last; ++id) chained = chained || id % 50 == 0;
                if (chained) continue;
                for (int other : theirs)
                    if (p.cells(other) > 0 && idOf(other, 0) > first &&
                        idOf(other, p.cells(other) - 1) < last) {
                        p.bytes.replace(p.start(leaf), p.size, p.bytes.mid(p.start(other), p.size));
                        if (ownZeroed)
                            p.bytes.replace(p.start(other), p.size, QByteArray(p.size, '\0'));
                        return;
                    }
            }
            FAIL() << "no leaf of " << table << " lies within a Listino leaf's row ids";
        };
    };
    const Case
        cases[] =
            {
                {"a row id raised in a leaf (1194 to 2194)",
                 [](SmallPagesCompany& c, Pages& p) {
                     const qsizetype at = p.rowidOf(c.root("Movimenti"), 1194);
                     ASSERT_GT(at, 0);
                     p.put16(at, 0x8000 | ((2194 >> 7) << 8) | (2194 & 0x7f));
                 },
                 "(Movimenti id 1194)"},
                // The new file's key refuses a row that many rows around it keep.
                {"a row's key made its neighbour's (Progr 1500 to 1499)",
                 [](SmallPagesCompany& c, Pages& p) {
                     const Pages::Cell cell = p.cellOf(c.root("Movimenti"), 1500);
                     ASSERT_GT(cell.record, 0);
                     const auto values = p.record(cell.record);
                     ASSERT_EQ(values.front().first, 2) << "Progr in two bytes";
                     ASSERT_EQ(p.get16(values.front().second), 1500);
                     p.put16(values.front().second, 1499);
                 },
                 "(Movimenti id 1500)",
                 {"Movimenti", 1501}},
                {"page 1's cell count lowered",
                 [](SmallPagesCompany&, Pages& p) {
                     ASSERT_TRUE(p.interior(1)) << "the schema spans several pages";
                     p.setCells(1, p.cells(1) / 2);
                 },
                 "",
                 {"OreLavoro", 1000},
                 true},
                {"a schema leaf's cell count lowered to drop Cartellino",
                 [](SmallPagesCompany&, Pages& p) {
                     const qsizetype text = p.bytes.indexOf("CREATE TABLE Cartellino");
                     std::vector<int> schema;
                     p.leaves(1, schema);
                     for (int page : schema) {
                         if (text < p.start(page) || text >= p.start(page) + p.size) continue;
                         // The cell that holds the text is the last one starting before it.
                         int holder = -1;
                         for (int i = 0; i < p.cells(page); ++i)
                             if (p.cell(page, i) < text &&
                                 (holder < 0 || p.cell(page, i) > p.cell(page, holder)))
                                 holder = i;
                         ASSERT_GE(holder, 0);
                         p.setCells(page, holder);
                         return;
                     }
                     FAIL() << "no schema leaf holds Cartellino";
                 },
                 "definizione Cartellino ripristinata",
                 {"Cartellino", 400},
                 true},
                {"a leaf's cell count lowered by 3", middleLeafLoses3Cells("Movimenti"),
                 "(Movimenti id "},
                {"an inner page's child pointer moved to its sibling",
                 [](SmallPagesCompany& c, Pages& p) {
                     const int page = p.lowestInterior(c.root("Movimenti"));
                     const int k = p.cells(page) / 2;
                     ASSERT_GT(p.cells(page), k + 1);
                     p.bytes.replace(p.cell(page, k), 4, p.bytes.mid(p.cell(page, k + 1), 4));
                 },
                 "altre parti danneggiate",
                 {},
                 true},
                {"cut to 50%", truncateTo(50), ""},
                {"cut to 75%", truncateTo(75), ""},
                {"cut to 98%", truncateTo(98), ""},
                // A table without indexes: only its pages tell what they lost.
                {"a Listino leaf's cell count lowered by 3", middleLeafLoses3Cells("Listino"),
                 "(Listino id "},
                {"a Listino inner page's cell count halved",
                 [](SmallPagesCompany& c, Pages& p) {
                     const int page = p.lowestInterior(c.root("Listino"));
                     ASSERT_GT(p.cells(page), 4);
                     p.setCells(page, p.cells(page) / 2);
                 },
                 "(Listino id ",
                 {},
                 false,
                 true},
                // Pages that look whole: only the indexes tell what the table lost.
                {"a Movimenti leaf emptied, its cells made one free block",
                 [](SmallPagesCompany& c, Pages& p) {
                     const int page = p.middleLeaf(c.root("Movimenti"));
                     const qsizetype h = p.header(page);
                     const qsizetype start = p.start(page);
                     const int content = p.get16(h + 5);
                     p.setCells(page, 0);
                     p.put16(h + 1, content);
                     p.bytes[h + 7] = 0;
                     p.put16(start + content, 0);
                     p.put16(start + content + 2, p.size - content);
                 },
                 "(Movimenti id "},
                {"Listino's last child aimed at a free leaf of deleted rows",
                 [](SmallPagesCompany& c, Pages& p) {
                     const int root = c.root("Listino");
                     ASSERT_TRUE(p.interior(root));
                     for (int page : p.freePages()) {
                         if (p.type(page) != 0x0d) continue;
                         p.put32(p.header(root) + 8, page);
                         return;
                     }
                     FAIL() << "no free page was a leaf";
                 },
                 "(Listino id ",
                 {},
                 false,
                 true},
                // Rows that do not fit their table.
                {"Listino and Cartellino exchange their roots",
                 [](SmallPagesCompany&, Pages& p) {
                     const auto [listino, width] = p.schemaRootOf("Listino");
                     const auto [card, cardWidth] = p.schemaRootOf("Cartellino");
                     ASSERT_GT(listino, 0);
                     ASSERT_GT(card, 0);
                     ASSERT_EQ(width, cardWidth);
                     const QByteArray root = p.bytes.mid(listino, width);
                     p.bytes.replace(listino, width, p.bytes.mid(card, width));
                     p.bytes.replace(card, width, root);
                 },
                 // Cartellino's rows go back to it, as its index lists them; the
                 // Listino rows in its tree fit its columns, and no index lists
                 // them: they stay, named to check.
                 "Cartellino id 801-1900 da verificare",
                 {"Cartellino", 1},
                 false,
                 true},
                {"Listino's root set to _ViewBase's",
                 [](SmallPagesCompany& c, Pages& p) {
                     const auto [listino, width] = p.schemaRootOf("Listino");
                     ASSERT_GT(listino, 0);
                     const int root = c.root("_ViewBase");
                     ASSERT_LT(root, 1 << (8 * width - 1)) << "the root fits in the record";
                     for (int i = 0; i < width; ++i)
                         p.bytes[listino + i] = char(root >> (8 * (width - 1 - i)));
                 },
                 "(Listino id 1",
                 {"Listino", 1000},
                 false,
                 true},
                {"a Listino inner page's first child aimed at _ViewBase's leaf",
                 [](SmallPagesCompany& c, Pages& p) {
                     const int page = p.lowestInterior(c.root("Listino"));
                     p.put32(p.cell(page, 0), c.root("_ViewBase"));
                 },
                 "(Listino id 1",
                 {"Listino", 1},
                 false,
                 true},
                {"a Listino row's overflow chain aimed at another row's",
                 [](SmallPagesCompany& c, Pages& p) {
                     const qsizetype from = p.overflowOf(c.root("Listino"), 100);
                     const qsizetype to = p.overflowOf(c.root("Listino"), 150);
                     ASSERT_GT(from, 0);
                     ASSERT_GT(to, 0);
                     p.put32(from, p.get32(to));
                 },
                 "(Listino id 100"},
                {"a Listino row's overflow page pointing to itself",
                 [](SmallPagesCompany& c, Pages& p) {
                     const qsizetype at = p.overflowOf(c.root("Listino"), 200);
                     ASSERT_GT(at, 0);
                     const int first = p.get32(at);
                     ASSERT_NE(p.get32(p.start(first)), 0) << "the chain has a second page";
                     p.put32(p.start(first), first);
                 },
                 "(Listino id 200"},
                {"a Listino cell's row id lowered to the one before it",
                 [](SmallPagesCompany& c, Pages& p) {
                     // A cell in the middle of a leaf, the one before it on the leaf too.
                     qsizetype at = p.cell(p.middleLeaf(c.root("Listino")), 3);
                     p.varint(at);
                     const qsizetype rowid = at;
                     const std::int64_t id = p.varint(at) - 1;
                     ASSERT_EQ(at - rowid, 2) << "a row id of two bytes";
                     p.put16(rowid, 0x8000 | ((id >> 7) << 8) | (id & 0x7f));
                 },
                 "(Listino id "},
                {"a Movimenti cell's row id lowered to the one before it",
                 [](SmallPagesCompany& c, Pages& p) {
                     const qsizetype at = p.rowidOf(c.root("Movimenti"), 1000);
                     ASSERT_GT(at, 0);
                     p.put16(at, 0x8000 | ((999 >> 7) << 8) | (999 & 0x7f));
                 },
                 "(Movimenti id 1000)",
                 {"Movimenti", 999}},
                {"a Dipendenti surname overwritten in its record",
                 [](SmallPagesCompany& c, Pages& p) {
                     std::vector<int> leaves;
                     p.leaves(c.root("Dipendenti"), leaves);
                     for (int page : leaves) {
                         const qsizetype at = p.bytes.indexOf("Cognome1234", p.start(page));
                         if (at < 0 || at >= p.start(page) + p.size) continue;
                         p.bytes[at + 7] = 'X';
                         return;
                     }
                     FAIL() << "no leaf of Dipendenti holds the surname";
                 },
                 "(Dipendenti id 1234 da verificare)",
                 {"Dipendenti", 1234}},
                {"the last Movimenti row's id raised past the end",
                 [](SmallPagesCompany& c, Pages& p) {
                     const qsizetype at = p.rowidOf(c.root("Movimenti"), 3000);
                     ASSERT_GT(at, 0);
                     p.put16(at, 0x8000 | ((3005 >> 7) << 8) | (3005 & 0x7f));
                 },
                 "(Movimenti id 3000"},
                // Pages out of their place: the rows an index confirms stay.
                {"two Movimenti leaves exchanged",
                 [](SmallPagesCompany& c, Pages& p) {
                     const int page = p.lowestInterior(c.root("Movimenti"));
                     ASSERT_GT(p.cells(page), 4);
                     const QByteArray first = p.bytes.mid(p.cell(page, 2), 4);
                     p.bytes.replace(p.cell(page, 2), 4, p.bytes.mid(p.cell(page, 3), 4));
                     p.bytes.replace(p.cell(page, 3), 4, first);
                 },
                 "altre parti danneggiate",
                 {"Movimenti", 1}},
                {"a Movimenti inner key lowered by 5",
                 [](SmallPagesCompany& c, Pages& p) {
                     const int page = p.lowestInterior(c.root("Movimenti"));
                     qsizetype at = p.cell(page, 2) + 4;
                     const qsizetype key = at;
                     const std::int64_t value = p.varint(at) - 5;
                     ASSERT_TRUE(at - key == 1 ? value >= 0 : at - key == 2 && value >= 128);
                     if (at - key == 1)
                         p.bytes[key] = char(value);
                     else
                         p.put16(key, 0x8000 | ((value >> 7) << 8) | (value & 0x7f));
                 },
                 "altre parti danneggiate",
                 {"Movimenti", 1}},
                // Damaged indexes: the table's pages are the rows, whatever an index
                // says; a row an index lists otherwise is kept and named to check.
                {"Movimenti_Data's definition made to index Anno",
                 rewriteSchema("Movimenti_Data ON Movimenti (Data)",
                               "Movimenti_Data ON Movimenti (Anno)"),
                 "",
                 {"Movimenti", 1500},
                 true},
                {"OreLavoro_Aperti's condition overwritten with blanks",
                 rewriteSchema("(Anno, Ordine, Progressivo) WHERE rtrim(Ora1) = 'N'",
                               "(Anno, Ordine, Progressivo)                        "),
                 "",
                 {"OreLavoro", 700},
                 true},
                {"Movimenti_Data's middle leaf exchanged with OreDip_Data's",
                 [exchangePages](SmallPagesCompany& c, Pages& p) {
                     exchangePages(p, p.middleLeaf(c.root("Movimenti_Data")),
                                   p.middleLeaf(c.root("OreDip_Data")));
                 },
                 "",
                 {"OreDip", 500},
                 true},
                // Index pages exchanged between two indexes of one table, in order
                // in both (the last leaf of one, of numbers, and the first of the
                // other, of dates): each lists the other's rows with the other's
                // values, which every other index confirms. No row needs a check.
                {"the first leaf of Movimenti_Data exchanged with the last of Movimenti's key on "
                 "Progr",
                 [exchangePages](SmallPagesCompany& c, Pages& p) {
                     std::vector<int> dates, keys;
                     p.leaves(c.root("Movimenti_Data"), dates);
                     p.leaves(c.root("sqlite_autoindex_Movimenti_1"), keys);
                     ASSERT_GT(dates.size(), 2u);
                     ASSERT_GT(keys.size(), 2u);
                     exchangePages(p, dates.front(), keys.back());
                 },
                 "ESEGUITO, indici ricostruiti, nessuna riga persa, copia di sicurezza ",
                 {"Movimenti", 1500},
                 true},
                // The only index of Cartellino, its entries out of order: no evidence.
                {"Cartellino_Dipend's middle leaf exchanged with Movimenti_Giornale's",
                 [exchangePages](SmallPagesCompany& c, Pages& p) {
                     exchangePages(p, p.middleLeaf(c.root("Cartellino_Dipend")),
                                   p.middleLeaf(c.root("Movimenti_Giornale")));
                 },
                 "",
                 {"Cartellino", 400},
                 true},
                {"a trigger of Movimenti renamed, a Movimenti leaf's cell count lowered by 3",
                 [middleLeafLoses3Cells](SmallPagesCompany& c, Pages& p) {
                     const QByteArray name = "Movimenti_NullCounterInserted";
                     for (qsizetype at = p.bytes.indexOf(name); at >= 0;
                          at = p.bytes.indexOf(name, at))
                         p.bytes[at + name.size() - 1] = 'X';
                     middleLeafLoses3Cells("Movimenti")(c, p);
                 },
                 "(Movimenti id "},
                {"a date digit changed in the Movimenti_Data entry of row 1500",
                 [entryOf1500](SmallPagesCompany& c, Pages& p) {
                     const qsizetype date = entryOf1500(c, p).first;
                     ASSERT_GT(date, 0);
                     ASSERT_EQ(p.bytes.mid(date, 10), "2026-03-04");
                     p.bytes[date + 9] = '5';
                 },
                 "(Movimenti id 1500 da verificare)",
                 {"Movimenti", 1500},
                 true},
                {"the Movimenti_Data entry of row 1500 given row id 1501",
                 [entryOf1500](SmallPagesCompany& c, Pages& p) {
                     const qsizetype rowid = entryOf1500(c, p).second;
                     ASSERT_GT(rowid, 0);
                     p.put16(rowid, 1501);
                 },
                 "(Movimenti id 1500 da verificare)",
                 {"Movimenti", 1500},
                 true},
                // A table's definition is damaged data too: a name the program never
                // used, in the place of one of its columns of the same type that the
                // text does not name, is that column's name damaged, and its values
                // stay in their column.
                {"Listino's column Prezzo renamed Prezzx in its definition",
                 rewriteSchema("Prezzo CURRENCY", "Prezzx CURRENCY"),
                 "",
                 {"Listino", 1000},
                 true},
                {"Listino's column Prezzo given a name of bytes that are no text",
                 rewriteSchema("Prezzo CURRENCY", "P\xff\xfe\xfd\xfco CURRENCY"),
                 "",
                 {"Listino", 1000},
                 true},
                // A record is the table's where it fits the program's definition of
                // the table or the damaged file's: the storage rules count against
                // it only where it fits neither.
                {"Listino's Prezzo CURRENCY turned into TEXTENCY, a Cartellino leaf zeroed",
                 both(rewriteSchema("Prezzo CURRENCY", "Prezzo TEXTENCY"), cardLeafZeroed),
                 "Cartellino id ",
                 {"Listino", 1000},
                 false,
                 false,
                 {},
                 {"Listino"}},
                {"OreLavoro's Ora1 TEXT(2) turned into TEXU(2), a Cartellino leaf zeroed",
                 both(rewriteSchema("Ora1 TEXT(2)", "Ora1 TEXU(2)"), cardLeafZeroed),
                 "Cartellino id ",
                 {"OreLavoro", 500},
                 false,
                 false,
                 {},
                 {"OreLavoro"}},
                {"Movimenti's Ora INTEGER turned into TEXTGER, a Cartellino leaf zeroed",
                 both(rewriteSchema("Ora INTEGER", "Ora TEXTGER"), cardLeafZeroed),
                 "Cartellino id ",
                 {"Movimenti", 1500},
                 false,
                 false,
                 {},
                 {"Movimenti"}},
                {"OreLavoro's Ora1 and Min1 declared NUMERIC through the schema, a Cartellino leaf "
                 "zeroed",
                 both(
                     throughTheEngine(
                         "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = "
                         "replace(replace(sql, 'Ora1 TEXT(2)', 'Ora1 NUMERIC'), 'Min1 TEXT(2)', "
                         "'Min1 NUMERIC') WHERE name = 'OreLavoro'; PRAGMA writable_schema = OFF;"),
                     cardLeafZeroed),
                 "Cartellino id ",
                 {"OreLavoro", 500},
                 false,
                 false,
                 {},
                 {"OreLavoro"}},
                // A text of a program table that no longer reads as the program
                // wrote it says nothing sure of which value is which column: the
                // values stay in the program's order, and the definition is made
                // anew and named.
                {"OreDip's blank in Tipo INTEGER turned into a comma",
                 rewriteSchema("Tipo INTEGER", "Tipo,INTEGER"),
                 "definizione OreDip ripristinata",
                 {"OreDip", 500},
                 true,
                 false,
                 {},
                 {},
                 made(everyDailyColumn)},
                {"OreDip's comma after Ora3 TEXT turned into a blank",
                 rewriteSchema("Ora3 TEXT,", "Ora3 TEXT "),
                 "definizione OreDip ripristinata",
                 {"OreDip", 500},
                 true,
                 false,
                 {},
                 {},
                 made(everyDailyColumn)},
                {"Listino's Codice turned into C,dice", rewriteSchema("Codice TEXT", "C,dice TEXT"),
                 "definizione Listino ripristinata", {"Listino", 1000}, true},
                {"Listino's Codice TEXT(26) turned into TEXU(26)",
                 rewriteSchema("Codice TEXT(26)", "Codice TEXU(26)"),
                 "definizione Listino ripristinata", {"Listino", 1000}, true},
                // A damaged type is no evidence wider than the program's: records of
                // another table that only the damaged text could have stored are not
                // Listino's.
                {"Listino's Codice TEXT(26) turned into TEXU(26), a Causali leaf copied over a "
                 "Listino leaf",
                 both(rewriteSchema("Codice TEXT(26)", "Codice TEXU(26)"),
                      [](SmallPagesCompany& c, Pages& p) {
                          std::vector<int> reasons;
                          p.leaves(c.root("Causali"), reasons);
                          ASSERT_GT(reasons.size(), 1u);
                          const int page = p.middleLeaf(c.root("Listino"));
                          p.bytes.replace(p.start(page), p.size,
                                          p.bytes.mid(p.start(reasons.front()), p.size));
                      }),
                 "Listino id ",
                 {"Listino", 100},
                 false,
                 false,
                 {},
                 {"Causali"},
                 made("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                      "200) INSERT INTO Causali (Codice, Descrizione, CodImput) SELECT i, "
                      "'causale ' || i, 'imputazione ' || i FROM n;")},
                // Every index of Movimenti lists each row with its values where the
                // program's order puts them: no row is to check.
                {"Movimenti's blank in Dipendente INTEGER turned into a comma",
                 rewriteSchema("Dipendente INTEGER", "Dipendente,INTEGER"),
                 "definizione Movimenti ripristinata", {"Movimenti", 1500}, true},
                // No file holds records longer than its text: a text naming fewer
                // columns than its records hold has lost some, and the values go in
                // the program's order.
                {"Listino's text without Descrizione, its rows holding three values",
                 throughTheEngine("PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = "
                                  "replace(sql, 'Descrizione TEXT(15),', '') WHERE name = "
                                  "'Listino'; PRAGMA writable_schema = OFF;"),
                 "definizione Listino ripristinata",
                 {"Listino", 1000},
                 true},
                {"OreDip's text without Ora3, its rows holding fourteen values",
                 throughTheEngine("PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = "
                                  "replace(sql, 'Ora3 TEXT,', '') WHERE name = 'OreDip'; PRAGMA "
                                  "writable_schema = OFF;"),
                 "definizione OreDip ripristinata",
                 {"OreDip", 500},
                 true,
                 false,
                 {},
                 {},
                 made(everyDailyColumn)},
                {"Movimenti's text without Flag, its rows holding fifteen values",
                 throughTheEngine("PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = "
                                  "replace(sql, 'Flag INTEGER DEFAULT 0,', '') WHERE name = "
                                  "'Movimenti'; PRAGMA writable_schema = OFF;"),
                 "definizione Movimenti ripristinata",
                 {"Movimenti", 1500},
                 true,
                 false,
                 {},
                 {},
                 made("UPDATE Movimenti SET Flag = rowid % 3, DataComp = '2026-04-01', OrdComp = "
                      "rowid")},
                // Columns the text puts in another order than the program's (not as
                // an upgrade appends them): the values go in the program's order, a
                // column the table's own indexes hold is settled by them, and one no
                // evidence settles is named, its values left in the safety copy.
                {"OreDip's Ora5 and Min5 exchanged in its text",
                 rewriteSchema("Ora5 TEXT,\n    Min5 TEXT,", "Min5 TEXT,\n    Ora5 TEXT,"),
                 "OreDip colonna Ora5 da verificare, valori nella copia di sicurezza; OreDip "
                 "colonna Min5 da verificare",
                 {"OreDip", 500},
                 true,
                 false,
                 {"OreDip.Ora5", "OreDip.Min5"},
                 {},
                 made(everyDailyColumn)},
                {"OreDip's Ora1 moved to the end of its text, unquoted",
                 throughTheEngine("PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = "
                                  "replace(replace(sql, 'Ora1 TEXT,', ''), 'Causale TEXT(40),', "
                                  "'Causale TEXT(40), Ora1 TEXT,') WHERE name = 'OreDip'; PRAGMA "
                                  "writable_schema = OFF;"),
                 "OreDip colonna Causale da verificare",
                 {"OreDip", 500},
                 true,
                 false,
                 {"OreDip.Ora1", "OreDip.Min1", "OreDip.Ora2", "OreDip.Min2", "OreDip.Ora3",
                  "OreDip.Min3", "OreDip.Ora4", "OreDip.Min4", "OreDip.Ora5", "OreDip.Min5",
                  "OreDip.Causale"},
                 {},
                 made(everyDailyColumn)},
                {"Movimenti's Anno and Ordine exchanged in its text",
                 rewriteSchema("Causale INTEGER,\n    Anno INTEGER,\n    Ordine INTEGER,",
                               "Causale INTEGER,\n    Ordine INTEGER,\n    Anno INTEGER,"),
                 "definizione Movimenti ripristinata",
                 {"Movimenti", 1500},
                 true,
                 false,
                 {},
                 {},
                 made("UPDATE Movimenti SET Anno = 2000 + rowid % 30, Ordine = rowid % 70")},
                // A column of the user's written otherwise than every column of the
                // program's its older text lacks is the user's: the program's columns
                // are restored, and the user's named.
                {"Ordini made by an older version with a column of the user's, a Cartellino "
                 "leaf zeroed",
                 cardLeafZeroed,
                 "Ordini colonna Note non prevista",
                 {"Ordini", 1},
                 false,
                 false,
                 {"Ordini.Note", "Ordini.Data", "Ordini.Reparto"},
                 {"Ordini"},
                 made("ALTER TABLE Ordini DROP COLUMN Reparto; ALTER TABLE Ordini DROP COLUMN "
                      "Data; ALTER TABLE Ordini ADD COLUMN Note TEXT; INSERT INTO Ordini (Anno, "
                      "Numero, Progressivo, Note) VALUES (2031, 4711, 0, 'nota del cliente');")},
                // Values past the columns the damaged text gives go into the
                // program's columns of those places.
                {"OreDip's comma after Min5 TEXT turned into a blank",
                 rewriteSchema("Min5 TEXT,", "Min5 TEXT "),
                 "",
                 {"OreDip", 500},
                 true,
                 false,
                 {},
                 {},
                 made("UPDATE OreDip SET Causale = 'causale ' || rowid;")},
                {"OreDip without its last column through the schema, its rows holding 14 values",
                 throughTheEngine(
                     "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = "
                     "replace(sql, 'Causale TEXT(40),', '') WHERE name = 'OreDip'; PRAGMA "
                     "writable_schema = OFF;"),
                 "",
                 {"OreDip", 500},
                 true,
                 false,
                 {},
                 {},
                 made("UPDATE OreDip SET Causale = 'causale ' || rowid;")},
                // A definition that no longer reads tells nothing of how the rows
                // were stored: a value past the program's columns is named.
                {"OreDip given a column in every row, its text's name turned into 'OreDi('",
                 both(throughTheEngine(
                          "ALTER TABLE OreDip ADD COLUMN Nota TEXT; UPDATE OreDip SET Nota "
                          "= 'nota ' || rowid;"),
                      rewriteSchema("TABLE OreDip (", "TABLE OreDi( (")),
                 "OreDip colonna 15 non prevista",
                 {"OreDip", 500},
                 true},
                {"Listino given a column in every row, its text's name turned into 'Listin('",
                 both(throughTheEngine(
                          "ALTER TABLE Listino ADD COLUMN Nota TEXT; UPDATE Listino SET "
                          "Nota = 'nota ' || rowid;"),
                      rewriteSchema("TABLE Listino (", "TABLE Listin( (")),
                 "Listino colonna 4 non prevista",
                 {"Listino", 1000},
                 true},
                // A column of the program's past the damaged text's that no row
                // holds takes its default, and is named.
                {"OreDip without its last column through the engine",
                 throughTheEngine("DROP VIEW OreDipA; ALTER TABLE OreDip DROP COLUMN Causale;"),
                 "OreDip colonna Causale ripristinata",
                 {"OreDip", 500},
                 true},
                // Tables of the user's own: where the program cannot tell how the
                // engine stored their records, the storage rules are no evidence,
                // and a table whose pages are sound comes over whole.
                {"a STRICT table of the user's with an ANY column holding '02', a Cartellino leaf "
                 "zeroed",
                 cardLeafZeroed,
                 "Cartellino id ",
                 {"Zed", 250},
                 false,
                 false,
                 {},
                 {"Zed"},
                 made(strictAny)},
                {"a table of the user's with a STORED generated column, a Cartellino leaf zeroed",
                 cardLeafZeroed,
                 "Cartellino id ",
                 {"Zed", 250},
                 false,
                 false,
                 {},
                 {"Zed"},
                 made(generated)},
                {"a table of the user's without row ids, a Cartellino leaf zeroed",
                 cardLeafZeroed,
                 "Cartellino id ",
                 {"Zed", 250},
                 false,
                 false,
                 {},
                 {"Zed"},
                 made(withoutRowids)},
                // The same tables with a damaged leaf of their own: read page by
                // page, every other row kept.
                {"a STRICT table of the user's with an ANY column holding '02', its leaf's cell "
                 "count "
                 "lowered by 3",
                 middleLeafLoses3Cells("Zed"),
                 "Zed id ",
                 {"Zed", 1},
                 false,
                 false,
                 {},
                 {},
                 made(strictAny)},
                {"a table of the user's with a STORED generated column, its leaf's cell count "
                 "lowered "
                 "by 3",
                 middleLeafLoses3Cells("Zed"),
                 "Zed id ",
                 {"Zed", 1},
                 false,
                 false,
                 {},
                 {},
                 made(generated)},
                // The engine's check of one table does not see a page another tree
                // reaches: such a table of the user's is read page by page, and the
                // leaf it shares is not its own.
                // A leaf no tree reaches any more is the table's whose lost key range
                // and definition it fits, its rows named to check.
                {"a child of a table of the user's aimed at a Listino leaf in its key range",
                 zedChildAtListinoLeaf,
                 "Zed id ",
                 {"Zed", 1},
                 true,
                 true,
                 {},
                 {},
                 made(ownTable)},
                {"Listino's first child aimed at the first leaf of a table of the user's",
                 [](SmallPagesCompany& c, Pages& p) {
                     const int inner = p.lowestInterior(c.root("Listino"));
                     std::vector<int> leaves;
                     p.leaves(c.root("Zed"), leaves);
                     p.put32(p.cell(inner, 0), leaves.front());
                 },
                 "Listino id 1-",
                 {"Listino", 1},
                 true,
                 true,
                 {},
                 {},
                 made(ownTable)},
                // Where the program cannot model how the engine stored a table of
                // the user's, its records tell it by the values they hold; a leaf
                // of it another tree reaches stays its, and the leaf cut off goes
                // back to the tree that lost it.
                {"Listino's first child aimed at the first leaf of a table of the user's with a "
                 "STORED generated column",
                 [](SmallPagesCompany& c, Pages& p) {
                     const int inner = p.lowestInterior(c.root("Listino"));
                     std::vector<int> leaves;
                     p.leaves(c.root("Zed"), leaves);
                     p.put32(p.cell(inner, 0), leaves.front());
                 },
                 "Listino id ",
                 {"Listino", 1},
                 true,
                 true,
                 {},
                 {},
                 made(generated)},
                {"a Listino child aimed at a leaf in its key range of a table of the user's with "
                 "a STORED generated column",
                 childAtLeafInRange("Listino", "Zed"),
                 "Listino id ",
                 {"Listino", 1},
                 true,
                 true,
                 {},
                 {},
                 made(generatedLong),
                 false,
                 {"Listino"}},
                {"a Listino child aimed at a leaf in its key range of a table of the user's with "
                 "a VIRTUAL generated column",
                 childAtLeafInRange("Listino", "Zed"),
                 "Listino id ",
                 {"Listino", 1},
                 true,
                 true,
                 {},
                 {},
                 made(virtualLong),
                 false,
                 {"Listino"}},
                {"a Listino child aimed at a leaf in its key range of a STRICT table of the user's",
                 childAtLeafInRange("Listino", "Zed"),
                 "Listino id ",
                 {"Listino", 1},
                 true,
                 true,
                 {},
                 {},
                 made(strictLong),
                 false,
                 {"Listino"}},
                // A leaf of the same shape that no index lists goes by key range;
                // the rows of the table that lost its leaf are named.
                {"a Listino child aimed at a leaf of a table of the user's of Listino's "
                 "shape in its key range",
                 childAtLeafInRange("Listino", "ZedS"),
                 "Listino id ",
                 {"Listino", 1},
                 false,
                 true,
                 {},
                 {},
                 made(sameShapeTable)},
                // A leaf no tree reaches goes to the table whose definition its
                // records fit, of those whose lost row ids take it in.
                {"a Listino inner page's cell count halved and a Movimenti leaf reached by "
                 "no tree",
                 [](SmallPagesCompany& c, Pages& p) {
                     const int prices = p.lowestInterior(c.root("Listino"));
                     ASSERT_GT(p.cells(prices), 4);
                     p.setCells(prices, p.cells(prices) / 2);
                     // The last but one child of Movimenti's first inner page: row ids
                     // in Listino's lost range.
                     const int page = p.lowestInterior(c.root("Movimenti"));
                     const int k = p.cells(page) - 2;
                     p.bytes.replace(p.cell(page, k), 4, p.bytes.mid(p.cell(page, k + 1), 4));
                 },
                 "(Listino id ",
                 {},
                 false,
                 true,
                 {},
                 {"Movimenti"}},
                // Where both trees' key ranges take the page in, its records tell.
                {"Listino's right-most pointer aimed at the first leaf of a table of the "
                 "user's whose row ids lie past Listino's",
                 [](SmallPagesCompany& c, Pages& p) {
                     int inner = c.root("Listino");
                     while (p.interior(p.child(inner, p.cells(inner))))
                         inner = p.child(inner, p.cells(inner));
                     std::vector<int> leaves;
                     p.leaves(c.root("Zed"), leaves);
                     p.put32(p.header(inner) + 8, leaves.front());
                 },
                 "Zed id 2001-",
                 {"Zed", 2001},
                 true,
                 true,
                 {},
                 {},
                 made("CREATE TABLE Zed (Id INTEGER PRIMARY KEY, Nome TEXT); WITH RECURSIVE n(i) "
                      "AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) INSERT INTO Zed "
                      "SELECT 2000 + i, 'riga ' || i FROM n;")},
                {"a child of a STRICT table of the user's aimed at a Listino leaf in its key "
                 "range",
                 zedChildAtListinoLeaf,
                 "Zed id ",
                 {"Zed", 1},
                 false,
                 true,
                 {},
                 {"Listino"},
                 made(strictAny)},
                // A row another table's indexes list is no stray of that table where
                // its own tree already holds the row they list.
                {"a table of the user's copied from Dipendenti, its leaf's cell count lowered "
                 "by 3",
                 middleLeafLoses3Cells("Zed"),
                 "Zed id ",
                 {"Zed", 1},
                 false,
                 false,
                 {},
                 {"Dipendenti"},
                 made("CREATE TABLE Zed AS SELECT * FROM Dipendenti")},
                {"a table of the user's whose first column is its row id beside Orari's codes "
                 "1 to 30, its leaf's cell count lowered by 3",
                 middleLeafLoses3Cells("Zed"),
                 "Zed id ",
                 {"Zed", 1},
                 false,
                 false,
                 {},
                 {"Orari"},
                 made("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                      "30) INSERT INTO Orari (CodOr, Descrizione) SELECT i, 'Orario ' || i FROM "
                      "n; CREATE TABLE Zed (A INTEGER, B TEXT); WITH RECURSIVE n(i) AS (SELECT 1 "
                      "UNION ALL SELECT i + 1 FROM n WHERE i < 500) INSERT INTO Zed SELECT i, "
                      "'riga ' || i FROM n;")},
                // A page two trees reach whose records neither table's indexes list
                // goes to the one they fit: never is it dropped from both.
                {"Movimenti's right-most pointer aimed at a Listino leaf of number-like codes",
                 [](SmallPagesCompany& c, Pages& p) {
                     int inner = c.root("Movimenti");
                     while (p.interior(p.child(inner, p.cells(inner))))
                         inner = p.child(inner, p.cells(inner));
                     p.put32(p.header(inner) + 8, p.middleLeaf(c.root("Listino")));
                 },
                 "Listino id ",
                 {"Listino", 1000},
                 false,
                 true,
                 {},
                 {"Listino"},
                 made("UPDATE Listino SET Codice = substr(Codice, 2)")},
                // Both trees' key ranges take the page in, and the file's schema
                // reaches it through the other's tree first: its records alone
                // tell, and without them it is dropped from both.
                {"Movimenti's root's right-most pointer aimed at a Listino leaf of number-like "
                 "codes whose row ids lie past the root's last key",
                 [](SmallPagesCompany& c, Pages& p) {
                     const int root = c.root("Movimenti");
                     qsizetype at = p.cell(root, p.cells(root) - 1) + 4;
                     const std::int64_t lastKey = p.varint(at);
                     std::vector<int> leaves;
                     p.leaves(c.root("Listino"), leaves);
                     for (int leaf : leaves) {
                         at = p.cell(leaf, 0);
                         p.varint(at);
                         if (p.varint(at) > lastKey && p.cells(leaf) > 20) {
                             p.put32(p.header(root) + 8, leaf);
                             return;
                         }
                     }
                     FAIL() << "no Listino leaf past row id " << lastKey;
                 },
                 "Listino id ",
                 {"Listino", 1600},
                 true,
                 true,
                 {},
                 {},
                 made("UPDATE Listino SET Codice = substr(Codice, 2)")},
                // A leaf of another table whose first column is its row id, in the
                // place of a Movimenti leaf: Progr's index lists its records, the
                // others do not. The leaf cut off holds the rows every index lists.
                {"a Movimenti child pointer aimed at a leaf of a table of the user's whose "
                 "first column is its row id, inside the child's key range",
                 [overlapping](SmallPagesCompany& c, Pages& p) {
                     const auto [movements, theirs] =
                         overlapping(p, c.root("Movimenti"), c.root("Zed"));
                     ASSERT_GT(theirs, 0);
                     std::vector<int> pages;
                     p.pagesOf(c.root("Movimenti"), pages);
                     for (int page : pages)
                         for (int i = 0; p.interior(page) && i <= p.cells(page); ++i)
                             if (p.child(page, i) == movements) {
                                 p.put32(i < p.cells(page) ? p.cell(page, i) : p.header(page) + 8,
                                         theirs);
                                 return;
                             }
                     FAIL() << "no pointer to Movimenti's middle leaf";
                 },
                 "Zed id ",
                 {},
                 true,
                 true,
                 {},
                 {"Movimenti", "Zed"},
                 made("CREATE TABLE Zed (A INTEGER, B TEXT); WITH RECURSIVE n(i) AS (SELECT 1 "
                      "UNION ALL SELECT i + 1 FROM n WHERE i < 3000) INSERT INTO Zed SELECT i, "
                      "'riga ' || i FROM n;")},
                // A leaf of another table written over one of Listino's: a row
                // Listino could not have written that another table's tree holds
                // as it stands is that table's, and the rows of the leaf written
                // over are named, whether the engine's own check finds the file
                // sound or not.
                {"a leaf of a table of the user's of five values a record written over a "
                 "Listino leaf, the file sound to the engine",
                 leafOverListino("ZedW", false),
                 "Listino id ",
                 {"ZedW", 1},
                 false,
                 false,
                 {},
                 {"ZedW"},
                 made(wideTable),
                 true},
                {"a leaf of a table of the user's of five values a record written over a "
                 "Listino leaf, a Cartellino leaf zeroed",
                 both(leafOverListino("ZedW", false), cardLeafZeroed),
                 "Listino id ",
                 {"ZedW", 1},
                 false,
                 false,
                 {},
                 {"ZedW"},
                 made(wideTable)},
                {"a leaf of a table of the user's of five values a record written over a "
                 "Listino leaf whose text a user widened by two columns of no type, a "
                 "Cartellino leaf zeroed",
                 both(leafOverListino("ZedW", false), cardLeafZeroed),
                 "Listino id ",
                 {"ZedW", 1},
                 false,
                 false,
                 {"Listino.X", "Listino.Y"},
                 {"ZedW"},
                 made(wideTableAndListinoWidened)},
                // Rows no other table holds any more that Listino could not have
                // written are kept to check; the rows the leaf held are named.
                {"a leaf of a table of the user's of five values a record written over a "
                 "Listino leaf and zeroed where it was",
                 leafOverListino("ZedW", true),
                 "Listino id ",
                 {"ZedW", 1},
                 false,
                 true,
                 {},
                 {},
                 made(wideTable)},
                // A leaf of another table of the same shape, whose rows that
                // table's own tree and index hold too, cannot be told from a table
                // the user copied from another: it is kept, its rows named to
                // check, and the rows of the leaf written over are named.
                {"a leaf of a table of the user's of Listino's shape with an index written "
                 "over a Listino leaf, a Cartellino leaf zeroed",
                 both(leafOverListino("ZedI", false), cardLeafZeroed),
                 "Listino id ",
                 {"ZedI", 1},
                 false,
                 true,
                 {},
                 {"ZedI"},
                 made(indexedTable),
                 false,
                 {},
                 {"Listino"}},
                // A row another table's own index lists as it stands is that
                // table's, whoever's the table.
                {"a leaf of a table of the user's of Listino's shape with an index written "
                 "over a Listino leaf and zeroed where it was",
                 leafOverListino("ZedI", true),
                 "Listino id ",
                 {"ZedI", 1},
                 false,
                 false,
                 {},
                 {"ZedI"},
                 made(indexedTable)},
                // One without row ids keeps the entries its pages still hold.
                {"a table of the user's without row ids, its last leaf zeroed",
                 [](SmallPagesCompany& c, Pages& p) {
                     std::vector<int> all;
                     p.leaves(c.root("Zed"), all);
                     ASSERT_GT(all.size(), 2u);
                     p.bytes.replace(p.start(all.back()), p.size, QByteArray(p.size, '\0'));
                 },
                 "Zed righe perse",
                 {"Zed", 400},
                 false,
                 false,
                 {},
                 {},
                 made(withoutRowids)},
                // The kind of object a row of the schema names is damaged data
                // too: a definition that makes a table is a table's.
                {"Listino's kind in the schema turned from table into tabxe, a Cartellino leaf "
                 "zeroed",
                 both(rewriteSchema("tableListinoListino", "tabxeListinoListino"), cardLeafZeroed),
                 "Cartellino id ",
                 {"Listino", 1000},
                 false,
                 false,
                 {},
                 {"Listino"}},
                // A record that cannot be its table's yet fits no other table is
                // the table's, damaged: kept as stored and named to check.
                {"a Listino row's description turned by its type byte from text into an "
                 "integer of its length, a Cartellino leaf zeroed",
                 both(
                     [](SmallPagesCompany& c, Pages& p) {
                         const Pages::Cell cell = p.cellOf(c.root("Listino"), 700);
                         ASSERT_GT(cell.record, 0);
                         // The record's header: its size, then the type of each value.
                         qsizetype at = cell.record;
                         p.varint(at);
                         p.varint(at);
                         ASSERT_EQ(p.bytes[at], char(13 + 2 * 8));  // a text of 8 bytes
                         p.bytes[at] = char(6);                     // an integer of 8 bytes
                     },
                     cardLeafZeroed),
                 "Listino id 700 da verificare",
                 {"Listino", 700},
                 false,
                 false,
                 {},
                 {"Listino"},
                 made("UPDATE Listino SET Descrizione = 'Vite M8x' WHERE rowid = 700")},
                // The rows of the schema its tree no longer reaches are sought on the
                // file's other pages.
                {"a child of the schema's first page aimed at no page",
                 [](SmallPagesCompany&, Pages& p) {
                     ASSERT_TRUE(p.interior(1));
                     for (int i = 0; i < p.cells(1); ++i) p.put32(p.cell(1, i), 0);
                 },
                 "",
                 {"OreLavoro", 1000},
                 true},
                // Or at another table's inner page: its records are no schema rows,
                // and the schema's own leaf it no longer reaches is sought too.
                {"the child of the schema's first page that leads to OreLavoro's "
                 "definition aimed at Movimenti's root",
                 schemaChildAimedAt("CREATE TABLE OreLavoro", "Movimenti"),
                 "",
                 {"OreLavoro", 1000},
                 true},
                // Records of more than five values whose fourth is a whole number
                // are no schema rows either.
                {"the child of the schema's first page that leads to Movimenti's "
                 "definition aimed at OreLavoro's root",
                 schemaChildAimedAt("CREATE TABLE Movimenti", "OreLavoro"),
                 "",
                 {"Movimenti", 3000},
                 true},
                // A tree no schema row reaches any more is still a table's: the
                // program's table whose definition alone its records fit takes it
                // back, and a table of the user's lost with its definition is named
                // by where its rows lie in the safety copy.
                {"the schema's leaves holding OreLavoro, OreDip, Ordini, Listino, Cartellino and a "
                 "table of the user's zeroed",
                 fiveTablesAnd("CREATE TABLE Zed"),
                 lostWithSchema,
                 {"OreLavoro", 1000},
                 false,
                 false,
                 {},
                 fiveTables,
                 made(manyRows),
                 false,
                 {},
                 {},
                 {"Zed"},
                 "ricreata vuota"},
                {"the schema's leaves holding OreLavoro, OreDip, Ordini, Listino, Cartellino and a "
                 "table of the user's zeroed, pages of 4 KiB",
                 fiveTablesAnd("CREATE TABLE Zed"),
                 lostWithSchema,
                 {"OreLavoro", 1000},
                 false,
                 false,
                 {},
                 // Dipendenti's records fit Cartellino's definition too, which takes
                 // a tree of its own.
                 fiveTables + QStringList{"Dipendenti"},
                 made(manyRowsLargePages.c_str()),
                 false,
                 {},
                 {},
                 {"Zed"}},
                // A table of the user's copied from the schema holds rows the
                // schema's tree still holds: its rows are no definitions.
                {"the schema's leaves holding OreLavoro, OreDip, Ordini, Listino, Cartellino and "
                 "two tables of the user's zeroed, one of them a copy of the schema",
                 schemaLeavesZeroed({"CREATE TABLE OreLavoro", "CREATE TABLE OreDip",
                                     "CREATE TABLE Ordini", "CREATE TABLE Listino",
                                     "CREATE TABLE Cartellino", "CREATE TABLE Zs",
                                     "CREATE TABLE Zed"}),
                 lostWithSchema,
                 {"OreLavoro", 1000},
                 false,
                 false,
                 {},
                 fiveTables,
                 made("CREATE TABLE Zs AS SELECT * FROM sqlite_master; "
                      "CREATE TABLE Zed (Id INTEGER PRIMARY KEY, Nome TEXT); "
                      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                      "37) INSERT INTO Zed SELECT i, 'riga ' || i FROM n;"),
                 false,
                 {},
                 {},
                 {"Zs", "Zed"},
                 "ricreata vuota"},
                // A record outside the schema's tree is a lost object's schema row
                // only where its kind and its text are that object's.
                {"the schema's leaves holding OreLavoro's definition and a table of the user's "
                 "zeroed, its rows of five values naming OreLavoro",
                 schemaLeavesZeroed({"CREATE TABLE OreLavoro", "CREATE TABLE Zq"}),
                 lostWithSchema,
                 {"OreLavoro", 1000},
                 false,
                 false,
                 {},
                 {"OreLavoro"},
                 made("CREATE TABLE Zq (Tipo TEXT, Nome TEXT, Tabella TEXT, Pagina INTEGER, "
                      "Testo TEXT); "
                      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                      "200) INSERT INTO Zq SELECT 'table', 'OreLavoro', 'OreLavoro', 2, "
                      "'nota ' || i FROM n;"),
                 false,
                 {},
                 {},
                 {"Zq"}},
                {"OreLavoro's schema row cut off from the schema's tree, its text naming "
                 "another table and its first page Calendario's",
                 [=](SmallPagesCompany& c, Pages& p) {
                     const auto [hours, width] = p.schemaRootOf("OreLavoro");
                     const auto [holidays, holidaysWidth] = p.schemaRootOf("Calendario");
                     ASSERT_GT(hours, 0);
                     ASSERT_EQ(width, holidaysWidth);
                     p.bytes.replace(hours, width, p.bytes.mid(holidays, width));
                     rewriteSchema("CREATE TABLE OreLavoro", "CREATE TABLE OreLavorx")(c, p);
                     schemaChildAimedAt("CREATE TABLE OreLavorx", "Movimenti")(c, p);
                 },
                 "definizione OreLavoro ripristinata",
                 {"OreLavoro", 1000},
                 true},
                // Records of five values whose fourth is a whole number, none of them
                // naming a kind of object or holding a definition, are no schema rows.
                {"the child of the schema's first page that leads to OreLavoro's "
                 "definition aimed at a table of the user's of five values a row",
                 schemaChildAimedAt("CREATE TABLE OreLavoro", "Zs"),
                 "",
                 {"OreLavoro", 1000},
                 true,
                 false,
                 {},
                 {},
                 made("CREATE TABLE Zs (Tipo TEXT, Nome TEXT, Tabella TEXT, Pagina INTEGER, "
                      "Testo TEXT); "
                      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                      "600) INSERT INTO Zs SELECT 'riga', 'n' || i, 'z', i, 'testo ' || i FROM "
                      "n;"),
                 false,
                 {},
                 {},
                 {},
                 "non valida"},
                // So is the name it gives: a table is known by its definition's own
                // words where the row's name disagrees.
                {"Movimenti's name in the schema turned into Movimentj",
                 rewriteSchema("tableMovimentiMovimenti", "tableMovimentjMovimenti"),
                 "altre parti danneggiate",
                 {"Movimenti", 3000},
                 true},
                {"Movimenti's kind and name in the schema turned into tabxe and Movimentj",
                 rewriteSchema("tableMovimentiMovimenti", "tabxeMovimentjMovimenti"),
                 "altre parti danneggiate",
                 {"Movimenti", 3000},
                 true},
                {"Listino's kind, name and table name in the schema all damaged, a Cartellino "
                 "leaf zeroed",
                 both(rewriteSchema("tableListinoListino", "tabxeListinxListiny"), cardLeafZeroed),
                 "Cartellino id ",
                 {"Listino", 1000},
                 false,
                 false,
                 {},
                 {"Listino"}},
                {"a table of the user's, its name in the schema damaged, a Cartellino leaf zeroed",
                 both(rewriteSchema("tableZedZed", "tableZebZed"), cardLeafZeroed),
                 "Cartellino id ",
                 {"Zed", 250},
                 false,
                 false,
                 {},
                 {"Zed"},
                 made(ownTable)},
                {"a table of the user's, its kind in the schema turned from table into tabxe, a "
                 "Cartellino leaf zeroed",
                 both(rewriteSchema("tableZedZed", "tabxeZedZed"), cardLeafZeroed),
                 "Cartellino id ",
                 {"Zed", 250},
                 false,
                 false,
                 {},
                 {"Zed"},
                 made(ownTable)},
                // A page two trees reach goes to the one its records fit, else to
                // the one whose key range it fits, its rows named to check: never is
                // it dropped from both.
                {"a Cartellino inner page's child aimed at a Listino leaf",
                 [](SmallPagesCompany& c, Pages& p) {
                     const int page = p.lowestInterior(c.root("Cartellino"));
                     ASSERT_GT(p.cells(page), 3);
                     p.put32(p.cell(page, 2), p.middleLeaf(c.root("Listino")));
                 },
                 "da verificare",
                 {"Listino", 1000},
                 true,
                 true},
                // Leaves of another table standing in a table's tree: their rows are
                // not the table's, and go back to the table whose indexes list them;
                // a range none of them fills is named.
                {"a Movimenti leaf exchanged with an OreLavoro leaf",
                 [exchangePages](SmallPagesCompany& c, Pages& p) {
                     exchangePages(p, p.middleLeaf(c.root("Movimenti")),
                                   p.middleLeaf(c.root("OreLavoro")));
                 },
                 "altre parti danneggiate",
                 {"OreLavoro", 500},
                 true},
                // Each the other table's leaf whose row ids overlap its own: a page is
                // judged whole, whatever of its rows fall in the range of the page
                // whose place it took.
                {"a Cartellino leaf exchanged with an OreDip leaf, Cartellino_Dipend's root zeroed",
                 cardLeafExchangedWithDaily(overlapping), "Cartellino id "},
                {"a Listino leaf exchanged with a Calendario leaf",
                 [exchangePages, overlapping](SmallPagesCompany& c, Pages& p) {
                     const auto [holidays, prices] =
                         overlapping(p, c.root("Calendario"), c.root("Listino"));
                     ASSERT_GT(prices, 0);
                     exchangePages(p, holidays, prices);
                 },
                 "Listino id "},
                // A table's own index disagreeing with its pages never outvotes them:
                // the rows are kept as the pages hold them, and named to check.
                {"every entry of a Cartellino_Dipend leaf given the next row id",
                 [](SmallPagesCompany& c, Pages& p) {
                     ASSERT_GT(p.nextRowids(p.middleLeaf(c.root("Cartellino_Dipend"))), 10);
                 },
                 "da verificare",
                 {"Cartellino", 400},
                 true,
                 true},
                {"every entry of Cartellino_Dipend given the next row id",
                 [](SmallPagesCompany& c, Pages& p) {
                     std::vector<int> pages;
                     p.pagesOf(c.root("Cartellino_Dipend"), pages);
                     int changed = 0;
                     for (int page : pages) changed += p.nextRowids(page);
                     ASSERT_GT(changed, 700);
                 },
                 "da verificare",
                 {"Cartellino", 400},
                 true,
                 true},
                {"the Cartellino_Dipend entry of row 400 given row id 401",
                 cardEntryOf400Given(401),
                 "(Cartellino id 400 da verificare)",
                 {"Cartellino", 400},
                 true},
                {"the Cartellino_Dipend entry of row 400 given the free row id 900",
                 cardEntryOf400Given(900),
                 "(Cartellino id 400 da verificare)",
                 {"Cartellino", 400},
                 true},
                // Pages out of their place, or lists that disagree with a tree: only
                // another table's tree, its indexes or the engine's storage rules
                // make a leaf another's.
                {"two Listino leaves exchanged in its own tree",
                 [exchangePages](SmallPagesCompany& c, Pages& p) {
                     std::vector<int> leaves;
                     p.leaves(c.root("Listino"), leaves);
                     ASSERT_GT(leaves.size(), 10u);
                     exchangePages(p, leaves[leaves.size() / 2], leaves[leaves.size() / 2 + 3]);
                 },
                 "altre parti danneggiate",
                 {"Listino", 1000},
                 true},
                {"the free list's head aimed at a live Listino leaf",
                 [](SmallPagesCompany& c, Pages& p) {
                     ASSERT_NE(p.get32(32), 0) << "the file has free pages";
                     p.put32(32, p.middleLeaf(c.root("Listino")));
                 },
                 "da verificare",
                 {"Listino", 1000},
                 true,
                 true},
                {"a free-list trunk entry aimed at a live Listino leaf",
                 [](SmallPagesCompany& c, Pages& p) {
                     const int trunk = p.get32(32);
                     ASSERT_NE(trunk, 0);
                     ASSERT_GT(p.get32(p.start(trunk) + 4), 0) << "the trunk lists leaves";
                     p.put32(p.start(trunk) + 8, p.middleLeaf(c.root("Listino")));
                 },
                 "da verificare",
                 {"Listino", 1000},
                 true,
                 true},
                // An OreDip leaf whose rows fall within the range of the Cartellino
                // leaf whose place it took: its values were never stored in
                // Cartellino's columns, and OreDip's indexes list them.
                {"a Cartellino leaf exchanged with an OreDip leaf starting inside its range, "
                 "Cartellino_Dipend's root zeroed",
                 cardLeafExchangedWithDaily(startingInside), "Cartellino id "},
                // The damaged file's own definition of a table differs from the
                // program's: values go into columns by name.
                {"Listino given a column Nota with a value in half its rows, a Movimenti leaf's "
                 "cell "
                 "count lowered by 3",
                 [throughTheEngine, middleLeafLoses3Cells](SmallPagesCompany& c, Pages& p) {
                     throughTheEngine(
                         "ALTER TABLE Listino ADD COLUMN Nota TEXT; "
                         "UPDATE Listino SET Nota = 'nota ' || rowid WHERE rowid % 2 = 0;")(c, p);
                     middleLeafLoses3Cells("Movimenti")(c, p);
                 },
                 "Listino colonna Nota non prevista, valori nella copia di sicurezza",
                 {"Listino", 1000}},
                {"Listino without its column Descrizione",
                 throughTheEngine("ALTER TABLE Listino DROP COLUMN Descrizione;"),
                 "Listino colonna Descrizione ripristinata",
                 {"Listino", 1000},
                 true,
                 false,
                 {"Listino.Descrizione"}},
                // Definitions other than the program's: restored whenever a repair
                // runs, and named.
                {"a trigger deleting every new order, its schema row naming an unknown table",
                 throughTheEngine(
                     "CREATE TRIGGER Ordini_Via AFTER INSERT ON Ordini BEGIN DELETE FROM "
                     "Ordini; END; PRAGMA writable_schema = ON; UPDATE sqlite_master SET "
                     "tbl_name = 'Sconosciuta' WHERE name = 'Ordini_Via'; PRAGMA "
                     "writable_schema = OFF;"),
                 "definizione Ordini_Via rimossa",
                 {"Movimenti", 1500},
                 true},
                // A schema text is made as the one object it defines, never run as a
                // script.
                {"a view whose schema text holds a second statement dropping Ordini, a Movimenti "
                 "leaf's cell count lowered by 3",
                 [throughTheEngine, middleLeafLoses3Cells](SmallPagesCompany& c, Pages& p) {
                     throughTheEngine(
                         "PRAGMA writable_schema = ON; INSERT INTO sqlite_master VALUES ('view', "
                         "'Vista', 'Vista', 0, 'CREATE VIEW Vista AS SELECT 1; DROP TABLE "
                         "Ordini'); "
                         "PRAGMA writable_schema = OFF;")(c, p);
                     middleLeafLoses3Cells("Movimenti")(c, p);
                 },
                 "definizione Vista non valida, rimossa",
                 {"Ordini", 300}},
                {"a trigger of Movimenti dropped",
                 throughTheEngine("DROP TRIGGER Movimenti_NullCounterInserted;"),
                 "definizione Movimenti_NullCounterInserted ripristinata",
                 {"Movimenti", 1500},
                 true},
                // Files the engine cannot open as the program does.
                {"the header's page count set to FF FF FF FF",
                 [](SmallPagesCompany&, Pages& p) { p.put32(28, -1); },
                 "altre parti danneggiate",
                 {"Movimenti", 1500}},
                {"four bytes of a trigger's text overwritten",
                 [](SmallPagesCompany&, Pages& p) {
                     const qsizetype at =
                         p.bytes.indexOf("Movimenti_NullCounterInserted AFTER INSERT");
                     ASSERT_GT(at, 0);
                     p.bytes.replace(at + 30, 4, "%%%%");
                 },
                 "definizione Movimenti_NullCounterInserted ripristinata",
                 {"Movimenti", 1500}},
                {"a Movimenti_Data index leaf overwritten",
                 [](SmallPagesCompany& c, Pages& p) {
                     const qsizetype at = p.start(p.middleLeaf(c.root("Movimenti_Data")));
                     for (qsizetype i = 0; i < p.size; ++i) p.bytes[at + i] = char(0xa5 ^ (i * 37));
                 },
                 "ESEGUITO, indici ricostruiti, nessuna riga persa, copia di sicurezza ",
                 {"Movimenti", 1500}},
                {"a Movimenti_Data index leaf's cell count lowered by 3",
                 middleLeafLoses3Cells("Movimenti_Data"),
                 "ESEGUITO, indici ricostruiti, nessuna riga persa, copia di sicurezza ",
                 {"Movimenti", 1500}},
                {"Movimenti_Data's root set to Dipendenti_Cognome's",
                 [](SmallPagesCompany&, Pages& p) {
                     const auto [data, width] = p.schemaRootOf("Movimenti_Data");
                     const auto [surname, surnameWidth] = p.schemaRootOf("Dipendenti_Cognome");
                     ASSERT_GT(data, 0);
                     ASSERT_GT(surname, 0);
                     ASSERT_EQ(width, surnameWidth);
                     p.bytes.replace(data, width, p.bytes.mid(surname, width));
                 },
                 "ESEGUITO, indici ricostruiti, nessuna riga persa, copia di sicurezza ",
                 {"Movimenti", 1500}},
                // A file of the program's own has the page size its pages show and no
                // reserved bytes, whatever its header says.
                {"the header's page size changed to no page size",
                 [](SmallPagesCompany&, Pages& p) { p.put16(16, 0x1234); },
                 "altre parti danneggiate",
                 {"Movimenti", 1500}},
                {"the header's page size changed to another",
                 [](SmallPagesCompany&, Pages& p) { p.put16(16, 4096); },
                 "altre parti danneggiate",
                 {"Movimenti", 1500}},
                {"the header's reserved bytes set to 32",
                 [](SmallPagesCompany&, Pages& p) { p.bytes[20] = char(32); },
                 "altre parti danneggiate",
                 {"Movimenti", 1500}},
                {"the header's payload fraction changed",
                 [](SmallPagesCompany&, Pages& p) { p.bytes[21] = char(0x11); },
                 "altre parti danneggiate",
                 {"Movimenti", 1500}},
                {"the header's schema format changed",
                 [](SmallPagesCompany&, Pages& p) { p.bytes[47] = char(9); },
                 "altre parti danneggiate",
                 {"Movimenti", 1500}},
                {"cut to 99 bytes", [](SmallPagesCompany&, Pages& p) { p.bytes.truncate(99); },
                 "Movimenti ricreata vuota"},
                {"cut to 50 bytes", [](SmallPagesCompany&, Pages& p) { p.bytes.truncate(50); },
                 "Movimenti ricreata vuota"},
                {"cut to 0 bytes", [](SmallPagesCompany&, Pages& p) { p.bytes.clear(); },
                 "Movimenti ricreata vuota"},
                {"cut to 1 byte", [](SmallPagesCompany&, Pages& p) { p.bytes.truncate(1); },
                 "Movimenti ricreata vuota"},
            };
    // A lost page of the schema that held the definitions of one of the
    // program's tables and of a table of the user's that could be its own
    // tree: one of its shape, beside the program's table empty or holding a
    // column of the user's after the program's. The program's table is made
    // anew and holds none of the user's rows; the user's table is named by
    // where its tree lies in the safety copy. A table of the user's holding a
    // copy of a lost schema row is such a table too, its row no definition.
    // In files of 1 KiB pages and of 4 KiB ones.
    //
    // The program makes a company's tables before any of the user's: the
    // order of their roots places every tree, an empty one beside them
    // included, and every program table keeps its rows, none named lost or
    // to check. Where a table was made again after the user's, nothing but
    // the records places its tree: kept, and named to check by its page.
    const std::string suppliers =
        "CREATE TABLE Fornitori (Nome TEXT, Citta TEXT, Sconto REAL); "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
        "INSERT INTO Fornitori SELECT 'Fornitore ' || i, 'Citta ' || i, i / 8.0 FROM n;";
    const std::string priceRows =
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
        "INSERT INTO Listino SELECT 'N' || i, 'Nuovo ' || i, i / 2.0 FROM n;";
    // Tables of the user's of the shapes of Listino, Causali, Calendario and
    // Ordini, each holding none, one or two rows.
    const auto usersTables = [](int count, QStringList& named, QStringList& empty) {
        std::string script;
        for (int i = 0; i < count; ++i) {
            const std::string name = "Zt" + std::to_string(i);
            static const char* const shapes[][2] = {
                {"(Codice TEXT(26), Descrizione TEXT(15), Prezzo CURRENCY)", "'c', 'd', 1.5"},
                {"(Codice INTEGER NOT NULL UNIQUE, Descrizione TEXT(40), CodImput TEXT(10))",
                 "rowid_, 'd', 'i'"},
                {"(Data DATE NOT NULL UNIQUE)", "date('2024-01-01', '+' || rowid_ || ' days')"},
                {"(Anno INTEGER, Numero INTEGER, Progressivo INTEGER, Descrizione TEXT(40), "
                 "Chiuso YESNO, Data DATE, Reparto TEXT(3))",
                 "26, rowid_, 0, 'd', 0, '2026-01-01', 'R'"}};
            const auto& shape = shapes[i % 4];
            script += "CREATE TABLE " + name + " " + shape[0] + "; ";
            const int rows = i % 3;
            for (int r = 1; r <= rows; ++r) {
                std::string values = shape[1];
                for (std::size_t at = values.find("rowid_"); at != std::string::npos;
                     at = values.find("rowid_"))
                    values.replace(at, 6, std::to_string(r));
                script += "INSERT INTO " + name + " VALUES (" + values + "); ";
            }
            (rows > 0 ? named : empty) << QString::fromStdString(name);
        }
        return script;
    };
    // Makes one of the program's tables again after every other, with its
    // rows and indexes: as no program makes a company, where the order of
    // the roots misleads.
    // With upgrade, as an upgrade adds it to a file that lacked it: made
    // after every other table, past their rows. Meanwhile is run after the
    // table is dropped, before it is made again.
    const auto again = [](const QString& table, bool upgrade = false,
                          const std::string& meanwhile = {}) {
        Database reference(fs::path(":memory:"), Database::Open::Create, data::Sharing::Scratch);
        reference.execScript(data::schemaText("DorviLavoro"));
        const QString old = upgrade ? "temp.Old_" : "Old_";
        QString script = QString("CREATE %2 AS SELECT * FROM %1; DROP TABLE %1; %3%4")
                             .arg(table, upgrade ? "TEMP TABLE Old_" : "TABLE Old_",
                                  upgrade ? "VACUUM; " : "", QString::fromStdString(meanwhile));
        auto texts = reference.prepare(
            "SELECT sql FROM sqlite_master WHERE tbl_name = ? AND sql IS NOT NULL ORDER BY "
            "type = 'index', rowid",
            false);
        texts.bindText(1, table);
        for (bool first = true; texts.step(); first = false) {
            script += texts.columnText(0) + "; ";
            if (first)
                script +=
                    QString("INSERT INTO %1 SELECT * FROM %2; DROP TABLE %2; ").arg(table, old);
        }
        return script.toStdString();
    };
    struct SchemaLoss {
        const char* what;
        std::string script;
        QList<QByteArray> zeroed;      // the schema's leaves holding these texts; none: every leaf
        QStringList users;             // the tables of the user's lost with them
        QStringList empty = {};        // tables of the user's lost with them that held no row
        QStringList treeToCheck = {};  // program tables whose rows are to check
        QStringList ignored = {};      // columns whose values are not compared
        const char* named = nullptr;   // what the log row names besides
        QStringList mayBeLost = {};    // tables of the user's the page may have held
        bool orderTells = true;        // the roots keep the order the program makes tables in
        QStringList rootsLost = {};    // program tables whose root page is zeroed too
        QStringList mayLose = {};      // program tables that may lose rows, each named
        QStringList mayHoldOthers = {};  // program tables that may hold another's rows, named
        bool piecesAt1K = false;  // at 1 KiB the lost root leads to several pages: nothing lost
        // The tables whose root page is zeroed have indexes that list their
        // rows: their trees are those the indexes list, named neither to check
        // nor as having lost rows.
        bool indexed = false;
    };
    std::vector<SchemaLoss> losses = {
        {"Listino empty and a table of the user's of its shape",
         "DELETE FROM Listino; " + suppliers,
         {"CREATE TABLE Listino", "CREATE TABLE Fornitori"},
         {"Fornitori"}},
        {"Calendario empty and a table of the user's of days",
         "DELETE FROM Calendario; CREATE TABLE MieFerie (Giorno DATE); "
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
         "INSERT INTO MieFerie SELECT date('2024-01-01', '+' || i || ' days') FROM n;",
         {"CREATE TABLE Calendario", "CREATE TABLE MieFerie"},
         {"MieFerie"}},
        {"Causali empty and a table of the user's of its shape",
         "CREATE TABLE ZX (n INTEGER, a TEXT, b TEXT); "
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
         "INSERT INTO ZX SELECT i, 'a' || i, 'b' || i FROM n;",
         {"CREATE TABLE Causali", "CREATE TABLE ZX"},
         {"ZX"}},
        {"Listino holding a column of the user's and a table of the user's of its shape",
         "ALTER TABLE Listino ADD COLUMN Nota TEXT; UPDATE Listino SET Nota = 'nota ' || rowid; " +
             suppliers,
         {"CREATE TABLE Listino", "CREATE TABLE Fornitori"},
         {"Fornitori"},
         {},
         {},
         {"Listino.Nota"},
         "Listino colonna 4 non prevista, valori nella copia di sicurezza"},
        {"a table of the user's holding a copy of Listino's schema row",
         "CREATE TABLE SchemaBak AS SELECT * FROM sqlite_master WHERE name = 'Listino';",
         {"CREATE TABLE Listino", "CREATE TABLE SchemaBak"},
         {"SchemaBak"}},
        // One tree more than the program's tables lost, and empty.
        {"an empty table of the user's",
         "CREATE TABLE ZE (a TEXT, b INTEGER);",
         {"CREATE TABLE Listino", "CREATE TABLE ZE"},
         {},
         {"ZE"}},
        {"an empty table of the user's of Listino's shape",
         "CREATE TABLE ZE (a TEXT, b TEXT, c REAL);",
         {"CREATE TABLE Listino", "CREATE TABLE ZE"},
         {},
         {"ZE"}},
        {"Causali holding 40 rows and an empty table of the user's",
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40) "
         "INSERT INTO Causali SELECT i, 'causale ' || i, 'imp ' || i FROM n; "
         "CREATE TABLE ZE (a TEXT);",
         {"CREATE TABLE Causali", "CREATE TABLE ZE"},
         {},
         {"ZE"}},
        {"a table of the user's holding Listino's columns and two more",
         "CREATE TABLE ZW (Codice TEXT(26), Descrizione TEXT(15), Prezzo CURRENCY, X TEXT, "
         "Y INTEGER); "
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
         "INSERT INTO ZW SELECT 'w' || i, 'zw ' || i, i / 4.0, 'x' || i, i FROM n;",
         {"CREATE TABLE Listino", "CREATE TABLE ZW"},
         {"ZW"}},
        // The user's table on a page Listino's rows left, Listino filled
        // again after it.
        {"a table of the user's of Listino's shape made on a page Listino freed",
         "DELETE FROM Listino; CREATE TABLE ZF (a TEXT, b TEXT, c REAL); "
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
         "INSERT INTO ZF SELECT 'f' || i, 'zf ' || i, i / 4.0 FROM n; " +
             priceRows,
         {"CREATE TABLE Listino", "CREATE TABLE ZF"},
         {"ZF"}},
        {"tables of the user's made and the file then VACUUMed",
         "DELETE FROM Listino; " + suppliers + " CREATE TABLE ZE (a TEXT); VACUUM;",
         {"CREATE TABLE Listino", "CREATE TABLE Fornitori", "CREATE TABLE ZE"},
         {"Fornitori"},
         {"ZE"}},
    };
    // Orders the program never makes, where nothing but the records places a
    // tree: every table whose tree was placed so is kept and named to check
    // by its page; those named must be, and the others lost with them may be.
    const std::string daysTable =
        "CREATE TABLE MieFerie (Giorno DATE); "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 150) "
        "INSERT INTO MieFerie SELECT date('2024-01-01', '+' || i || ' days') FROM n;";
    // Empty tables of the user's without row ids: schema rows, and no tree of
    // table pages.
    std::string keyedTables;
    QStringList keyed;
    for (int i = 0; i < 80; ++i) keyed << QString("Zk%1").arg(i);
    for (int i = 0; i < 80; ++i)
        keyedTables +=
            "CREATE TABLE Zk" + std::to_string(i) + " (k TEXT PRIMARY KEY) WITHOUT ROWID; ";
    const std::vector<SchemaLoss> disordered = {
        // Listino's tree past the user's: the tree at its place is Cartellino's.
        {"Listino made again after a table of the user's of its shape",
         suppliers + again("Listino") + "VACUUM;",
         {"CREATE TABLE Listino", "CREATE TABLE Fornitori"},
         {"Fornitori"},
         {},
         {"Listino"}},
        // The user's tree at Listino's place could be Listino's, and the tree
        // at Cartellino's place is Listino's; Cartellino's index lists its own.
        {"Listino and Cartellino made again after a table of the user's of Listino's shape",
         suppliers + again("Listino") + again("Cartellino") + "VACUUM;",
         {"CREATE TABLE Listino", "CREATE TABLE Fornitori"},
         {"Fornitori"},
         {},
         {"Listino"}},
        // A copy of the schema at Listino's place.
        {"Cartellino and Listino made again after a copy of the schema",
         "CREATE TABLE Zs AS SELECT * FROM sqlite_master; " + again("Cartellino") +
             again("Listino") + "VACUUM;",
         {"CREATE TABLE Listino", "CREATE TABLE Zs"},
         {"Zs"},
         {},
         {"Listino"}},
        // Past a table of the user's the schema still names, one of
        // Cartellino's shape and Cartellino's own, which its index lists.
        {"Cartellino made again after a table of the user's the schema names and one of its "
         "shape",
         "CREATE TABLE KU (a INTEGER); INSERT INTO KU VALUES (1); "
         "CREATE TABLE ZC AS SELECT * FROM Cartellino WHERE rowid <= 50; " +
             again("Cartellino") + "VACUUM;",
         {"CREATE TABLE Cartellino", "CREATE TABLE ZC"},
         {"ZC"},
         {},
         {},
         {},
         nullptr,
         {"KU"}},
        // Between Orari and Causali, made again later, a tree of the user's
        // of Calendario's shape and Calendario's own.
        {"Calendario and Causali made again after a table of the user's of days",
         daysTable + again("Calendario") + keyedTables + again("Causali") + "VACUUM;",
         {"CREATE TABLE Calendario", "CREATE TABLE MieFerie"},
         {"MieFerie"},
         {},
         {"Calendario"},
         {},
         nullptr,
         keyed},
    };
    // A lost table's own root page gone with its definition: its rows stand
    // in the trees below that root, and are its own. A tree of the user's
    // at its place, or of its shape, is not.
    const std::string causali =
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
        "INSERT INTO Causali SELECT i, 'causale ' || i, 'imp ' || i FROM n; ";
    const std::string freedByADelete = "DELETE FROM Movimenti WHERE rowid <= 1000; ";
    const std::string archive =
        "CREATE TABLE ZK AS SELECT * FROM Cartellino WHERE rowid <= 500; "
        "UPDATE ZK SET Anno = 99, Reparto = 'K' || rowid; ";
    const std::vector<SchemaLoss> rootsGone = {
        {"Cartellino's root too, an empty table of the user's on a page a delete freed",
         freedByADelete + "CREATE TABLE ZE (a TEXT);",
         {"CREATE TABLE Cartellino", "CREATE TABLE ZE"},
         {},
         {"ZE"}},
        {"Cartellino's root too, beside an archive of the user's of its rows, changed",
         archive,
         {"CREATE TABLE Cartellino", "CREATE TABLE ZK"},
         {"ZK"}},
        // Nothing of its own left: the archive is kept in it, named.
        {"Cartellino's root too, emptied, beside an archive of the user's of its rows",
         archive + "DELETE FROM Cartellino;",
         {"CREATE TABLE Cartellino", "CREATE TABLE ZK"},
         {},
         {},
         {},
         {},
         nullptr,
         {"ZK"}},
        // The index's page freed and taken by a table of the user's.
        {"Causali's root too, an empty table of the user's on the page its index left",
         causali + "DROP INDEX Causali_Descrizione; CREATE TABLE ZE (a TEXT); " +
             "CREATE INDEX Causali_Descrizione ON Causali (Descrizione);",
         {"CREATE TABLE Causali", "CREATE TABLE ZE"},
         {},
         {"ZE"}},
        {"Causali's root too, a table of the user's of its shape on the page its index left",
         causali + "DROP INDEX Causali_Descrizione; CREATE TABLE ZX (n INTEGER, a TEXT, b TEXT); "
                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
                   "INSERT INTO ZX SELECT i, 'a' || i, 'b' || i FROM n; "
                   "CREATE INDEX Causali_Descrizione ON Causali (Descrizione);",
         {"CREATE TABLE Causali", "CREATE TABLE ZX"},
         {},
         {},
         {},
         {},
         nullptr,
         {"ZX"}},
        // Rows of ids past Causali's that Listino could hold as well: no tree
        // of Causali's alone.
        {"Causali's root too, a table of the user's of texts Causali and Listino could hold",
         causali + "CREATE TABLE ZL (a TEXT, b TEXT, c TEXT); "
                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50) "
                   "INSERT INTO ZL (rowid, a, b, c) SELECT 1000 + i, 'l' || i, 'm' || i, "
                   "'n' || i FROM n;",
         {"CREATE TABLE Causali", "CREATE TABLE ZL"},
         {},
         {},
         {},
         {},
         nullptr,
         {"ZL"}},
    };
    // Listino, which has no index, keeps the trees whose records fit it and
    // no other table of the program's, the most that hold ids apart: a
    // further tree of them is named by its page.
    auto withoutIndex = [&](const char* what, std::string script, QList<QByteArray> zeroed,
                            QStringList users, QStringList mayBeLost) {
        SchemaLoss loss{what, std::move(script), std::move(zeroed), std::move(users)};
        loss.mayBeLost = std::move(mayBeLost);
        loss.rootsLost = {"Listino"};
        loss.mayHoldOthers = {"Listino"};
        loss.named = "Listino righe da verificare, prese dalla pagina ";
        return loss;
    };
    // Rows of the user's of its shape whose ids follow its own: taken as
    // one of its trees only named to check by their page, or named as the
    // user's.
    losses.push_back(withoutIndex(
        "Listino's root too, beside a table of the user's of its shape holding ids past its own",
        "CREATE TABLE ZP AS SELECT * FROM Listino WHERE rowid <= 10; "
        "UPDATE ZP SET rowid = rowid + 5000;",
        {"CREATE TABLE Listino", "CREATE TABLE ZP"}, {}, {"ZP"}));
    // Rows of ids past Listino's, each of four texts, that Listino and
    // Causali, whose definition went too, could each hold with a column of
    // the user's after theirs: no tree of Listino's alone, and not Causali's,
    // whose indexes do not list them.
    losses.push_back(withoutIndex(
        "Listino's root too and Causali's definition, a table of the user's of four texts",
        causali + "CREATE TABLE ZM (a TEXT, b TEXT, c TEXT, d TEXT); "
                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50) "
                  "INSERT INTO ZM (rowid, a, b, c, d) SELECT 5000 + i, 'l' || i, 'm' || i, "
                  "'n' || i, 'o' || i FROM n;",
        {"CREATE TABLE Listino", "CREATE TABLE Causali", "CREATE TABLE ZM"}, {"ZM"}, {}));
    for (SchemaLoss loss : rootsGone) {
        const bool cards = loss.zeroed.front().contains("Cartellino");
        const bool emptied = loss.script.find("DELETE FROM Cartellino") != std::string::npos;
        loss.rootsLost = {cards ? "Cartellino" : "Causali"};
        loss.indexed = true;
        // Causali's rows fit one leaf of 4 KiB, its root alone, and several of 1 KiB.
        loss.piecesAt1K = !cards;
        if (!cards || emptied) {
            loss.mayLose = loss.rootsLost;
            loss.mayHoldOthers = loss.rootsLost;
            // Made anew where its index lists no row or no tree of the rows it
            // lists is left.
            loss.named = cards ? "Cartellino ricreata vuota" : "Causali";
        }
        losses.push_back(std::move(loss));
    }
    // A table an upgrade added past the file's rows, and a table of the
    // user's made after it on a page a delete freed below its root: the
    // order tells nothing, and the table keeps its own tree, named.
    losses.push_back({"Cartellino added by an upgrade, an empty table of the user's after it",
                      again("Cartellino", true) + freedByADelete + "CREATE TABLE ZE (a TEXT);",
                      {"CREATE TABLE Cartellino", "CREATE TABLE ZE"},
                      {},
                      {"ZE"},
                      {"Cartellino"}});
    losses.push_back(
        {"Cartellino added by an upgrade, a table of the user's of 50 of its rows "
         "after it",
         again("Cartellino", true) + freedByADelete +
             "CREATE TABLE ZC AS SELECT * FROM Cartellino WHERE rowid <= 50;",
         {"CREATE TABLE Cartellino", "CREATE TABLE ZC"},
         {"ZC"},
         {},
         {"Cartellino"}});
    // Causali dropped, an empty table of the user's made on its first page
    // and new prices on the page of its key, then Causali made again past
    // them: a page of a table's rows between Calendario's and Movimenti's
    // roots was written later, and the empty tree at Causali's place tells
    // nothing. Causali keeps its own tree, named.
    losses.push_back(
        {"Causali made again after an empty table of the user's and new prices "
         "took the pages it left",
         causali + again("Causali", false, "CREATE TABLE ZE (a TEXT); " + priceRows),
         {"CREATE TABLE Causali", "CREATE TABLE ZE"},
         {},
         {"ZE"},
         {"Causali"}});
    for (SchemaLoss loss : disordered) {
        loss.orderTells = false;
        losses.push_back(std::move(loss));
    }
    for (const int count : {2, 5, 50, 300}) {
        SchemaLoss loss{"", "", {}, {}};
        loss.script = usersTables(count, loss.users, loss.empty);
        static std::deque<std::string> whats;
        whats.push_back(std::to_string(count) +
                        " tables of the user's of the program's shapes, every leaf of the schema");
        loss.what = whats.back().c_str();
        losses.push_back(std::move(loss));
    }
    QStringList programTables;
    for (const data::ProgramTable& t : data::programTables("DorviLavoro")) programTables << t.name;
    std::vector<Case> all(std::begin(cases), std::end(cases));
    std::deque<std::string> titles;
    for (const SchemaLoss& loss : losses)
        for (const bool largePages : {false, true}) {
            titles.push_back(std::string("the schema's leaves holding the definitions zeroed, ") +
                             loss.what + (largePages ? ", pages of 4 KiB" : ""));
            const std::string script =
                (largePages ? "PRAGMA page_size=4096; VACUUM; " : "") + loss.script;
            // A root of pages of 1 KiB that leads to several: the table keeps
            // every row, and the tables of the user's are named.
            const bool pieces = loss.piecesAt1K && !largePages;
            QStringList whole = programTables;
            if (!pieces)
                for (const QString& table : loss.mayLose) whole.removeAll(table);
            all.push_back(Case{
                .damage = titles.back().c_str(),
                .apply =
                    [zero = schemaLeavesZeroed(loss.zeroed), roots = loss.rootsLost, pieces](
                        SmallPagesCompany& c, Pages& p) {
                        // The roots as the file gave them, before the schema lost them.
                        std::vector<int> pages;
                        for (const QString& table : roots) pages.push_back(c.root(table));
                        zero(c, p);
                        for (const int page : pages) {
                            ASSERT_TRUE(p.interior(page) || (roots.size() == 1 && !pieces));
                            p.bytes.replace(p.start(page), p.size, QByteArray(p.size, '\0'));
                        }
                    },
                .named = loss.named             ? loss.named
                         : loss.users.isEmpty() ? "altre parti danneggiate"
                                                : lostWithSchema,
                .manyToCheck = !loss.rootsLost.isEmpty(),
                .ignored = loss.ignored,
                .whole = whole,
                .made =
                    [script](SmallPagesCompany& c) {
                        Database d(c.db);
                        d.execScript(QString::fromStdString(script));
                    },
                .mayHoldOthers = pieces ? QStringList{} : loss.mayHoldOthers,
                .lostWithSchema = pieces ? loss.users + loss.mayBeLost : loss.users,
                .unsaid = "nessuna riga persa",
                .lostEmpty = loss.empty,
                .alsoUnsaid = (loss.orderTells && (loss.mayLose.isEmpty() || pieces)
                                   ? QStringList{"ricreata vuota"}
                                   : QStringList{}) +
                              (loss.indexed ? QStringList{loss.rootsLost.front() + " righe perse"}
                                            : QStringList{}),
                .treeToCheck = loss.treeToCheck,
                // A tree of the user's whose ids lie past every id a lost
                // table's indexes list, of its shape, may be taken by it for
                // rows entered after their last write, named by its page.
                .treeMayCheck = !loss.orderTells                            ? programTables
                                : loss.indexed && !loss.mayBeLost.isEmpty() ? loss.mayHoldOthers
                                                                            : QStringList{},
                .mayBeLost = pieces ? QStringList{} : loss.mayBeLost,
                .piecesToCheck = loss.indexed ? QStringList{} : loss.rootsLost,
            });
        }
    // Listino holding a column of the user's, and one record of its tree
    // garbled into more values than a table has columns, the first one a
    // number Listino's text column would have made text: not Listino's, and
    // no column of the user's. The user's column alone is read past
    // Listino's, and named.
    all.push_back(Case{
        .damage = "the schema's leaf holding Listino's definition zeroed, Listino holding a "
                  "column of the user's and a record garbled into 2,500 values",
        .apply =
            [zero = schemaLeavesZeroed({"CREATE TABLE Listino"})](SmallPagesCompany& c, Pages& p) {
                std::int64_t id = 0;
                {
                    Database d(c.db);
                    id = d.scalar("SELECT max(rowid) FROM Listino").toLongLong();
                }
                const Pages::Cell cell = p.cellOf(c.root("Listino"), id);
                ASSERT_GT(cell.record, 0);
                ASSERT_LT(cell.size, p.size - 35) << "the record is on its leaf whole";
                // Every byte but the last a value's type: a number, then nulls.
                const int header = int(cell.size) - 1;
                p.bytes[cell.record] = char(0x80 | (header >> 7));
                p.bytes[cell.record + 1] = char(header & 0x7f);
                p.bytes[cell.record + 2] = char(1);
                for (qsizetype at = 3; at < header; ++at) p.bytes[cell.record + at] = '\0';
                p.bytes[cell.record + header] = char(7);
                zero(c, p);
            },
        .named = "Listino colonna 4 non prevista, valori nella copia di sicurezza",
        .ignored = {"Listino.Nota"},
        .whole = programTables.filter(QRegularExpression("^(?!Listino$)")),
        .made =
            [](SmallPagesCompany& c) {
                QStringList columns{"Codice", "Descrizione", "Prezzo"};
                for (int v = 4; v <= 1500; ++v) columns << QString("c%1").arg(v);
                // Through the engine alone: the program opens no file whose
                // text of Listino names other columns.
                const auto run = [&](const QString& sql, const QString& bound = {}) {
                    sqlite3* db = nullptr;
                    sqlite3_stmt* st = nullptr;
                    ASSERT_EQ(sqlite3_open(c.db.c_str(), &db), SQLITE_OK);
                    sqlite3_exec(db, "PRAGMA writable_schema = ON", nullptr, nullptr, nullptr);
                    const QByteArray text = sql.toUtf8(), value = bound.toUtf8();
                    ASSERT_EQ(sqlite3_prepare_v2(db, text.constData(), -1, &st, nullptr), SQLITE_OK)
                        << sqlite3_errmsg(db);
                    if (!bound.isEmpty())
                        sqlite3_bind_text(st, 1, value.constData(), -1, SQLITE_TRANSIENT);
                    EXPECT_EQ(sqlite3_step(st), SQLITE_DONE) << sqlite3_errmsg(db);
                    sqlite3_finalize(st);
                    sqlite3_close(db);
                };
                QString text;
                {
                    Database d(c.db);
                    d.execScript(
                        "PRAGMA page_size = 4096; VACUUM; "
                        "ALTER TABLE Listino ADD COLUMN Nota TEXT; "
                        "UPDATE Listino SET Nota = 'nota ' || rowid;");
                    text =
                        d.scalar("SELECT sql FROM sqlite_master WHERE name = 'Listino'").toString();
                }
                run("UPDATE sqlite_master SET sql = ?1 WHERE name = 'Listino'",
                    QString("CREATE TABLE Listino (%1)").arg(columns.join(", ")));
                run("INSERT INTO Listino (Codice, c1500) VALUES (7, zeroblob(1000))");
                run("UPDATE sqlite_master SET sql = ?1 WHERE name = 'Listino'", text);
            },
        .unsaid = "nessuna riga persa"});
    // The same page lost with no table of the user's on it: every tree goes
    // back, and still the run does not read as nothing lost.
    // Pages of 512 bytes: the text of Dipendenti runs on to a page of its
    // own, between the tables' first pages, which the lost leaf of the
    // schema no longer reaches. It is the schema's: the order still tells.
    all.push_back(Case{
        .damage = "pages of 512 bytes, the schema's leaf holding Dipendenti's definition zeroed",
        .apply = schemaLeavesZeroed({"CREATE TABLE Dipendenti"}),
        .named = "definizione Dipendenti ripristinata",
        .whole = programTables,
        .made =
            [](SmallPagesCompany& c) {
                Database d(c.db);
                d.execScript("PRAGMA page_size=512; VACUUM;");
            },
        .unsaid = "nessuna riga persa",
        .alsoUnsaid = {"ricreata vuota", "righe da verificare"}});
    all.push_back(Case{.damage = "the schema's leaf holding Listino's definition zeroed",
                       .apply = schemaLeavesZeroed({"CREATE TABLE Listino"}),
                       .named = "altre parti danneggiate",
                       .whole = {"Listino"},
                       .unsaid = "nessuna riga persa"});
    for (const Case& c : all) {
        SCOPED_TRACE(c.damage);
        SmallPagesCompany company;
        if (c.made) c.made(company);
        const SmallPagesCompany::Rows before = company.everyRow(c.ignored);
        // Where the trees of the user's tables lost with the schema start.
        std::map<QString, int> rootOf;
        for (const auto* tables :
             {&c.lostWithSchema, &c.treeToCheck, &c.treeMayCheck, &c.mayBeLost})
            for (const QString& table : *tables) rootOf[table] = company.root(table);
        // The tables of the user's own: those the program's schema lacks.
        QStringList usersTables;
        {
            Database reference(fs::path(":memory:"), Database::Open::Create,
                               data::Sharing::Scratch);
            reference.execScript(data::schemaText("DorviLavoro"));
            for (const auto& [table, rows] : before)
                if (!reference.tableExists(table)) usersTables << table;
        }
        QByteArray damaged;
        {
            Pages pages(company.db);
            c.apply(company, pages);
            if (testing::Test::HasFatalFailure()) return;
            damaged = pages.bytes;
        }
        testing_support::writeFile(company.db, damaged);
        if (c.soundToTheEngine)
            ASSERT_TRUE(usable(company.db)) << "the engine's check finds nothing";
        else
            ASSERT_FALSE(usable(company.db)) << "the damage must show";

        const auto messages = repairAsAUser(company);
        const QStringList log = company.log();
        ASSERT_EQ(log.size(), 1);
        const QString row = log.front();
        // A repair that rebuilt the file never says plain success.
        ASSERT_EQ(messages.size(), 1u) << row.toStdString();
        ASSERT_TRUE(row.startsWith("RP DorviLavoro.mdb ESEGUITO, parti illeggibili saltate: ") ||
                    row.startsWith("RP DorviLavoro.mdb ESEGUITO, indici ricostruiti, ") ||
                    row.startsWith("RP DorviLavoro.mdb ESEGUITO, definizione "))
            << messages.back().text.toStdString();
        EXPECT_EQ("RP " + messages.back().text, row);
        EXPECT_EQ(messages.back().icon, platform::Icon::Exclamation);
        EXPECT_TRUE(row.contains(c.named)) << row.toStdString();
        if (c.unsaid) {
            EXPECT_FALSE(row.contains(c.unsaid)) << row.toStdString();
        }
        for (const QString& unsaid : c.alsoUnsaid)
            EXPECT_FALSE(row.contains(unsaid)) << row.toStdString();
        // A tree only its records placed is named to check by its page, and
        // no other.
        for (const QString& table : c.treeToCheck)
            EXPECT_TRUE(row.contains(QRegularExpression(
                QString("(?:\\(|; )%1 righe da verificare, prese dalla pagina %2(?:;|\\))")
                    .arg(table)
                    .arg(rootOf[table]))))
                << table.toStdString() << " at page " << rootOf[table] << ": " << row.toStdString();
        for (auto m = QRegularExpression("(?:\\(|; )(\\w+) righe da verificare, prese dalla pagina "
                                         "(\\d+)(?=;|\\))")
                          .globalMatch(row);
             m.hasNext();) {
            const auto found = m.next();
            const QString table = found.captured(1);
            EXPECT_TRUE(c.treeToCheck.contains(table) || c.treeMayCheck.contains(table) ||
                        c.piecesToCheck.contains(table))
                << table.toStdString() << ": " << row.toStdString();
            // A table that may take a tree of the user's names that tree's page.
            if (rootOf.count(table) && !c.piecesToCheck.contains(table) &&
                !c.treeMayCheck.contains(table)) {
                EXPECT_EQ(found.captured(2).toInt(), rootOf[table]) << table.toStdString();
            }
        }
        for (const QString& table : c.piecesToCheck)
            EXPECT_TRUE(row.contains(table + " righe da verificare, prese dalla pagina ") ||
                        row.contains(table + " ricreata vuota"))
                << table.toStdString() << ": " << row.toStdString();
        // Each table lost with its definition is named by its tree.
        EXPECT_GE(row.count("definizione di una tabella persa con una pagina dello schema, righe "
                            "nella copia di sicurezza a pagina "),
                  c.lostWithSchema.size())
            << row.toStdString();
        for (const auto& [table, root] : rootOf) {
            if (!c.lostWithSchema.contains(table)) continue;
            EXPECT_TRUE(row.contains(QRegularExpression(
                QString("(?:\\(|; )definizione di una tabella persa con una pagina dello schema, "
                        "righe nella copia di sicurezza a pagina %1(?:;|\\))")
                    .arg(root))))
                << table.toStdString() << " at page " << root << ": " << row.toStdString();
        }
        EXPECT_TRUE(usable(company.db));
        // Every table, index, view and trigger of the program's schema is in
        // the new file as the program defines it, and nothing else but the
        // user's own tables.
        {
            Database reference(fs::path(":memory:"), Database::Open::Create,
                               data::Sharing::Scratch);
            reference.execScript(data::schemaText("DorviLavoro"));
            Database repaired(company.db);
            std::map<QString, QString> wanted, made;
            for (const data::SchemaObject& o : data::schemaObjects(reference))
                wanted[o.name] = o.sql;
            for (const data::SchemaObject& o : data::schemaObjects(repaired))
                if (!usersTables.contains(o.table) || o.type == "table") made[o.name] = o.sql;
            for (const QString& table : usersTables) {
                if (!c.mayBeLost.contains(table)) {
                    EXPECT_EQ(
                        made.count(table),
                        c.lostWithSchema.contains(table) || c.lostEmpty.contains(table) ? 0u : 1u)
                        << table.toStdString();
                }
                made.erase(table);
            }
            EXPECT_EQ(made, wanted);
        }
        // Only a single row here and there is named to check, but where an
        // index or the free list disagrees with whole pages.
        if (!c.manyToCheck)
            for (const char* table : {"Movimenti", "Cartellino", "Listino", "Dipendenti", "OreDip",
                                      "OreLavoro", "Calendario"}) {
                const auto toCheck = namedToCheck(row, table);
                EXPECT_LE(toCheck.size(), 1u) << table << ": " << row.toStdString();
                for (const auto& [first, last] : toCheck)
                    EXPECT_EQ(first, last) << row.toStdString();
            }
        EXPECT_FALSE(fs::exists(company.area.company() / "DorviLavoro.new"));
        // The safety copy keeps the damaged file's bytes.
        int copies = 0;
        for (const std::string& name : testing_support::folderEntries(company.area.company()))
            if (name.starts_with("Dorvilavoro")) {
                ++copies;
                EXPECT_EQ(testing_support::readFile(company.area.company() / name), damaged);
            }
        EXPECT_EQ(copies, 1);

        const SmallPagesCompany::Rows after = company.everyRow(c.ignored);
        expectEveryRowKeptOrNamed(before, after, row, damaged);
        if (!c.kept.first.isEmpty()) {
            const auto table = after.find(c.kept.first);
            EXPECT_TRUE(table != after.end() && table->second.count(c.kept.second))
                << "row id " << c.kept.second << " is kept";
        }
        // Every table of the program's schema is there.
        Database reference(fs::path(":memory:"), Database::Open::Create, data::Sharing::Scratch);
        reference.execScript(data::schemaText("DorviLavoro"));
        auto tables = reference.prepare("SELECT name FROM sqlite_master WHERE type = 'table'");
        while (tables.step())
            EXPECT_TRUE(after.count(tables.columnText(0))) << tables.columnText(0).toStdString();

        for (const auto& [table, rows] : before) {
            SCOPED_TRACE(table.toStdString());
            const auto found = after.find(table);
            if (c.lostWithSchema.contains(table) || c.lostEmpty.contains(table)) {
                EXPECT_EQ(found, after.end());
                continue;
            }
            // A table of the user's the page held: its rows are named by where
            // its tree starts.
            // Or its tree was taken, named to check, by a table that may hold
            // another's rows.
            if (c.mayBeLost.contains(table) && found == after.end()) {
                const int root = rootOf[table];
                const bool taken = std::any_of(
                    c.mayHoldOthers.begin(), c.mayHoldOthers.end(), [&](const QString& other) {
                        return row.contains(QString("%1 righe da verificare, prese dalla pagina %2")
                                                .arg(other)
                                                .arg(root));
                    });
                EXPECT_TRUE(rows.empty() || taken ||
                            row.contains(QString("definizione di una tabella persa con una pagina "
                                                 "dello schema, righe nella copia di sicurezza a "
                                                 "pagina %1")
                                             .arg(rootOf[table])))
                    << row.toStdString();
                continue;
            }
            ASSERT_NE(found, after.end());
            // No row that was not there, under its own row id; a row named to
            // check is kept as its table's page held it, its id or its values
            // perhaps the damage.
            const auto toCheck = namedToCheck(row, table);
            for (const auto& [id, values] : found->second) {
                const auto rowId = id;
                const bool named = std::any_of(toCheck.begin(), toCheck.end(), [&](const auto& s) {
                    return s.first <= rowId && rowId <= s.second;
                });
                if ((named && !c.noOtherRows.contains(table)) || c.mayHoldOthers.contains(table))
                    continue;
                const auto was = rows.find(id);
                ASSERT_NE(was, rows.end()) << "row id " << id << " was not in the file";
                EXPECT_EQ(was->second, values) << "row id " << id;
            }
            // A table that may hold another's rows keeps at least its own.
            if ((c.nothingLost || c.whole.contains(table)) && c.mayHoldOthers.contains(table)) {
                EXPECT_TRUE(std::all_of(rows.begin(), rows.end(), [&](const auto& r) {
                    return found->second.count(r.first) != 0;
                })) << "every row is kept";
            } else if (c.nothingLost || c.whole.contains(table)) {
                EXPECT_EQ(found->second.size(), rows.size()) << "every row is kept";
            }
            // Every row not brought over is named: by its row id, or its table
            // as lost whole or as having lost rows that cannot be told.
            const bool tableNamed =
                row.contains(table + " ricreata vuota") || row.contains(table + " righe perse");
            const auto named = namedStretches(row, table);
            for (const auto& [id, values] : rows) {
                if (found->second.count(id)) continue;
                const auto rowId = id;  // clang before 16 captures no structured binding
                const bool covered =
                    tableNamed || std::any_of(named.begin(), named.end(), [&](const auto& s) {
                        return s.first <= rowId && rowId <= s.second;
                    });
                EXPECT_TRUE(covered) << "row id " << id << " is lost and not named";
            }
        }
    }
}

// A sound file is left as it is: a column of the user's whose type holds a
// letter the engine does not fold (a dotless i: no INT), and an older Ordini
// with a date of the user's whose name shares nothing with the Data it
// lacks, each opened (the older file brought up by the upgrade) and then
// repaired byte for byte as it was. Repaired before the upgrade, the older
// file keeps the user's dates out of Data and names the column it leaves in
// the safety copy.
TEST(MaintenanceRepair, ASoundFileIsLeftAsItIs) {
    struct Case {
        const char* what;
        const char* script;
        bool upgraded;
        const char* named;  // what the repair names, where it rebuilds the file
    };
    const Case cases[] = {
        {"a column of the user's typed TEXT\u0131NT",
         "ALTER TABLE OreLavoro ADD COLUMN Cod TEXT\u0131NT; "
         "INSERT INTO OreLavoro (Dipend, Data, Anno, Ordine, Progressivo, Ora1, Min1, Cod) "
         "VALUES (1, '2026-03-04', 2026, 1, 0, '8', '30', '123');",
         true, nullptr},
        {"an older Ordini with a date of the user's, upgraded",
         "ALTER TABLE Ordini DROP COLUMN Reparto; ALTER TABLE Ordini DROP COLUMN Data; "
         "ALTER TABLE Ordini ADD COLUMN Consegna DATE; UPDATE Ordini SET Consegna = "
         "'2026-05-01'; PRAGMA user_version = 0;",
         true, nullptr},
        {"an older Ordini with a date of the user's, not yet upgraded",
         "ALTER TABLE Ordini DROP COLUMN Reparto; ALTER TABLE Ordini DROP COLUMN Data; "
         "ALTER TABLE Ordini ADD COLUMN Consegna DATE; UPDATE Ordini SET Consegna = "
         "'2026-05-01'; PRAGMA user_version = 0;",
         false, "Ordini colonna Consegna non prevista, valori nella copia di sicurezza"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Company company;
        {
            Database d(company.db);
            d.execScript(c.script);
        }
        try {
            Database d(company.db);
            if (c.upgraded) data::upgradeFromSchema(d, "DorviLavoro");
        } catch (const data::DbError& e) {
            ADD_FAILURE() << "the file does not open: " << e.description().toStdString();
            continue;
        }
        const QByteArray before = testing_support::readFile(company.db);
        const auto outcome = company.run(MaintenanceCommand::Repair);
        ASSERT_TRUE(outcome.ok) << outcome.description.toStdString();
        ASSERT_EQ(company.log().size(), 1);
        const QString row = company.log().front();
        if (!c.named) {
            EXPECT_TRUE(row.startsWith("RP DorviLavoro.mdb ESEGUITO, copia di sicurezza "))
                << row.toStdString();
            EXPECT_EQ(testing_support::readFile(company.db), before);
            continue;
        }
        EXPECT_TRUE(row.contains(c.named)) << row.toStdString();
        Database d(company.db);
        EXPECT_EQ(d.scalar("SELECT count(*) FROM Ordini WHERE Data IS NOT NULL").toInt(), 0);
        EXPECT_EQ(d.scalar("SELECT count(*) FROM Ordini").toInt(), 300);
    }
}

namespace {

// A company that has been in use: many movements, employees, prices, order
// hours and daily hours, on pages of the given size.
struct BusyCompany : Company {
    explicit BusyCompany(int pageSize) {
        Database d(db);
        {
            data::Transaction tx(d);
            auto& movement = d.cached(
                "INSERT INTO Movimenti (Progr, Dipendente, Data, Causale, Anno, Ordine, "
                "Progressivo, Ora, Minuti, RepOrd, RepDip) VALUES (?, ?, ?, 0, 26, ?, 0, 8, ?, "
                "'R1', 'D')");
            auto& employee = d.cached(
                "INSERT INTO Dipendenti (NumOrdine, Cognome, Nome, Reparto) VALUES (?, ?, ?, "
                "'R1')");
            auto& price =
                d.cached("INSERT INTO Listino (Codice, Descrizione, Prezzo) VALUES (?, ?, ?)");
            auto& hours = d.cached(
                "INSERT INTO OreLavoro (Dipend, Data, Anno, Ordine, Progressivo, Ora1, Min1) "
                "VALUES (?, ?, 2026, ?, 0, '8', '30')");
            auto& daily = d.cached(
                "INSERT INTO OreDip (Dipend, Data, Tipo, Ora1, Min1) VALUES (?, ?, 1, '8', ?)");
            const auto day = [](int i) {
                return QDate(2024, 1, 1).addDays(i / 40).toString(Qt::ISODate);
            };
            for (int i = 1; i <= kMovements; ++i) {
                movement.bindInt(1, i).bindInt(2, i % 1000).bindText(3, day(i));
                movement.bindInt(4, i % 300).bindInt(5, i % 60).run();
            }
            for (int i = 1; i <= 1000; ++i)
                employee.bindInt(1, i)
                    .bindText(2, QString("Cognome%1").arg(i))
                    .bindText(3, QString("Nome%1").arg(i))
                    .run();
            for (int i = 1; i <= 3000; ++i) {
                price.bindText(1, QString("L%1").arg(i, 5, 10, QChar('0')));
                price.bindText(2, QString("Prodotto %1").arg(i)).bindDouble(3, i / 4.0).run();
            }
            for (int i = 1; i <= 4000; ++i) {
                hours.bindInt(1, i % 1000).bindText(2, day(i * 5)).bindInt(3, i % 300).run();
                daily.bindInt(1, i % 1000).bindText(2, day(i * 5)).bindText(3, QString::number(i));
                daily.run();
            }
            tx.commit();
        }
        if (pageSize != 4096) d.execScript(QString("PRAGMA page_size=%1; VACUUM;").arg(pageSize));
    }
    static constexpr int kMovements = 20000;
};

}  // namespace

// A sound file that has been in use, rows deleted through the program's own
// connection (the engine zeroes each page it frees), is read under its
// header's page size, and so is one whose header lost its page size alone: a
// repair leaves the sound file as it is, a lost leaf of the schema costs no
// row, and a lost leaf of OreDip costs what it costs the file before the
// deletion, and no other table a row. In files of 4 KiB and 1 KiB pages.
TEST(MaintenanceRepair, AFileThatHasLivedIsReadAsItIs) {
    struct Deletion {
        const char* what;
        QString script;
    };
    const QString movements = "DELETE FROM Movimenti WHERE Progr <= %1;";
    const Deletion deletions[] = {
        {"nothing deleted", ""},
        {"the oldest fifth of the movements deleted", movements.arg(BusyCompany::kMovements / 5)},
        {"the oldest four fifths of the movements deleted",
         movements.arg(BusyCompany::kMovements * 4 / 5)},
        {"every movement deleted", "DELETE FROM Movimenti;"},
        {"the older half of the order hours deleted",
         "DELETE FROM OreLavoro WHERE rowid <= (SELECT max(rowid) / 2 FROM OreLavoro);"},
    };
    struct Damage {
        const char* what;
        std::function<void(Company&, Pages&)> apply;
        bool oreDipLeaf = false;  // OreDip loses the rows of one leaf, no other table a row
    };
    const Damage damages[] = {
        {"none", [](Company&, Pages&) {}},
        {"the schema's leaf holding Listino's definition zeroed",
         [](Company&, Pages& p) { p.zeroSchemaLeaves({"CREATE TABLE Listino"}); }},
        {"the middle leaf of OreDip zeroed",
         [](Company& c, Pages& p) {
             const int leaf = p.middleLeaf(c.root("OreDip"));
             p.bytes.replace(p.start(leaf), p.size, QByteArray(p.size, '\0'));
         },
         true},
        {"the header's page size changed to no page size",
         [](Company&, Pages& p) { p.put16(16, 0x1234); }},
    };
    for (const int pageSize : {4096, 1024}) {
        SCOPED_TRACE(pageSize);
        BusyCompany busy(pageSize);
        const QByteArray unused = testing_support::readFile(busy.db);
        // The OreDip rows the lost leaf costs the file before any deletion.
        std::optional<std::set<std::int64_t>> leafRows;
        for (const Deletion& deletion : deletions) {
            SCOPED_TRACE(deletion.what);
            testing_support::writeFile(busy.db, unused);
            {
                Database d(busy.db);
                d.execScript(deletion.script);
            }
            const QByteArray lived = testing_support::readFile(busy.db);
            {
                const Pages pages(busy.db);
                ASSERT_EQ(pages.size, pageSize);
                for (const int page : pages.freePages())
                    ASSERT_EQ(pages.bytes.mid(pages.start(page), pages.size),
                              QByteArray(pages.size, '\0'))
                        << "the engine zeroes the page " << page << " it freed";
            }
            const Company::Rows before = busy.everyRow();
            for (const Damage& damage : damages) {
                SCOPED_TRACE(damage.what);
                Company company;
                testing_support::writeFile(company.db, lived);
                Pages pages(company.db);
                damage.apply(company, pages);
                testing_support::writeFile(company.db, pages.bytes);
                const auto outcome = company.run(MaintenanceCommand::Repair);
                const QStringList log = company.log();
                if (!outcome.ok || log.size() != 1) {
                    ADD_FAILURE() << "the repair failed: " << outcome.description.toStdString();
                    continue;
                }
                const QString row = log.front();
                if (pages.bytes == lived) {
                    EXPECT_TRUE(row.startsWith("RP DorviLavoro.mdb ESEGUITO, copia di sicurezza "))
                        << row.toStdString();
                    EXPECT_EQ(testing_support::readFile(company.db), lived);
                    continue;
                }
                EXPECT_TRUE(usable(company.db));
                const Company::Rows after = company.everyRow();
                expectEveryRowKeptOrNamed(before, after, row, pages.bytes);
                for (const auto& [table, rows] : before) {
                    SCOPED_TRACE(table.toStdString());
                    const auto found = after.find(table);
                    if (found == after.end()) {
                        ADD_FAILURE() << "the table is not in the new file";
                        continue;
                    }
                    // No row but those kept as they were, none new.
                    std::set<std::int64_t> lost;
                    std::size_t changed = 0;
                    for (const auto& [id, values] : rows) {
                        const auto kept = found->second.find(id);
                        if (kept == found->second.end())
                            lost.insert(id);
                        else if (kept->second != values)
                            ++changed;
                    }
                    EXPECT_EQ(changed, 0u);
                    EXPECT_EQ(found->second.size() + lost.size(), rows.size()) << "rows added";
                    if (!damage.oreDipLeaf || table != "OreDip") {
                        EXPECT_EQ(lost.size(), 0u) << "of " << rows.size() << " rows";
                        continue;
                    }
                    // The rows it lacks are those of the lost leaf, each named.
                    EXPECT_FALSE(lost.empty());
                    if (!leafRows) leafRows = lost;
                    EXPECT_EQ(lost, *leafRows);
                    const auto named = namedStretches(row, table);
                    const auto unnamed = std::count_if(lost.begin(), lost.end(), [&](auto id) {
                        return std::none_of(named.begin(), named.end(), [&](const auto& s) {
                            return s.first <= id && id <= s.second;
                        });
                    });
                    EXPECT_EQ(unnamed, 0) << "rows lost and not named: " << row.toStdString();
                }
            }
        }
    }
}

// A company file of every page size the format allows is read under its own
// page size whether its header lost its page size or its first page lost
// everything past the header: a repair keeps every row of every table, of
// short rows and of rows long enough for overflow pages alike.
TEST(MaintenanceRepair, AFileOfEveryPageSizeKeepsEveryRowWhenItsHeaderOrFirstPageIsLost) {
    struct Damage {
        const char* what;
        std::function<void(Pages&)> apply;
    };
    const Damage damages[] = {
        {"the header's page size changed to no page size (0x0300)",
         [](Pages& p) { p.put16(16, 0x0300); }},
        {"page 1 zeroed past its header",
         [](Pages& p) { p.bytes.replace(100, p.size - 100, QByteArray(p.size - 100, '\0')); }},
    };
    for (int pageSize = 512; pageSize <= 65536; pageSize *= 2)
        for (const bool longRows : {false, true}) {
            SCOPED_TRACE(testing::Message() << pageSize << (longRows ? ", 1 row in 50 long" : ""));
            // One schedule and a price list, every 50th row long enough for
            // overflow pages at every size but the largest, and no orders.
            Company made;
            {
                Database d(made.db);
                data::Transaction tx(d);
                d.exec("DELETE FROM Ordini");
                d.exec("INSERT INTO Orari (CodOr, Descrizione, ArrStr) VALUES (1, 'Normale', 5)");
                auto& price =
                    d.cached("INSERT INTO Listino (Codice, Descrizione, Prezzo) VALUES (?, ?, ?)");
                for (int i = 1; i <= 3000; ++i) {
                    const QString text = QString("Prodotto %1 ").arg(i, 4, 10, QChar('0'));
                    price.bindText(1, QString("L%1").arg(i));
                    price.bindText(2, longRows && i % 50 == 0 ? text.repeated(200) : text);
                    price.bindDouble(3, i / 4.0).run();
                }
                tx.commit();
                d.execScript(QString("PRAGMA page_size=%1; VACUUM;").arg(pageSize));
            }
            const QByteArray sound = testing_support::readFile(made.db);
            const Company::Rows before = made.everyRow();
            for (const Damage& damage : damages) {
                SCOPED_TRACE(damage.what);
                Company company;
                testing_support::writeFile(company.db, sound);
                Pages pages(company.db);
                ASSERT_EQ(pages.size, pageSize);
                damage.apply(pages);
                testing_support::writeFile(company.db, pages.bytes);
                const auto outcome = company.run(MaintenanceCommand::Repair);
                const QStringList log = company.log();
                if (!outcome.ok || log.size() != 1) {
                    ADD_FAILURE() << "the repair failed: " << outcome.description.toStdString();
                    continue;
                }
                EXPECT_TRUE(usable(company.db));
                EXPECT_EQ(Pages(company.db).size, pageSize);
                const Company::Rows after = company.everyRow();
                expectEveryRowKeptOrNamed(before, after, log.front(), pages.bytes);
                for (const auto& [table, rows] : before) {
                    SCOPED_TRACE(table.toStdString());
                    const auto found = after.find(table);
                    const std::size_t kept =
                        found == after.end()
                            ? 0
                            : std::size_t(std::count_if(rows.begin(), rows.end(), [&](auto& r) {
                                  const auto k = found->second.find(r.first);
                                  return k != found->second.end() && k->second == r.second;
                              }));
                    const std::size_t present = found == after.end() ? 0 : found->second.size();
                    EXPECT_EQ(kept, rows.size()) << log.front().toStdString();
                    EXPECT_EQ(present, kept) << "rows added";
                }
            }
        }
}

// An older file whose table lacks columns of the program's, beside which a
// user added a column of their own, a value on every row: a column whose
// definition may be a missing one of the program's under a damaged name
// (the opening refuses the file) gives that column its values, named with
// the name they were stored under; one whose name shares nothing with it,
// and one the opening takes for the user's, stays the user's, named, its
// values in no column of the program's. Each file repaired as it is, and
// once the program has tried to open it: what opens is brought up by the
// upgrade and then left as it is.
TEST(MaintenanceRepair, AValueTakenUnderAnotherNameIsNamedWithIt) {
    const char* olderOrdini =
        "ALTER TABLE Ordini DROP COLUMN Reparto; ALTER TABLE Ordini DROP COLUMN Data; ";
    const char* employees =
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40) "
        "INSERT INTO Dipendenti (NumOrdine, Cognome, Banca, ContoCorrente) SELECT i, "
        "'Cognome ' || i, 'B' || i, 'C' || i FROM n; "
        "ALTER TABLE Dipendenti DROP COLUMN ContoCorrente; ";
    const char* hours =
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40) "
        "INSERT INTO OreLavoro (Dipend, Data, Anno, Ordine, Progressivo, Ora1, Min1, Ora2, Min2) "
        "SELECT i, '2026-03-04', 2026, i, 0, '8', '30', '1', '15' FROM n; "
        "ALTER TABLE OreLavoro DROP COLUMN Min4; ALTER TABLE OreLavoro DROP COLUMN Ora4; ";
    struct Case {
        const char* table;
        std::string script;  // the older file; its user's columns hold value on every row
        QStringList named;   // the log row's parts, the file repaired as it is
        bool opens = false;  // the opening takes the column for the user's
    };
    const QString value = "2031-07-15";
    const auto ordini = [&](const char* definition, const char* name) {
        return std::string(olderOrdini) + "ALTER TABLE Ordini ADD COLUMN " + definition +
               "; UPDATE Ordini SET " + name + " = '2031-07-15';";
    };
    const auto dataFrom = [](const char* name) {
        return QStringList{
            "definizione Ordini ripristinata",
            QString("Ordini colonna Data da verificare, valori della colonna %1").arg(name),
            "Ordini colonna Reparto ripristinata"};
    };
    const Case cases[] = {
        {"Ordini", ordini("Dati DATE", "Dati"), dataFrom("Dati")},
        {"Ordini", ordini("Dta DATE", "Dta"), dataFrom("Dta")},
        {"Ordini", ordini("DataConsegna DATE", "DataConsegna"), dataFrom("DataConsegna")},
        {"Ordini", ordini("Nota DATE", "Nota"), dataFrom("Nota")},
        {"Ordini",
         ordini("Rep TEXT(3) COLLATE NOCASE", "Rep"),
         {"definizione Ordini ripristinata", "Ordini colonna Data ripristinata",
          "Ordini colonna Rep non prevista, valori nella copia di sicurezza",
          "Ordini colonna Reparto ripristinata"}},
        {"Ordini",
         "ALTER TABLE Ordini DROP COLUMN Reparto; ALTER TABLE Ordini ADD COLUMN Repart TEXT(3) "
         "COLLATE NOCASE; UPDATE Ordini SET Repart = '2031-07-15';",
         {"definizione Ordini ripristinata",
          "Ordini colonna Reparto da verificare, valori della colonna Repart"}},
        {"Dipendenti",
         std::string(employees) +
             "ALTER TABLE Dipendenti ADD COLUMN Conto TEXT(12); UPDATE Dipendenti SET Conto = "
             "'2031-07-15';",
         {"definizione Dipendenti ripristinata",
          "Dipendenti colonna ContoCorrente da verificare, valori della colonna Conto"}},
        {"OreLavoro",
         std::string(hours) +
             "ALTER TABLE OreLavoro ADD COLUMN Ora5 TEXT DEFAULT '0'; ALTER TABLE OreLavoro ADD "
             "COLUMN Min5 TEXT DEFAULT '0'; UPDATE OreLavoro SET Ora5 = '2031-07-15', Min5 = "
             "'2031-07-15';",
         {"definizione OreLavoro ripristinata",
          "OreLavoro colonna Ora4 da verificare, valori della colonna Ora5",
          "OreLavoro colonna Min4 da verificare, valori della colonna Min5"}},
        // Data missing before Reparto, which stands: the column is written as
        // the upgrade appends Data alone. Damaged, and nothing settles where
        // its values or Reparto's go.
        {"Ordini",
         "ALTER TABLE Ordini DROP COLUMN Data; ALTER TABLE Ordini ADD COLUMN \"Dta\" DATE; "
         "UPDATE Ordini SET Dta = '2031-07-15';",
         {"definizione Ordini ripristinata",
          "Ordini colonna Data da verificare, valori nella copia di sicurezza",
          "Ordini colonna Reparto da verificare, valori nella copia di sicurezza"}},
        {"Ordini",
         ordini("DataX DATETIME", "DataX"),
         {"Ordini colonna Data ripristinata", "Ordini colonna Reparto ripristinata",
          "Ordini colonna DataX non prevista, valori nella copia di sicurezza"},
         true},
    };
    Database reference(fs::path(":memory:"), Database::Open::Create, data::Sharing::Scratch);
    reference.execScript(data::schemaText("DorviLavoro"));
    for (const Case& c : cases)
        for (const bool openFirst : {true, false}) {
            SCOPED_TRACE(c.script + (openFirst ? ", opened first" : ", repaired first"));
            Company company;
            int rows = 0;
            {
                Database d(company.db);
                d.execScript(QString::fromStdString(c.script) + " PRAGMA user_version = 0;");
                rows = d.scalar(QString("SELECT count(*) FROM %1").arg(c.table)).toInt();
            }
            EXPECT_GT(rows, 0);
            bool opened = false;
            if (openFirst) {
                try {
                    Database d(company.db);
                    data::upgradeFromSchema(d, "DorviLavoro");
                    opened = true;
                } catch (const data::DbError&) {
                }
                EXPECT_EQ(opened, c.opens);
            }
            const QByteArray before = testing_support::readFile(company.db);
            const auto outcome = company.run(MaintenanceCommand::Repair);
            // Each row of cases goes on whatever an earlier one found.
            if (!outcome.ok || company.log().size() != 1) {
                ADD_FAILURE() << outcome.description.toStdString();
                continue;
            }
            const QString row = company.log().front();
            if (opened) {
                EXPECT_TRUE(row.startsWith("RP DorviLavoro.mdb ESEGUITO, copia di sicurezza "))
                    << row.toStdString();
                EXPECT_EQ(testing_support::readFile(company.db), before);
                continue;
            }
            // What the run names, part by part, whatever their order.
            EXPECT_FALSE(row.contains("nessuna riga persa")) << row.toStdString();
            const QRegularExpression parts(
                R"(^RP DorviLavoro\.mdb ESEGUITO, parti illeggibili saltate: (\d+) \((.*)\), )"
                "copia di sicurezza ");
            const QRegularExpressionMatch m = parts.match(row);
            if (!m.hasMatch()) {
                ADD_FAILURE() << row.toStdString();
                continue;
            }
            QStringList named = m.captured(2).split("; ");
            named.sort();
            QStringList expected = c.named;
            expected.sort();
            EXPECT_EQ(named, expected) << row.toStdString();
            EXPECT_EQ(m.captured(1).toInt(), expected.size());
            // Every row kept, and the user's value in no column of the
            // program's but where the run names the column it went into.
            Database d(company.db);
            EXPECT_EQ(d.scalar(QString("SELECT count(*) FROM %1").arg(c.table)).toInt(), rows);
            for (const QString& column : reference.columnNames(c.table)) {
                const int holding =
                    d.scalar(
                         QString("SELECT count(*) FROM %1 WHERE \"%2\" = ?1").arg(c.table, column),
                         {value})
                        .toInt();
                const QString into = QString("%1 colonna %2 da verificare, valori della colonna ")
                                         .arg(c.table, column);
                if (row.contains(into))
                    EXPECT_EQ(holding, rows) << column.toStdString();
                else
                    EXPECT_EQ(holding, 0) << column.toStdString();
            }
        }
}

// Every one-byte change of the definition texts of OreDip, Listino and
// Movimenti, each repaired on a small company whose rows tell every column
// apart: none ends in plain success, and every value stays in its column
// unless the repair names its table. Each place of each text is given one
// byte of an alphabet of bytes that change how a definition reads, in turn.
TEST(MaintenanceRepair, NoOneByteChangeOfADefinitionIsPlainSuccessOrMovesAValue) {
    TempArea area;
    const fs::path file = area.makeDatabase("DorviLavoro", area.company());
    const char* tables[] = {"OreDip", "Listino", "Movimenti"};
    {
        Database d(file);
        d.execScript(
            "INSERT INTO OreDip VALUES (1, '2026-03-04', 1, 'a1', 'b1', 'c1', 'd1', 'e1', 'f1', "
            "'g1', 'h1', 'i1', 'j1', 'causale 1'), (2, '2026-03-05', 2, 'a2', 'b2', 'c2', 'd2', "
            "'e2', 'f2', 'g2', 'h2', 'i2', 'j2', 'causale 2');"
            "INSERT INTO Listino VALUES ('L1', 'Prodotto 1', 2.5), ('L2', 'Prodotto 2', 3.75);"
            "INSERT INTO Movimenti VALUES (1, 7, 2, '2026-03-04', 3, 26, 5, 6, 8, 9, 1, "
            "'2026-03-06', 11, 'R1', 'D1'), (2, 17, 12, '2026-03-05', 13, 27, 15, 16, 18, 19, 0, "
            "'2026-03-07', 21, 'R2', 'D2');");
    }
    // Every row of the three tables, by table, as its values with their
    // storage classes.
    const auto rows = [&] {
        std::map<QString, QStringList> out;
        Database d(file);
        for (const char* table : tables) {
            auto read = d.prepare(QString("SELECT rowid, * FROM %1 ORDER BY rowid").arg(table));
            while (read.step()) {
                QString text;
                for (int c = 0; c < read.columnCount(); ++c)
                    text += (read.isNull(c)   ? QString("NULL")
                             : read.isText(c) ? "'" + read.columnText(c) + "'"
                                              : read.columnText(c)) +
                            ",";
                out[table] << text;
            }
        }
        return out;
    };
    const auto before = rows();
    const QByteArray original = testing_support::readFile(file);
    const char alphabet[] = {' ', ',', '(', ')', '"', '\'', '-', 'x', '0', '\n', '\xff'};
    int changes = 0, faults = 0;
    const auto fault = [&](const std::string& what) {
        if (++faults <= 10) ADD_FAILURE() << what;
    };
    for (const data::ProgramTable& table : data::programTables("DorviLavoro")) {
        if (std::find(std::begin(tables), std::end(tables), table.name) == std::end(tables))
            continue;
        const qsizetype at = original.indexOf(table.sqlBytes);
        ASSERT_GT(at, 0) << table.name.toStdString();
        for (qsizetype i = 0; i < table.sqlBytes.size(); ++i) {
            QByteArray damaged = original;
            char byte = alphabet[i % std::size(alphabet)];
            if (byte == damaged[at + i]) byte = alphabet[(i + 1) % std::size(alphabet)];
            damaged[at + i] = byte;
            testing_support::writeFile(file, damaged);
            ++changes;
            const std::string what = table.name.toStdString() + " byte " + std::to_string(i) +
                                     " turned into " + std::to_string(int(uchar(byte)));
            std::vector<data::SkippedRows> skipped;
            try {
                skipped =
                    data::repair(file, area.company() / "copia.Mdb", area.company() / "copia.tmp");
            } catch (const data::DbError& e) {
                fault(what + ": " + e.description().toStdString());
                continue;
            }
            for (const std::string& name : testing_support::folderEntries(area.company()))
                if (name.starts_with("copia")) fs::remove(area.company() / name);
            if (skipped.empty()) {
                fault(what + ": plain success");
                continue;
            }
            const auto after = rows();
            for (const char* t : tables) {
                if (after.at(t) == before.at(t)) continue;
                const bool named = std::any_of(skipped.begin(), skipped.end(), [&](const auto& s) {
                    return s.table == t && s.kind != data::SkippedRows::Kind::Definition;
                });
                if (!named) fault(what + ": " + t + " changed unnamed");
            }
        }
    }
    EXPECT_EQ(faults, 0) << "of " << changes << " changes";
}

// The new file of a repair killed part-way goes, with its journal and
// companion; while another workstation repairs the file, its new file stays.
TEST(MaintenanceRepair, LeftoversOfAKilledRepairGoOnlyWhileNoRepairRuns) {
    Company c;
    const fs::path folder = c.area.company();
    auto leaveBehind = [&] {
        for (const char* name :
             {"DorviLavoro.new", "DorviLavoro.new-journal", "DorviLavoro.new-lock"})
            testing_support::writeFile(folder / name, "meta' riparazione");
    };
    leaveBehind();
    {
        auto repairing = std::make_shared<std::unique_ptr<Database>>();
        const fs::path file = c.db;
        testing_support::OtherProcess other(
            [=] {
                try {
                    *repairing = std::make_unique<Database>(file, Database::Open::ExistingOnly,
                                                            data::Sharing::Exclusive);
                    return true;
                } catch (const data::DbError&) {
                    return false;
                }
            },
            [=] { repairing->reset(); });
        ASSERT_TRUE(other.holds());
        data::removeRepairLeftovers(c.db);
        EXPECT_TRUE(fs::exists(folder / "DorviLavoro.new"));
        EXPECT_TRUE(fs::exists(folder / "DorviLavoro.new-journal"));
    }
    data::removeRepairLeftovers(c.db);
    EXPECT_EQ(testing_support::folderEntries(folder), std::set<std::string>{"DorviLavoro.mdb"});
}

namespace {

// Damage done to a company of small pages, and the states it is done in.
const auto rootZeroed = [](const char* tree) {
    return [tree](SmallPagesCompany& c, Pages& p) {
        const int root = c.root(tree);
        ASSERT_GT(root, 1);
        p.bytes.replace(p.start(root), p.size, QByteArray(p.size, '\0'));
    };
};
const auto schemaLeavesAndRootZeroed = [](QList<QByteArray> texts, const char* tree) {
    return [texts, zeroRoot = rootZeroed(tree)](SmallPagesCompany& c, Pages& p) {
        zeroRoot(c, p);
        if (!testing::Test::HasFatalFailure()) p.zeroSchemaLeaves(texts);
    };
};
// The header's free list gone: its first trunk page and its count.
const auto freeListLost = [](SmallPagesCompany&, Pages& p) {
    p.bytes.replace(32, 8, QByteArray(8, '\0'));
};
const auto both = [](auto first, auto second) {
    return [first, second](SmallPagesCompany& c, Pages& p) {
        first(c, p);
        if (!testing::Test::HasFatalFailure()) second(c, p);
    };
};
// Rows added to a table as the company's own are, numbered from first to
// last: movements, time cards, daily hours and work hours (some of them
// open work).
const auto rowsAdded = [](const QString& table, int first, int last) {
    static const std::map<QString, QString> added{
        {"Movimenti",
         "(Progr, Dipendente, Data, Causale, Anno, Ordine, Progressivo, Ora, Minuti, RepOrd, "
         "RepDip) SELECT v, v % 40, '2026-03-04', 0, 26, 1, 0, 8, v % 60, printf('M%05d', v), "
         "'D'"},
        {"Cartellino", "(Data, Dipend, Reparto, OraE1) SELECT '2026-03-04', v % 40, 'C' || v, 8"},
        {"OreDip",
         "(Dipend, Data, Tipo, Ora1, Min1) SELECT v, date('2025-01-01', '+' || v || ' days'), "
         "1, '8', CAST(v AS TEXT)"},
        {"Dipendenti", "(NumOrdine, Cognome, Nome) SELECT v, 'Cognome' || v, 'N'"},
        {"OreLavoro",
         "(Dipend, Data, Anno, Ordine, Progressivo, Ora1, Min1) SELECT v % 40, "
         "date('2025-01-01', '+' || v || ' days'), 2026, v, 0, CASE WHEN v % 7 = 0 THEN 'N ' "
         "ELSE '8' END, '50'"}};
    return "WITH RECURSIVE n(v) AS (SELECT " + QString::number(first) +
           " UNION ALL SELECT v + 1 FROM n WHERE v < " + QString::number(last) + ") INSERT INTO " +
           table + " " + added.at(table) + " FROM n;";
};
// A table's definition deleted from the schema, its root and every page
// of it standing.
const auto definitionDeleted = [](const char* table) {
    return [table](SmallPagesCompany& c, Pages& p) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(c.db.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_exec(db, "PRAGMA writable_schema=ON", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_prepare_v2(db, "DELETE FROM sqlite_master WHERE name = ?1", -1, &st,
                                    nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_bind_text(st, 1, table, -1, SQLITE_STATIC);
            rc = sqlite3_step(st) == SQLITE_DONE && sqlite3_changes(db) == 1 ? SQLITE_OK
                                                                             : SQLITE_ERROR;
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK);
        p = Pages(c.db);
    };
};
// A table's definition and its root lost: its schema row deleted and its
// root page zeroed.
const auto definitionAndRootLost = [](const char* table) {
    return [table](SmallPagesCompany& c, Pages& p) {
        const int root = c.root(table);
        ASSERT_GT(root, 1);
        definitionDeleted(table)(c, p);
        if (!testing::Test::HasFatalFailure())
            p.bytes.replace(p.start(root), p.size, QByteArray(p.size, '\0'));
    };
};
// An index's pages as they were when its table held fewer rows (a lost
// write): the table, holding `had` rows, filled to `held`, the bytes of
// the index's root alone, or of every page of it, kept, then the table
// filled to `rows`. Rows only added, every page of the index then is a
// page of it still.
struct Stale {
    QByteArray bytes;
    std::vector<int> pages;
};
const auto filledAfter = [](std::shared_ptr<Stale> s, QString table, QString index, int had,
                            int held, int rows, bool rootAlone) {
    return [=](SmallPagesCompany& c) {
        if (held > had) {
            Database d(c.db);
            d.execScript(rowsAdded(table, had + 1, held));
        }
        const Pages p(c.db);
        s->bytes = p.bytes;
        s->pages.clear();
        if (rootAlone)
            s->pages.push_back(c.root(index));
        else
            p.pagesOf(c.root(index), s->pages);
        Database d(c.db);
        d.execScript(rowsAdded(table, held + 1, rows));
    };
};
const auto putBackStale = [](std::shared_ptr<Stale> s, QString index) {
    return [s, index](SmallPagesCompany& c, Pages& p) {
        std::vector<int> now;
        p.pagesOf(c.root(index), now);
        int put = 0;
        for (const int page : s->pages) {
            ASSERT_NE(std::find(now.begin(), now.end(), page), now.end())
                << "page " << page << " is no longer " << index.toStdString() << "'s";
            if (p.bytes.mid(p.start(page), p.size) != s->bytes.mid(p.start(page), p.size)) {
                p.bytes.replace(p.start(page), p.size, s->bytes.mid(p.start(page), p.size));
                ++put;
            }
        }
        ASSERT_GT(put, 0) << "no page of " << index.toStdString() << " changed";
    };
};

// Cartellino added by an upgrade, with its rows and its index, to a
// compacted file that lacked it, then Movimenti's first rows deleted and
// an empty table of the user's made on a page they freed, its definition
// too long to share a leaf of the schema with the index's. A table of
// the user's made before the upgrade (on Cartellino's leaf of the schema)
// or after it (on the index's), its definition of a length the engine is
// tried with, leaves the index's definition on a leaf apart.
const auto addedByAnUpgrade = [](SmallPagesCompany& c) {
    Database d(c.db);
    d.execScript(
        "CREATE TEMP TABLE Old_ AS SELECT * FROM Cartellino; DROP TABLE Cartellino; VACUUM;");
    const int pageSize = d.scalar("PRAGMA page_size").toInt();
    QStringList definitions;
    {
        Database reference(fs::path(":memory:"), Database::Open::Create, data::Sharing::Scratch);
        reference.execScript(data::schemaText("DorviLavoro"));
        auto texts = reference.prepare(
            "SELECT sql FROM sqlite_master WHERE tbl_name = 'Cartellino' ORDER BY "
            "type = 'index'",
            false);
        while (texts.step()) definitions << texts.columnText(0);
    }
    ASSERT_EQ(definitions.size(), 2);
    // A table of the user's whose definition is that many characters longer.
    const auto tableOf = [](const char* name, int longer) {
        return QString("CREATE TABLE %1 (a TEXT DEFAULT '%2'); ").arg(name, QString(longer, '-'));
    };
    // The place in key order of the schema's leaf that holds each
    // definition of those names.
    const auto leavesOf = [&d](const QStringList& names) {
        std::vector<int> cells;
        auto st = d.prepare(
            "SELECT ncell FROM dbstat WHERE name = 'sqlite_schema' AND pagetype = 'leaf' "
            "ORDER BY path",
            false);
        while (st.step()) cells.push_back(st.columnInt(0));
        std::vector<int> leaves;
        for (const QString& name : names) {
            int before = d.scalar(
                              "SELECT count(*) FROM sqlite_schema WHERE rowid < "
                              "(SELECT rowid FROM sqlite_schema WHERE name = ?)",
                              {name})
                             .toInt();
            int leaf = 0;
            while (leaf + 1 < int(cells.size()) && before >= cells[leaf]) before -= cells[leaf++];
            leaves.push_back(leaf);
        }
        return leaves;
    };
    const QString last = tableOf("ZE", pageSize - 136);
    const QString cards = definitions[0] +
                          "; INSERT INTO Cartellino SELECT * FROM temp.Old_; DROP TABLE "
                          "temp.Old_; " +
                          definitions[1] + "; ";
    for (const bool before : {false, true})
        for (int longer = 0; longer < pageSize - 136; longer += 4) {
            const char* name = before ? "ZP" : "ZQ";
            const QString made = tableOf(name, longer);
            d.execScript("SAVEPOINT trial; " + (before ? made + cards : cards + made) + last);
            const auto leaves = leavesOf({"Cartellino", "Cartellino_Dipend", name, "ZE"});
            d.execScript("ROLLBACK TO trial; RELEASE trial;");
            if (leaves[1] != leaves[0] && leaves[3] != leaves[1] &&
                leaves[2] == leaves[before ? 0 : 1]) {
                d.execScript((before ? made + cards : cards + made) +
                             "DELETE FROM Movimenti WHERE rowid <= 1000; " + last);
                return;
            }
        }
    FAIL() << "no length leaves the index's definition on a leaf apart";
};

}  // namespace

// A table whose root page or schema row was lost keeps the rows its own
// indexes list, and those alone: a tree of the same records none of whose
// rows they list (an archive of the user's, rows deleted from the table) is
// not its own, a tree whose rows they list is, whatever other table its
// records fit, and an index whose root went with its definition costs no
// row. In files of 1 KiB pages and of 4 KiB ones; a file the program made,
// its tables' and indexes' trees and definitions in the program's order, or
// one a compaction rebuilt, every index's past every table's.
TEST(MaintenanceRepair, ALostTableKeepsTheRowsItsOwnIndexesList) {
    struct Case {
        std::string what;
        std::string script;  // run in the company before its rows are taken
        // Made in the company after the script.
        std::function<void(SmallPagesCompany&)> made = {};
        std::function<void(SmallPagesCompany&, Pages&)> damage;
        QStringList whole;       // tables that keep every row as it was, and no other row
        QStringList unsaid;      // what the log row must not say
        bool noIdNamed = false;  // no row id of any table is named
        // Tables none of whose row ids is named.
        QStringList noIdNamedOf = {};
        // Row ids deleted from Movimenti: none back, none named.
        std::function<bool(std::int64_t)> deleted = {};
        // Deleted rows an index left stale still lists may be back, each
        // named to check, and named lost.
        bool deletedBackToCheck = false;
        // The rows whose index entries the damage changed are named to check.
        bool touchedToCheck = false;
        QString touchedIn = "Movimenti";  // the table those rows are of
        QString namedByPage = {};  // a table of the user's lost with the schema, named by its tree
        QStringList lost = {};     // tables of the user's lost with the schema
        // A table none of whose tree's pages is named as a lost table of the
        // user's.
        QString noPageNamed = {};
        QByteArray schemaLeft = {};  // a definition the damaged schema still holds
        // The file laid out as the program makes it, not as SmallPagesCompany's
        // compaction left it.
        bool asTheProgramMakesIt = false;
        int movements = 3000;  // the movements the company holds
    };
    const auto between = [](std::int64_t first, std::int64_t last) {
        return std::function<bool(std::int64_t)>(
            [first, last](std::int64_t id) { return first <= id && id <= last; });
    };
    // Lays the company's file out anew as the program makes one, under its
    // page size: the program's tables and indexes at once, in the program's
    // order, then the rows under their own ids. (A VACUUM puts every index
    // past every table.)
    const auto layOutAsTheProgramMakesIt = [](SmallPagesCompany& c, int pageSize) {
        fs::path old = c.db;
        old += ".old";
        fs::rename(c.db, old);
        int stamp = 0;
        {
            Database d(old);
            stamp = d.scalar("PRAGMA user_version").toInt();
        }
        Database d(c.db, Database::Open::Create, data::Sharing::Scratch);
        d.execScript(QString("PRAGMA page_size=%1; ").arg(pageSize) +
                     data::schemaText("DorviLavoro") +
                     QString("\n; PRAGMA user_version=%1;").arg(stamp));
        d.attach(old, "old");
        data::Transaction tx(d);
        for (const data::ProgramTable& t : data::programTables("DorviLavoro")) {
            if (t.name == "_ViewBase") continue;
            const QString columns = d.columnNames(t.name).join(", ");
            d.execScript(QString("INSERT INTO main.%1 (rowid, %2) SELECT rowid, %2 FROM old.%1;")
                             .arg(t.name, columns));
        }
        tx.commit();
        d.detach("old");
        fs::remove(old);
    };
    std::vector<Case> cases;
    const char* columns =
        "Progr, Dipendente, Terminale, Data, Causale, Anno, Ordine, Progressivo, Ora, Minuti, "
        "Flag, DataComp, OrdComp, RepOrd, RepDip";
    // Each index of the program's with its root page and its definition
    // lost, in a file the program made: between the tables' roots, beside
    // their definitions. The tables' pages hold every row: none is lost or
    // to check.
    for (const char* index :
         {"Dipendenti_Cognome", "Causali_Descrizione", "Movimenti_Calcolo", "Movimenti_Data",
          "Movimenti_Giornale", "Movimenti_Ordine", "OreLavoro_Data", "OreLavoro_Ordine",
          "OreLavoro_Aperti", "OreDip_Data", "Cartellino_Dipend"})
        cases.push_back(Case{.what = std::string("the root and the schema's leaf of ") + index,
                             .damage = schemaLeavesAndRootZeroed(
                                 {QByteArray("CREATE INDEX ") + index + " ON"}, index),
                             .whole = {"*"},
                             .unsaid = {"righe perse", "ricreata vuota", "da verificare"},
                             .noIdNamed = true,
                             .asTheProgramMakesIt = true});
    // An archive of the user's of purged movements, beside the movements
    // left, its definition lost with Movimenti's and Movimenti's root: the
    // archive's rows are none of Movimenti's, whose indexes list the live rows
    // alone; the archive is named by its page. Its rows under new ids (those
    // of movements purged earlier without an archive), or under their own.
    cases.push_back(Case{
        .what = "an archive of purged movements under new row ids",
        .script = "DELETE FROM Movimenti WHERE rowid <= 600; CREATE TABLE MovArch AS SELECT * FROM "
                  "Movimenti WHERE rowid BETWEEN 601 AND 1200; DELETE FROM Movimenti WHERE rowid "
                  "BETWEEN 601 AND 1200;",
        .damage = schemaLeavesAndRootZeroed({"CREATE TABLE Movimenti", "CREATE TABLE MovArch"},
                                            "Movimenti"),
        .whole = {"Movimenti"},
        .namedByPage = "MovArch",
        .lost = {"MovArch"}});
    cases.push_back(
        Case{.what = "an archive of purged movements under their own row ids",
             .script = std::string("CREATE TABLE MovArch AS SELECT * FROM Movimenti WHERE 0; "
                                   "INSERT INTO MovArch (rowid, ") +
                       columns +
                       ") SELECT rowid, * FROM Movimenti WHERE rowid <= 600; "
                       "DELETE FROM Movimenti WHERE rowid <= 600;",
             .damage = schemaLeavesAndRootZeroed({"CREATE TABLE Movimenti", "CREATE TABLE MovArch"},
                                                 "Movimenti"),
             .whole = {"Movimenti"},
             .namedByPage = "MovArch",
             .lost = {"MovArch"}});
    // Movements deleted leaving their records on free pages, the free list
    // then lost: the pages no tree reaches hold rows Movimenti's indexes do
    // not list.
    cases.push_back(
        Case{.what = "movements deleted, the free list lost",
             .script = "PRAGMA secure_delete=OFF; DELETE FROM Movimenti WHERE rowid <= 600;",
             .damage = both(rootZeroed("Movimenti"), freeListLost),
             .whole = {"Movimenti"},
             .unsaid = {"Movimenti righe perse"},
             .deleted = between(1, 600)});
    // Deleted in the middle, their root lost too: nothing tells the freed
    // leaves from rows entered again after the indexes' last write; they are
    // back, named to check.
    cases.push_back(Case{
        .what = "movements deleted in the middle, the free list and Movimenti's definition lost",
        .script = "PRAGMA secure_delete=OFF; DELETE FROM Movimenti WHERE rowid BETWEEN 1201 AND "
                  "1800;",
        .damage =
            both(schemaLeavesAndRootZeroed({"CREATE TABLE Movimenti"}, "Movimenti"), freeListLost),
        .whole = {"Movimenti"},
        .unsaid = {"Movimenti righe perse"},
        .deleted = between(1201, 1800),
        .deletedBackToCheck = true});
    // Three in four movements of a stretch deleted, the engine leaving them on
    // the pages it freed beside old copies of the live rows the deletion
    // moved, the free list and Movimenti's definition lost, its root
    // standing: the live rows stand on the tree Movimenti takes back, and a
    // freed leaf is none of its own; no deleted row is back.
    cases.push_back(Case{
        .what = "three in four movements of a stretch deleted, the free list and Movimenti's "
                "definition lost",
        .script = "PRAGMA secure_delete=OFF; DELETE FROM Movimenti WHERE rowid BETWEEN 1201 AND "
                  "1800 AND rowid % 4 <> 0;",
        .damage = both(
            [](SmallPagesCompany&, Pages& p) { p.zeroSchemaLeaves({"CREATE TABLE Movimenti"}); },
            freeListLost),
        .whole = {"Movimenti"},
        .unsaid = {"Movimenti righe perse"},
        .deleted = [](std::int64_t id) { return 1201 <= id && id <= 1800 && id % 4 != 0; }});
    // Movimenti's schema row gone, the schema still naming its indexes, and
    // its key index, the first asked, damaged: the leaf in its middle zeroed,
    // or pointed at a leaf of Movimenti (a page Movimenti's tree reaches too
    // once it is taken back). The index next asked tells Movimenti's tree,
    // and the damaged one says what it still lists: every movement is kept.
    const auto rowGoneKeyIndexDamaged = [](bool toATableLeaf) {
        return [toATableLeaf](SmallPagesCompany& c, Pages& p) {
            const int index = c.root("sqlite_autoindex_Movimenti_1");
            ASSERT_TRUE(p.interior(index));
            const int tableLeaf = p.middleLeaf(c.root("Movimenti"));
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(c.db.c_str(), &db), SQLITE_OK);
            const int rc = sqlite3_exec(db,
                                        "PRAGMA writable_schema=ON; DELETE FROM sqlite_master "
                                        "WHERE name = 'Movimenti'",
                                        nullptr, nullptr, nullptr);
            sqlite3_close(db);
            ASSERT_EQ(rc, SQLITE_OK);
            p = Pages(c.db);
            int parent = index;
            while (p.interior(p.child(parent, p.cells(parent) / 2)))
                parent = p.child(parent, p.cells(parent) / 2);
            const int at = p.cells(parent) / 2;
            if (toATableLeaf)
                p.put32(p.cell(parent, at), tableLeaf);
            else
                p.bytes.replace(p.start(p.child(parent, at)), p.size, QByteArray(p.size, '\0'));
        };
    };
    for (const bool toATableLeaf : {false, true})
        cases.push_back(Case{.what = toATableLeaf
                                         ? "Movimenti's schema row, its key index led to its leaf"
                                         : "Movimenti's schema row, a leaf of its key index",
                             .damage = rowGoneKeyIndexDamaged(toATableLeaf),
                             .whole = {"Movimenti"},
                             .unsaid = {"righe perse", "ricreata vuota", "da verificare"},
                             .noIdNamed = true});
    // Dipendenti's definition and root lost in a file the program made; the
    // employees' records fit Cartellino whole (a surname and a name where
    // Cartellino's numbers would be, every other value a number or empty),
    // and Dipendenti_Cognome lists them: every one is Dipendenti's, none a
    // table of the user's.
    cases.push_back(
        Case{.what = "Dipendenti's root and definition, its records fitting Cartellino",
             .damage = schemaLeavesAndRootZeroed({"CREATE TABLE Dipendenti"}, "Dipendenti"),
             .whole = {"Dipendenti"},
             .unsaid = {"Dipendenti righe perse"},
             .noPageNamed = "Dipendenti",
             .asTheProgramMakesIt = true});
    // A table an upgrade added past the file's rows, its index's definition
    // left, and an empty table of the user's made after it on a page a
    // delete freed: the index lists the table's own tree.
    cases.push_back(
        Case{.what = "Cartellino added by an upgrade, an empty table of the user's after it",
             .made = addedByAnUpgrade,
             .damage =
                 [](SmallPagesCompany&, Pages& p) {
                     p.zeroSchemaLeaves({"CREATE TABLE Cartellino", "CREATE TABLE ZE"});
                 },
             .whole = {"Cartellino"},
             .lost = {"ZP", "ZE"},
             .schemaLeft = "CREATE INDEX Cartellino_Dipend ON"});
    // A few movements copied under their own row ids into small tables of
    // the user's, whose definitions went with Movimenti's and its root: each
    // copy is a tree Movimenti's indexes list, but Movimenti's own tree of
    // those ids holds more of the rows they list. Movimenti keeps its own
    // tree; the copies are the user's tables lost with the schema.
    {
        std::string copies;
        QList<QByteArray> zeroed{"CREATE TABLE Movimenti"};
        QStringList lost;
        for (int k = 0; k < 3; ++k) {
            const std::string name = "MovCopia" + std::to_string(k);
            copies += "CREATE TABLE " + name + " AS SELECT * FROM Movimenti WHERE 0; INSERT INTO " +
                      name + " (rowid, " + columns + ") SELECT rowid, * FROM Movimenti WHERE " +
                      "rowid BETWEEN " + std::to_string(4 * k + 1) + " AND " +
                      std::to_string(4 * k + 4) + "; ";
            zeroed << QByteArray("CREATE TABLE ") + name.c_str();
            lost << QString::fromStdString(name);
        }
        cases.push_back(Case{.what = "a few movements copied under their own row ids",
                             .script = copies,
                             .damage = schemaLeavesAndRootZeroed(zeroed, "Movimenti"),
                             .whole = {"Movimenti"},
                             .namedByPage = "MovCopia0",
                             .lost = lost});
    }
    // The holidays copied under their own row ids into a table of the
    // user's with two columns more, of Listino's shape, its definition lost
    // with Calendario's and Listino's: Calendario's index lists the copy, so
    // Listino, which has no index, does not take it.
    const std::string holidaysCopied =
        "CREATE TABLE MieFerie (Data, Nota TEXT, Ore REAL); INSERT INTO MieFerie (rowid, Data, "
        "Nota, Ore) SELECT rowid, Data, 'nota ' || rowid, rowid / 4.0 FROM Calendario; ";
    const QList<QByteArray> holidaysLost{"CREATE TABLE Listino", "CREATE TABLE Calendario",
                                         "CREATE TABLE MieFerie"};
    // Listino's root gone too, the copy holding ids its rows left.
    cases.push_back(Case{.what = "the holidays copied, of Listino's shape, Listino's root gone",
                         .script = "DELETE FROM Listino WHERE rowid <= 300; " + holidaysCopied,
                         .damage = schemaLeavesAndRootZeroed(holidaysLost, "Listino"),
                         .whole = {"Calendario"},
                         .namedByPage = "MieFerie",
                         .lost = {"MieFerie"},
                         .asTheProgramMakesIt = true});
    // Listino made again after the copy, holding fewer rows than it: the
    // records alone place Listino's tree, and the copy is not Listino's,
    // though more of its records fit it.
    const std::string listino = [] {
        Database reference(fs::path(":memory:"), Database::Open::Create, data::Sharing::Scratch);
        reference.execScript(data::schemaText("DorviLavoro"));
        return reference.scalar("SELECT sql FROM sqlite_master WHERE name = 'Listino'")
            .toString()
            .toStdString();
    }();
    cases.push_back(Case{
        .what = "the holidays copied, of Listino's shape, Listino made again after it",
        .script = "CREATE TEMP TABLE Old_ AS SELECT rowid AS r, Codice, Descrizione, Prezzo FROM "
                  "Listino WHERE rowid <= 200; DROP TABLE Listino; " +
                  holidaysCopied + listino +
                  "; INSERT INTO Listino (rowid, Codice, Descrizione, Prezzo) SELECT r, Codice, "
                  "Descrizione, Prezzo FROM temp.Old_; DROP TABLE temp.Old_;",
        .damage = [holidaysLost](SmallPagesCompany&,
                                 Pages& p) { p.zeroSchemaLeaves(holidaysLost); },
        .whole = {"Listino", "Calendario"},
        .namedByPage = "MieFerie",
        .lost = {"MieFerie"},
        .asTheProgramMakesIt = true});
    // Dipendenti's and Cartellino's roots gone: each leaf of employees,
    // whose records fit Cartellino whole too, is Dipendenti's, whose indexes
    // list its rows, not Cartellino's, whose index lists none of them.
    cases.push_back(Case{.what = "Dipendenti's and Cartellino's roots",
                         .damage = both(rootZeroed("Dipendenti"), rootZeroed("Cartellino")),
                         .whole = {"Dipendenti", "Cartellino"}});
    // A table's own index confirms its rows; alone it never drops, moves or
    // empties one. Movimenti's root and definition lost, its key index
    // damaged yet whole and in order: the entries of a leaf list the next
    // row id, as many as a leaf of the table holds. Every movement stays, the rows the index now
    // disagrees on named to check.
    const auto movementsLost = schemaLeavesAndRootZeroed({"CREATE TABLE Movimenti"}, "Movimenti");
    for (const std::string where : {"first", "middle", "last"})
        cases.push_back(
            Case{.what = "entries of the " + where +
                         " leaf of Movimenti's key index listing the next row id",
                 .damage = both(movementsLost,
                                [where](SmallPagesCompany& c, Pages& p) {
                                    std::vector<int> all, full;
                                    p.leaves(c.root("sqlite_autoindex_Movimenti_1"), all);
                                    for (const int leaf : all)
                                        if (p.cells(leaf) >= 45) full.push_back(leaf);
                                    ASSERT_GT(full.size(), 2u);
                                    const int leaf = where == "first"    ? full.front()
                                                     : where == "middle" ? full[full.size() / 2]
                                                                         : full.back();
                                    // As many as a leaf of the table holds at most.
                                    p.shiftRowids(leaf, 1, std::min(p.cells(leaf) - 3, 150));
                                }),
                 .whole = {"Movimenti"},
                 .unsaid = {"righe perse"},
                 .touchedToCheck = true});
    // Leaves of Movimenti's indexes as an earlier state of the file held them
    // (writes lost), each index still whole and in order: the file's bytes
    // and the indexes' leaves in that state.
    struct Earlier {
        QByteArray bytes;
        std::set<int> leaves;
    };
    const QStringList keyIndex{"sqlite_autoindex_Movimenti_1"};
    const QStringList everyIndex{"sqlite_autoindex_Movimenti_1", "Movimenti_Calcolo",
                                 "Movimenti_Data", "Movimenti_Giornale", "Movimenti_Ordine"};
    const auto leavesOf = [](SmallPagesCompany& c, const Pages& p, const QStringList& indexes) {
        std::set<int> out;
        for (const QString& index : indexes) {
            std::vector<int> all;
            p.leaves(c.root(index), all);
            out.insert(all.begin(), all.end());
        }
        return out;
    };
    const auto keptEarlier = [leavesOf](SmallPagesCompany& c, Earlier& e,
                                        const QStringList& indexes) {
        Pages p(c.db);
        e = {p.bytes, leavesOf(c, p, indexes)};
    };
    const auto putBack = [leavesOf](std::shared_ptr<Earlier> e, QStringList indexes) {
        return [e, indexes, leavesOf](SmallPagesCompany& c, Pages& p) {
            int put = 0;
            for (const int leaf : leavesOf(c, p, indexes))
                if (e->leaves.count(leaf) &&
                    p.bytes.mid(p.start(leaf), p.size) != e->bytes.mid(p.start(leaf), p.size)) {
                    p.bytes.replace(p.start(leaf), p.size, e->bytes.mid(p.start(leaf), p.size));
                    ++put;
                }
            ASSERT_GT(put, 0) << "no leaf of the indexes changed";
        };
    };
    // Thirty movements deleted and entered again under their ids, or added:
    // the leaves of the key index, or of every index of the table, from
    // before they were entered omit them. They share leaves of the table
    // with movements the indexes list, and are kept, named to check.
    for (const bool every : {false, true}) {
        const QStringList stale = every ? everyIndex : keyIndex;
        const std::string which = every ? "every index's leaves" : "the key index's leaves";
        auto again = std::make_shared<Earlier>();
        cases.push_back(Case{
            .what = which + " from before thirty movements were entered again",
            .made =
                [again, keptEarlier, columns, stale](SmallPagesCompany& c) {
                    Database d(c.db);
                    d.execScript(QString("CREATE TEMP TABLE Again_ AS SELECT rowid AS r, %1 FROM "
                                         "Movimenti WHERE rowid BETWEEN 1500 AND 1529; DELETE "
                                         "FROM Movimenti WHERE rowid BETWEEN 1500 AND 1529;")
                                     .arg(columns));
                    keptEarlier(c, *again, stale);
                    d.execScript(QString("INSERT INTO Movimenti (rowid, %1) SELECT r, %1 FROM "
                                         "temp.Again_;")
                                     .arg(columns));
                },
            .damage = both(movementsLost,
                           [put = putBack(again, stale)](SmallPagesCompany& c, Pages& p) {
                               put(c, p);
                               for (std::int64_t id = 1500; id <= 1529; ++id) p.touched.insert(id);
                           }),
            .whole = {"Movimenti"},
            .unsaid = {"righe perse"},
            .touchedToCheck = true});
        // Thirty movements added after the leaves were kept: past the last
        // id a stale index lists it is silent, and the rows are kept as they
        // stand (named to check only where every index is silent).
        auto added = std::make_shared<Earlier>();
        cases.push_back(
            Case{.what = which + " from before thirty movements were added",
                 .made =
                     [added, keptEarlier, columns, stale](SmallPagesCompany& c) {
                         keptEarlier(c, *added, stale);
                         Database d(c.db);
                         d.execScript(QString("INSERT INTO Movimenti (%1) SELECT %1 FROM Movimenti "
                                              "WHERE rowid BETWEEN 2971 AND 3000;")
                                          .arg(columns)
                                          .replace("SELECT Progr,", "SELECT Progr + 30,"));
                     },
                 .damage = both(movementsLost,
                                [put = putBack(added, stale)](SmallPagesCompany& c, Pages& p) {
                                    put(c, p);
                                    for (std::int64_t id = 3001; id <= 3030; ++id)
                                        p.touched.insert(id);
                                }),
                 .whole = {"Movimenti"},
                 .unsaid = {"righe perse"},
                 .touchedToCheck = false});
    }
    // The index's leaves from before 348 movements were deleted, their
    // records left on freed pages, the free list lost: the deleted rows the
    // stale leaves list may come back, named to check; no live one is lost.
    // Of 3,000 movements, or of 20,000 (those deleted in their middle), where
    // the deletion rebalances the table's tree and freed leaves hold old
    // copies of rows now standing elsewhere; in the file SmallPagesCompany
    // makes, or as the program makes it.
    for (const int movements : {3000, 20000})
        for (const bool asMade : {false, true}) {
            auto earlier = std::make_shared<Earlier>();
            const int first = movements == 3000 ? 1201 : 10001, last = first + 347;
            cases.push_back(Case{
                .what = "leaves of Movimenti's key index from before 348 movements were deleted" +
                        std::string(movements == 3000 ? "" : ", 20,000 movements") +
                        (asMade ? ", the file as the program makes it" : ""),
                .made =
                    [earlier, keptEarlier, keyIndex, first, last](SmallPagesCompany& c) {
                        keptEarlier(c, *earlier, keyIndex);
                        Database d(c.db);
                        d.execScript(QString("PRAGMA secure_delete=OFF; DELETE FROM Movimenti "
                                             "WHERE rowid BETWEEN %1 AND %2;")
                                         .arg(first)
                                         .arg(last));
                    },
                .damage = both(both(movementsLost, putBack(earlier, keyIndex)), freeListLost),
                .whole = {"Movimenti"},
                .deleted = between(first, last),
                .deletedBackToCheck = true,
                .asTheProgramMakesIt = asMade,
                .movements = movements});
        }
    // Movimenti's definition lost, and its key index, the first asked, as it
    // was when Movimenti held a part of its rows: its root alone (in the
    // file SmallPagesCompany makes, or as the program makes it), or every
    // page of it. The stale index reads whole and in order, but lists only
    // the rows it held then; the table's pages hold them all. Every movement
    // is kept, those past the stale index's reach perhaps named to check.
    for (const bool asMade : {false, true}) {
        auto stale = std::make_shared<Stale>();
        cases.push_back(Case{
            .what = std::string("Movimenti's definition, its key index's root from when it held "
                                "a third of the movements") +
                    (asMade ? ", the file as the program makes it" : ""),
            .made = filledAfter(stale, "Movimenti", "sqlite_autoindex_Movimenti_1", 6667, 6667,
                                20000, true),
            .damage = both(definitionDeleted("Movimenti"),
                           putBackStale(stale, "sqlite_autoindex_Movimenti_1")),
            .whole = {"Movimenti"},
            .unsaid = {"Movimenti ricreata vuota", "righe perse"},
            .asTheProgramMakesIt = asMade,
            .movements = 6667});
    }
    for (const int held : {4000, 6667, 9000}) {
        auto stale = std::make_shared<Stale>();
        cases.push_back(
            Case{.what = "Movimenti's definition, every page of its key index from when it held " +
                         std::to_string(held) + " of the 20,000 movements",
                 .made = filledAfter(stale, "Movimenti", "sqlite_autoindex_Movimenti_1", held, held,
                                     20000, false),
                 .damage = both(definitionDeleted("Movimenti"),
                                putBackStale(stale, "sqlite_autoindex_Movimenti_1")),
                 .whole = {"Movimenti"},
                 .unsaid = {"Movimenti ricreata vuota", "righe perse"},
                 .movements = held});
    }
    // The same on tables of the program's whose rows fill trees of several
    // levels: each one's index of the fewest keys, the first asked, as it was
    // when the table held a third of its 20,000 rows.
    for (const auto& [table, index, had] : std::vector<std::tuple<const char*, const char*, int>>{
             {"Cartellino", "Cartellino_Dipend", 800}, {"OreDip", "OreDip_Data", 1000}}) {
        auto stale = std::make_shared<Stale>();
        cases.push_back(Case{.what = std::string(table) + "'s definition, every page of " + index +
                                     " from when it held a third of the rows",
                             .made = filledAfter(stale, table, index, had, 6667, 20000, false),
                             .damage = both(definitionDeleted(table), putBackStale(stale, index)),
                             .whole = {table},
                             .unsaid = {QString(table) + " ricreata vuota", "righe perse"},
                             .movements = 20000});
    }
    // Half the entries of a full leaf of a lost table's index taken out, the
    // page left valid and in order: the index reads whole, lacking rows the
    // table's pages hold. None goes out; each row whose entry went is named
    // to check. The last half or the first of a leaf of Movimenti's key
    // index; a leaf of OreLavoro_Data (OreLavoro filled so that it spans many
    // leaves); a leaf of Movimenti_Data, the key index's root zeroed too.
    // Each in the file as the program makes it, and as SmallPagesCompany's
    // compaction leaves it.
    const auto halfALeafDropped = [](const char* index, bool lastHalf) {
        return [index, lastHalf](SmallPagesCompany& c, Pages& p) {
            std::vector<int> all, full;
            p.leaves(c.root(index), all);
            int most = 0;
            for (const int leaf : all) most = std::max(most, p.cells(leaf));
            for (const int leaf : all)
                if (p.cells(leaf) * 4 >= most * 3) full.push_back(leaf);
            ASSERT_GT(full.size(), 2u) << index;
            const int leaf = full[full.size() / 2];
            const int n = p.cells(leaf);
            p.dropEntries(leaf, lastHalf ? n / 2 : 0, lastHalf ? n - n / 2 : n / 2);
        };
    };
    const auto orelavoroLost = schemaLeavesAndRootZeroed({"CREATE TABLE OreLavoro"}, "OreLavoro");
    for (const auto& [what, script, damage, table] :
         std::vector<std::tuple<std::string, QString,
                                std::function<void(SmallPagesCompany&, Pages&)>, QString>>{
             {"the last half of a leaf of Movimenti's key index",
              {},
              both(movementsLost, halfALeafDropped("sqlite_autoindex_Movimenti_1", true)),
              "Movimenti"},
             {"the first half of a leaf of Movimenti's key index",
              {},
              both(movementsLost, halfALeafDropped("sqlite_autoindex_Movimenti_1", false)),
              "Movimenti"},
             {"the last half of a leaf of OreLavoro_Data", rowsAdded("OreLavoro", 1001, 8000),
              both(orelavoroLost, halfALeafDropped("OreLavoro_Data", true)), "OreLavoro"},
             {"the last half of a leaf of Movimenti_Data, the key index's root zeroed",
              {},
              both(both(movementsLost, rootZeroed("sqlite_autoindex_Movimenti_1")),
                   halfALeafDropped("Movimenti_Data", true)),
              "Movimenti"}})
        for (const bool asMade : {true, false})
            cases.push_back(Case{.what = table.toStdString() + "'s root and definition, " + what +
                                         (asMade ? ", the file as the program makes it" : ""),
                                 .script = script.toStdString(),
                                 .damage = damage,
                                 .whole = {table},
                                 .unsaid = {"righe perse"},
                                 .touchedToCheck = true,
                                 .touchedIn = table,
                                 .asTheProgramMakesIt = asMade,
                                 .movements = 20000});
    // A copy of the user's of the movements, its definition and root left:
    // its rows stay its own whatever Movimenti's index lists, none of them
    // goes into Movimenti, and no row id of either is named lost.
    const std::string copied = "CREATE TABLE MovCopia AS SELECT * FROM Movimenti";
    const std::string changed = " SET Ora = 99, RepOrd = 'ZZ' WHERE rowid % 3 = 0; ";
    for (const auto& [what, script] : std::vector<std::pair<std::string, std::string>>{
             {"a copy of the movements, a third of it changed",
              copied + "; UPDATE MovCopia" + changed},
             {"a copy of the movements with their row ids first, a third of it changed",
              "CREATE TABLE MovCopia AS SELECT rowid AS id, * FROM Movimenti; UPDATE MovCopia" +
                  changed},
             {"a copy of the movements, a third of the movements changed after it",
              copied + "; UPDATE Movimenti" + changed},
             {"an untouched copy of the movements", copied + ";"},
             {"a copy of half the movements, a third of it changed",
              copied + " WHERE rowid % 2 = 0; UPDATE MovCopia" + changed}})
        cases.push_back(Case{.what = what,
                             .script = script,
                             .damage = movementsLost,
                             .whole = {"Movimenti", "MovCopia"},
                             .noIdNamedOf = {"Movimenti", "MovCopia"},
                             .schemaLeft = "CREATE TABLE MovCopia"});
    // An archive of the user's of movements under their own row ids, those
    // of a pattern purged from Movimenti (the engine wiping them), the
    // definitions of both and Movimenti's root lost: Movimenti's index is
    // asked of every row, whatever pattern the ids purged make (every
    // twentieth or tenth row of the archive is one kept).
    for (const auto& [what, last, purged] :
         std::vector<std::tuple<std::string, int, std::function<bool(std::int64_t)>>>{
             {"the even movements of an archive purged", 1280,
              [](std::int64_t id) { return id <= 1280 && id % 2 == 0; }},
             {"nine in ten movements of an archive purged", 640,
              [](std::int64_t id) { return id <= 640 && id % 10 != 1; }}})
        cases.push_back(Case{
            .what = what,
            .script = std::string("CREATE TABLE MovArch AS SELECT * FROM Movimenti WHERE 0; "
                                  "INSERT INTO MovArch (rowid, ") +
                      columns +
                      ") SELECT rowid, * FROM Movimenti WHERE rowid <= " + std::to_string(last) +
                      "; PRAGMA secure_delete=ON; DELETE FROM Movimenti WHERE rowid <= " +
                      std::to_string(last) +
                      (last == 1280 ? " AND rowid % 2 = 0;" : " AND rowid % 10 <> 1;"),
            .damage = schemaLeavesAndRootZeroed({"CREATE TABLE Movimenti", "CREATE TABLE MovArch"},
                                                "Movimenti"),
            .whole = {"Movimenti"},
            .deleted = purged,
            .namedByPage = "MovArch",
            .lost = {"MovArch"}});
    // Orari's key index lost with its root and the schema's leaf that names
    // it: an index whose root is zeroed says nothing, and Orari keeps its
    // tree.
    for (const bool asMade : {true, false})
        for (const int schedules : {1, 5})
            cases.push_back(Case{
                .what = "Orari's key index lost, " + std::to_string(schedules) + " schedules" +
                        (asMade ? ", the file as the program makes it" : ", after a VACUUM"),
                .script = "WITH RECURSIVE n(v) AS (SELECT 1 UNION ALL SELECT v + 1 FROM n "
                          "WHERE v < " +
                          std::to_string(schedules) +
                          ") INSERT INTO Orari (CodOr, Descrizione, Pausa) SELECT v, 'Orario ' || "
                          "v, v % 3 FROM n;",
                .damage = schemaLeavesAndRootZeroed({"sqlite_autoindex_Orari_1"},
                                                    "sqlite_autoindex_Orari_1"),
                .whole = {"*"},
                .unsaid = {"Orari ricreata vuota", "righe perse"},
                .noPageNamed = "Orari",
                .asTheProgramMakesIt = asMade});
    // Cartellino's definition and its index's root lost: every row kept,
    // and nothing named lost.
    for (const bool asMade : {false, true})
        cases.push_back(
            Case{.what = std::string("Cartellino's definition and its index's root") +
                         (asMade ? ", the file as the program makes it" : ""),
                 .damage = both([](SmallPagesCompany&,
                                   Pages& p) { p.zeroSchemaLeaves({"CREATE TABLE Cartellino"}); },
                                rootZeroed("Cartellino_Dipend")),
                 .whole = {"Cartellino"},
                 .unsaid = {"Cartellino righe perse"},
                 .asTheProgramMakesIt = asMade});
    // Movements of a stretch deleted but one in every few, in a company
    // large enough that the deletion rebalances the table's tree, the engine
    // leaving the records on the pages it freed: a freed leaf holds deleted
    // rows beside old copies of live ones that now stand on other leaves. A
    // leaf of Movimenti whose every row has such a copy zeroed, and the free
    // list lost (the header's pointer to it, or its trunk page): the freed
    // leaves hold the last copies of that leaf's rows, which Movimenti's
    // indexes list, and every one is kept; no deleted row is back or named.
    const auto rowsOf = [](const Pages& p, int leaf) {
        std::map<std::int64_t, QByteArray> rows;
        for (int i = 0; i < p.cells(leaf); ++i) {
            qsizetype at = p.cell(leaf, i);
            const std::int64_t size = p.varint(at);
            const std::int64_t rowid = p.varint(at);
            rows[rowid] = p.bytes.mid(at, size);
        }
        return rows;
    };
    const std::function<void(SmallPagesCompany&, Pages&)> copiedLeafZeroed =
        [rowsOf](SmallPagesCompany& c, Pages& p) {
            std::map<std::int64_t, QByteArray> freed;
            for (const int page : p.freePages())
                if (p.type(page) == 0x0d) freed.merge(rowsOf(p, page));
            std::vector<int> live;
            p.leaves(c.root("Movimenti"), live);
            for (const int leaf : live) {
                const auto rows = rowsOf(p, leaf);
                if (!rows.empty() && std::all_of(rows.begin(), rows.end(), [&](const auto& r) {
                        const auto copy = freed.find(r.first);
                        return copy != freed.end() && copy->second == r.second;
                    })) {
                    p.bytes.replace(p.start(leaf), p.size, QByteArray(p.size, '\0'));
                    return;
                }
            }
            FAIL() << "no leaf of Movimenti whose every row stands on a freed leaf";
        };
    const std::function<void(SmallPagesCompany&, Pages&)> freeListTrunkZeroed =
        [](SmallPagesCompany&, Pages& p) {
            const int trunk = p.get32(32);
            ASSERT_GT(trunk, 1);
            p.bytes.replace(p.start(trunk), p.size, QByteArray(p.size, '\0'));
        };
    for (const int kept : {8, 5, 4})
        for (const bool trunk : {false, true}) {
            const std::string every = std::to_string(kept);
            cases.push_back(Case{
                .what = "movements 2001-6000 deleted but one in " + every +
                        ", a leaf of rows the freed leaves copy zeroed, " +
                        (trunk ? "the free list's trunk zeroed" : "the free list lost"),
                .script = "PRAGMA secure_delete=OFF; DELETE FROM Movimenti WHERE rowid BETWEEN "
                          "2001 AND 6000 AND rowid % " +
                          every + " <> 0;",
                .damage =
                    both(copiedLeafZeroed,
                         trunk ? freeListTrunkZeroed
                               : std::function<void(SmallPagesCompany&, Pages&)>(freeListLost)),
                .whole = {"Movimenti"},
                .deleted =
                    [kept](std::int64_t id) { return 2001 <= id && id <= 6000 && id % kept != 0; },
                .movements = 20000});
        }
    // A copy of the user's of a table of one page, a third of the copy
    // changed, the definitions of both lost and the table's root (its only
    // page) zeroed: the copy's rows are not silently the table's. Each row
    // the table keeps holds its own values or is named to check, and each
    // one it lost is named.
    for (const auto& [name, rows] : std::vector<std::pair<const char*, std::string>>{
             {"Causali",
              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40) "
              "INSERT INTO Causali SELECT i, 'C' || i, 'I' || i FROM n; "},
             {"Orari",
              "WITH RECURSIVE n(v) AS (SELECT 1 UNION ALL SELECT v + 1 FROM n WHERE v < 9) "
              "INSERT INTO Orari (CodOr, Descrizione, Pausa) SELECT v, 'Orario ' || v, v % 3 "
              "FROM n; "}}) {
        const char* table = name;
        const std::string copy = std::string(table) + "Copia";
        cases.push_back(Case{
            .what = "a copy of the user's of " + std::string(table) + ", a third of it changed",
            .script = rows + "CREATE TABLE " + copy + " AS SELECT * FROM " + table + "; UPDATE " +
                      copy + " SET Descrizione = 'ZZ' WHERE rowid % 3 = 0;",
            .damage = both(
                [table](SmallPagesCompany& c, Pages& p) {
                    ASSERT_FALSE(p.interior(c.root(table))) << table << " fills one page";
                },
                schemaLeavesAndRootZeroed({QByteArray("CREATE TABLE ") + table + " (",
                                           QByteArray("CREATE TABLE ") + copy.c_str()},
                                          table)),
            .lost = {QString::fromStdString(copy)}});
    }
    // A copy of the user's of the movements in a company of 20,000, whole
    // or of the middle ones (under new row ids or their own), its definition
    // and root left, Movimenti's lost: every row of both is kept, and no id
    // of either is named lost.
    for (const auto& [what, script] : std::vector<std::pair<std::string, std::string>>{
             {"an untouched copy of 20,000 movements", copied + ";"},
             {"a copy of movements 8001-16000 of 20,000",
              copied + " WHERE rowid BETWEEN 8001 AND 16000;"},
             {"a copy of movements 8001-16000 of 20,000 under their own row ids",
              copied + " WHERE 0; INSERT INTO MovCopia (rowid, " + columns +
                  ") SELECT rowid, * FROM Movimenti WHERE rowid BETWEEN 8001 AND 16000;"}})
        cases.push_back(Case{.what = what,
                             .script = script,
                             .damage = movementsLost,
                             .whole = {"Movimenti", "MovCopia"},
                             .noIdNamedOf = {"Movimenti", "MovCopia"},
                             .schemaLeft = "CREATE TABLE MovCopia",
                             .movements = 20000});
    // A copy of the user's of the schedules, its definition and root left,
    // Orari's definition lost, or its root (its only page) too: the copy
    // keeps every row, Orari every row its page still holds, and no id of
    // the copy is named lost, nor one of Orari it keeps.
    for (const bool rootLost : {false, true}) {
        const QList<QByteArray> definition{"CREATE TABLE Orari ("};
        cases.push_back(Case{
            .what = std::string("an untouched copy of the schedules, Orari's definition") +
                    (rootLost ? " and root lost" : " lost"),
            .script = "WITH RECURSIVE n(v) AS (SELECT 1 UNION ALL SELECT v + 1 FROM n WHERE v < "
                      "5) INSERT INTO Orari (CodOr, Descrizione, Pausa) SELECT v, 'Orario ' || v, "
                      "v % 3 FROM n; CREATE TABLE OrariCopia AS SELECT * FROM Orari;",
            .damage = rootLost ? std::function<void(SmallPagesCompany&, Pages&)>(
                                     schemaLeavesAndRootZeroed(definition, "Orari"))
                               : [definition](SmallPagesCompany&,
                                              Pages& p) { p.zeroSchemaLeaves(definition); },
            .whole = rootLost ? QStringList{"OrariCopia"} : QStringList{"Orari", "OrariCopia"},
            .noIdNamedOf =
                rootLost ? QStringList{"OrariCopia"} : QStringList{"Orari", "OrariCopia"},
            .schemaLeft = "CREATE TABLE OrariCopia"});
    }
    // Movements of a hundred a day, sixty entries of Movimenti_Data given
    // another date (the index still in key order): the first ones the day
    // before the first, the last ones the day after the last, or the last
    // ones of a day in the middle the next day. Movimenti's root and
    // definition lost: the rows the index now disputes are kept, named to
    // check.
    for (const std::string where : {"first", "middle", "last"})
        cases.push_back(Case{
            .what = "sixty entries of Movimenti_Data, the " + where + " ones, given another date",
            .script = "UPDATE Movimenti SET Data = date('2026-01-01', '+' || ((rowid - 1) / 100) "
                      "|| ' days');",
            .damage = both(
                movementsLost,
                [where](SmallPagesCompany& c, Pages& p) {
                    // Every entry of the index in key order: where its date starts
                    // and the row it lists.
                    std::vector<std::pair<qsizetype, std::int64_t>> entries;
                    const std::function<void(int)> walk = [&](int page) {
                        for (int i = 0; i <= p.cells(page); ++i) {
                            if (p.interior(page)) walk(p.child(page, i));
                            if (i == p.cells(page)) break;
                            qsizetype at = p.cell(page, i) + (p.interior(page) ? 4 : 0);
                            p.varint(at);
                            const auto values = p.record(at);
                            entries.emplace_back(values[0].second,
                                                 p.integerAt(values[1].first, values[1].second));
                        }
                    };
                    walk(c.root("Movimenti_Data"));
                    ASSERT_GT(entries.size(), 1000u);
                    const auto dateAt = [&](std::size_t k) {
                        return QDate::fromString(
                            QString::fromLatin1(p.bytes.mid(entries[k].first, 10)), Qt::ISODate);
                    };
                    std::size_t from = 0;
                    QDate date = dateAt(0).addDays(-1);
                    if (where == "last") {
                        from = entries.size() - 60;
                        date = dateAt(entries.size() - 1).addDays(1);
                    } else if (where == "middle") {
                        std::size_t next = entries.size() / 2;
                        while (dateAt(next) == dateAt(next - 1)) ++next;
                        from = next - 60;
                        date = dateAt(next);
                    }
                    ASSERT_TRUE(date.isValid());
                    for (std::size_t k = from; k < from + 60; ++k) {
                        p.bytes.replace(entries[k].first, 10,
                                        date.toString(Qt::ISODate).toLatin1());
                        p.touched.insert(entries[k].second);
                    }
                }),
            .whole = {"Movimenti"},
            .unsaid = {"righe perse"},
            .touchedToCheck = true});
    // The movements past the 1,000th deleted, every page of Movimenti's key
    // index kept as it then was; then the table emptied and its movements
    // entered again on the pages that freed (some pages of the index now
    // leaves of Movimenti, others pages of its other indexes). The index's
    // pages put back as they were, Movimenti's root and definition lost: the
    // stale index lists none of the rows past the 1,000th, and where its
    // pages now lie below Movimenti's tree it says nothing. Every row is kept
    // or, where lost, named by its id or with its table, and the table is not
    // made empty.
    {
        auto earlier = std::make_shared<Earlier>();
        cases.push_back(Case{
            .what = "every page of Movimenti's key index from when it held 1,000 rows, every "
                    "movement entered again",
            .made =
                [earlier, columns](SmallPagesCompany& c) {
                    Database d(c.db);
                    d.execScript(QString("CREATE TEMP TABLE Later_ AS SELECT rowid AS r, %1 FROM "
                                         "Movimenti; DELETE FROM Movimenti WHERE rowid > 1000;")
                                     .arg(columns));
                    Pages p(c.db);
                    std::vector<int> all;
                    p.pagesOf(c.root("sqlite_autoindex_Movimenti_1"), all);
                    *earlier = {p.bytes, std::set<int>(all.begin(), all.end())};
                    d.execScript(QString("DELETE FROM Movimenti; INSERT INTO Movimenti (rowid, %1) "
                                         "SELECT r, %1 FROM temp.Later_; DROP TABLE temp.Later_;")
                                     .arg(columns));
                },
            .damage = both(
                [earlier](SmallPagesCompany& c, Pages& p) {
                    std::vector<int> table;
                    p.leaves(c.root("Movimenti"), table);
                    ASSERT_TRUE(std::any_of(table.begin(), table.end(), [&](int page) {
                        return earlier->leaves.count(page);
                    })) << "a page of the stale index is a leaf of Movimenti now";
                    for (const int page : earlier->leaves)
                        p.bytes.replace(p.start(page), p.size,
                                        earlier->bytes.mid(p.start(page), p.size));
                },
                movementsLost),
            .unsaid = {"Movimenti ricreata vuota"}});
    }
    const QString lostWithSchema =
        "definizione di una tabella persa con una pagina dello schema, righe nella copia di "
        "sicurezza a pagina %1";
    for (const Case& c : cases)
        for (const bool largePages : {false, true}) {
            SCOPED_TRACE(c.what + (largePages ? ", pages of 4 KiB" : ", pages of 1 KiB"));
            SmallPagesCompany company(c.movements);
            const bool layout = c.asTheProgramMakesIt;
            if (layout) layOutAsTheProgramMakesIt(company, largePages ? 4096 : 1024);
            {
                Database d(company.db);
                d.execScript(QString::fromStdString(
                    (largePages && !layout ? "PRAGMA page_size=4096; VACUUM; " : "") + c.script));
            }
            if (c.made) c.made(company);
            if (testing::Test::HasFatalFailure()) return;
            const SmallPagesCompany::Rows before = company.everyRow();
            QStringList whole = c.whole;
            if (whole == QStringList{"*"}) {
                whole.clear();
                for (const auto& [table, rows] : before) whole << table;
            }
            QByteArray damaged;
            std::set<std::int64_t> touched;
            int namedRoot = 0;
            std::set<int> ownPages;
            {
                Pages pages(company.db);
                if (!c.namedByPage.isEmpty()) namedRoot = company.root(c.namedByPage);
                if (!c.noPageNamed.isEmpty()) {
                    std::vector<int> all;
                    pages.pagesOf(company.root(c.noPageNamed), all);
                    ownPages.insert(all.begin(), all.end());
                }
                c.damage(company, pages);
                if (testing::Test::HasFatalFailure()) return;
                if (!c.schemaLeft.isEmpty()) {
                    std::vector<int> schema;
                    pages.leaves(1, schema);
                    ASSERT_TRUE(std::any_of(schema.begin(), schema.end(),
                                            [&](int page) {
                                                return pages.bytes
                                                    .mid(pages.start(page), pages.size)
                                                    .contains(c.schemaLeft);
                                            }))
                        << "the schema still holds " << c.schemaLeft.constData();
                }
                damaged = pages.bytes;
                touched = pages.touched;
            }
            testing_support::writeFile(company.db, damaged);
            ASSERT_FALSE(usable(company.db)) << "the damage must show";

            QString row;
            ASSERT_NO_FATAL_FAILURE(repairAndReadItsRow(company, row));
            EXPECT_FALSE(fs::exists(company.area.company() / "DorviLavoro.new"));
            // The safety copy keeps the damaged file's bytes.
            int copies = 0;
            for (const std::string& name : testing_support::folderEntries(company.area.company()))
                if (name.starts_with("Dorvilavoro")) {
                    ++copies;
                    EXPECT_EQ(testing_support::readFile(company.area.company() / name), damaged);
                }
            EXPECT_EQ(copies, 1);

            for (const QString& unsaid : c.unsaid)
                EXPECT_FALSE(row.contains(unsaid)) << row.toStdString();
            if (c.noIdNamed) {
                for (const auto& [table, rows] : before)
                    EXPECT_TRUE(namedStretches(row, table).empty())
                        << table.toStdString() << ": " << row.toStdString();
            }
            for (const QString& table : c.noIdNamedOf)
                EXPECT_TRUE(namedStretches(row, table).empty())
                    << table.toStdString() << ": " << row.toStdString();
            if (!c.namedByPage.isEmpty()) {
                EXPECT_TRUE(row.contains(
                    QRegularExpression("(?:\\(|; )" + lostWithSchema.arg(namedRoot) + "(?:;|\\))")))
                    << c.namedByPage.toStdString() << " at page " << namedRoot << ": "
                    << row.toStdString();
            }
            for (auto m = QRegularExpression(lostWithSchema.arg("(\\d+)")).globalMatch(row);
                 m.hasNext();) {
                const int page = m.next().captured(1).toInt();
                EXPECT_FALSE(ownPages.count(page))
                    << "page " << page << " of " << c.noPageNamed.toStdString() << ": "
                    << row.toStdString();
            }
            // Rows deleted are neither back nor named.
            if (c.deleted && !c.deletedBackToCheck) {
                for (const auto& [first, last] : namedStretches(row, "Movimenti"))
                    for (std::int64_t id = first; id <= std::min<std::int64_t>(last, 1 << 20); ++id)
                        if (c.deleted(id)) {
                            ADD_FAILURE() << "a deleted row named: " << row.toStdString();
                            break;
                        }
            }
            // The rows the damage made the index disagree on are named to check.
            const auto movementsToCheck = namedToCheck(row, "Movimenti");
            const auto toCheckThere = [&](std::int64_t id) {
                return std::any_of(movementsToCheck.begin(), movementsToCheck.end(),
                                   [&](const auto& s) { return s.first <= id && id <= s.second; });
            };
            if (c.touchedToCheck) {
                EXPECT_FALSE(touched.empty());
                const auto touchedToCheck = namedToCheck(row, c.touchedIn);
                const auto unnamed =
                    std::count_if(touched.begin(), touched.end(),
                                  [&](std::int64_t id) { return !within(touchedToCheck, id); });
                EXPECT_EQ(unnamed, 0) << "rows not named to check: " << row.toStdString();
            }

            const SmallPagesCompany::Rows after = company.everyRow();
            expectEveryRowKeptOrNamed(before, after, row, damaged);
            for (const auto& [table, rows] : before) {
                SCOPED_TRACE(table.toStdString());
                const auto found = after.find(table);
                if (c.lost.contains(table)) {
                    EXPECT_EQ(found, after.end());
                    continue;
                }
                ASSERT_NE(found, after.end());
                // No row that the file did not hold under its id (but a
                // deleted row a stale index lists, back and named); a row
                // named to check may hold what the damage made of it. Every
                // row not brought over is named: by its row id, or its table
                // as lost whole or as having lost rows that cannot be told;
                // a table kept whole loses none.
                const bool staleBack = table == "Movimenti" && c.deletedBackToCheck;
                const RowsCompared r =
                    compareRows(rows, found->second, row, table, damaged, whole.contains(table),
                                false, [&](std::int64_t id) {
                                    return staleBack && c.deleted(id) && toCheckThere(id);
                                });
                EXPECT_EQ(r.added, 0) << "row ids the file did not hold, as " << r.example;
                EXPECT_EQ(r.changed, 0) << "rows changed, as " << r.example;
                if (c.deleted && !c.deletedBackToCheck && table == "Movimenti") {
                    EXPECT_TRUE(
                        std::none_of(found->second.begin(), found->second.end(),
                                     [&](const auto& kept) { return c.deleted(kept.first); }))
                        << "a deleted row is back";
                }
                EXPECT_EQ(r.unnamed, 0) << "rows lost and not named, as " << r.unnamedExample;
                if (whole.contains(table)) {
                    EXPECT_EQ(r.missing, 0) << "rows lost, as " << r.example;
                }
            }
        }
}

namespace {

// A repair of a damaged company of small pages whose every row is read,
// as the ledger asks: every row the file held before the damage stands in
// the repaired file with its values or is named.
struct LedgerCase {
    std::string what;
    int movements = 20000;  // the movements the company holds
    // Run in the company after it is made; damage then done to its pages.
    std::function<void(SmallPagesCompany&)> made = {};
    std::function<void(SmallPagesCompany&, Pages&)> damage;
    QStringList whole = {};   // tables that keep every row as it was
    QStringList unsaid = {};  // what the log row must not say
    QStringList said = {};    // what it must say
    bool smallPagesOnly = false;
    QStringList noRowAdded = {};  // tables given no row under an id the file did not hold
    bool largePagesOnly = false;
};

void expectLedgerKept(const LedgerCase& c, bool largePages) {
    SCOPED_TRACE(c.what + (largePages ? ", pages of 4 KiB" : ", pages of 1 KiB"));
    SmallPagesCompany company(c.movements);
    if (largePages) {
        Database d(company.db);
        d.execScript("PRAGMA page_size=4096; VACUUM;");
    }
    if (c.made) c.made(company);
    if (testing::Test::HasFatalFailure()) return;
    const SmallPagesCompany::Rows before = company.everyRow();
    QByteArray damaged;
    {
        Pages pages(company.db);
        c.damage(company, pages);
        if (testing::Test::HasFatalFailure()) return;
        damaged = pages.bytes;
    }
    testing_support::writeFile(company.db, damaged);
    ASSERT_FALSE(usable(company.db)) << "the damage must show";
    QString row;
    ASSERT_NO_FATAL_FAILURE(repairAndReadItsRow(company, row));
    for (const QString& unsaid : c.unsaid) EXPECT_FALSE(row.contains(unsaid)) << row.toStdString();
    for (const QString& said : c.said) EXPECT_TRUE(row.contains(said)) << row.toStdString();
    const SmallPagesCompany::Rows after = company.everyRow();
    expectEveryRowKeptOrNamed(before, after, row, damaged);
    for (const QString& table : c.whole) {
        const auto r = compareRows(before.at(table), after.at(table), row, table, damaged, false);
        EXPECT_EQ(r.missing, 0) << table.toStdString() << ": rows lost, as " << r.example;
        EXPECT_EQ(r.added, 0) << table.toStdString() << ": rows added, as " << r.example;
    }
    for (const QString& table : c.noRowAdded) {
        const auto r = compareRows(before.at(table), after.at(table), row, table, damaged, false);
        EXPECT_EQ(r.added, 0) << table.toStdString() << ": rows added, as " << r.example << ": "
                              << row.toStdString();
    }
}

// The pages of every index of a table as they were when the table held
// fewer rows (a lost write, or pages put back from a copy): the table,
// holding `had` rows, filled to `held`; the bytes of each index's root
// alone, or of every page of them, kept; then the table filled to `rows`.
struct StaleIndexes {
    QByteArray bytes;
    std::vector<int> pages;
    QStringList indexes;  // the table's, by name
};
// Keeps the bytes of each index of a table (or of the one named only) as
// they are now: of its root alone, or of every page of it.
void keepIndexPages(StaleIndexes& s, SmallPagesCompany& c, const QString& table, bool rootsAlone,
                    const QString& only = {}) {
    const Pages p(c.db);
    s.bytes = p.bytes;
    s.pages.clear();
    Database d(c.db);
    auto list = d.prepare("SELECT name FROM pragma_index_list(?)", false);
    list.bindText(1, table);
    s.indexes.clear();
    while (list.step())
        if (only.isEmpty() || list.columnText(0) == only) s.indexes << list.columnText(0);
    for (const QString& index : s.indexes) {
        const int root = c.root(index);
        if (rootsAlone)
            s.pages.push_back(root);
        else
            p.pagesOf(root, s.pages);
    }
    ASSERT_FALSE(s.pages.empty());
}
std::function<void(SmallPagesCompany&)> indexesKeptAt(std::shared_ptr<StaleIndexes> s,
                                                      QString table, int had, int held, int rows,
                                                      bool rootsAlone) {
    return [=](SmallPagesCompany& c) {
        if (held > had) {
            Database d(c.db);
            d.execScript(rowsAdded(table, had + 1, held));
        }
        keepIndexPages(*s, c, table, rootsAlone);
        if (testing::Test::HasFatalFailure()) return;
        Database d(c.db);
        d.execScript(rowsAdded(table, held + 1, rows));
    };
}
// Puts back the pages kept that are pages of the table's indexes still.
const auto indexesPutBack = [](std::shared_ptr<StaleIndexes> s) {
    return [s](SmallPagesCompany& c, Pages& p) {
        std::set<int> now;
        for (const QString& index : s->indexes) {
            std::vector<int> pages;
            p.pagesOf(c.root(index), pages);
            now.insert(pages.begin(), pages.end());
        }
        int put = 0;
        for (const int page : s->pages)
            if (now.count(page) &&
                p.bytes.mid(p.start(page), p.size) != s->bytes.mid(p.start(page), p.size)) {
                p.bytes.replace(p.start(page), p.size, s->bytes.mid(p.start(page), p.size));
                ++put;
            }
        ASSERT_GT(put, 0) << "no page of the indexes changed";
    };
};

}  // namespace

// An index's silence on rows entered after its last write says it is stale,
// not that the rows are another's: every index of a table (or its only one)
// as it was when the table held a part of its rows, beside the table's lost
// definition, its lost root, or both. No row leaves the file unnamed; a
// table whose tree stands is not made anew empty.
TEST(MaintenanceRepair, RowsEnteredAfterAStaleIndexsLastWriteStayTheirTables) {
    std::vector<LedgerCase> cases;
    struct Staleness {
        const char* table;
        int had, held;
        bool rootsAlone;
        bool rootLost;  // its root zeroed beside its definition lost
    };
    for (const Staleness& s : std::vector<Staleness>{
             {"Movimenti", 20000, 6667, false, true},
             {"Movimenti", 20000, 6667, true, true},
             {"Movimenti", 20000, 2000, false, true},
             {"Movimenti", 20000, 2000, false, false},
             {"OreLavoro", 1000, 6667, false, true},
             {"OreLavoro", 1000, 2000, false, false},
             {"OreDip", 1000, 6667, true, true},
             {"OreDip", 1000, 12000, false, false},
             {"OreDip", 1000, 2000, false, false},
             {"Cartellino", 800, 4000, false, false},
             {"Dipendenti", 1500, 6667, false, true},
         }) {
        auto stale = std::make_shared<StaleIndexes>();
        const bool movements = QString(s.table) == "Movimenti";
        cases.push_back(LedgerCase{
            .what = std::string(s.table) + (s.rootsAlone ? ": the roots" : ": every page") +
                    " of its indexes from when it held " + std::to_string(s.held) +
                    " of 20,000 rows, its definition" + (s.rootLost ? " and root" : "") + " lost",
            .movements = movements ? s.held : 3000,
            .made = indexesKeptAt(stale, s.table, movements ? s.held : s.had, s.held, 20000,
                                  s.rootsAlone),
            .damage = both(s.rootLost ? definitionAndRootLost(s.table)
                                      : std::function<void(SmallPagesCompany&, Pages&)>(
                                            definitionDeleted(s.table)),
                           indexesPutBack(stale)),
            // Where its tree stands, every row stays as it was.
            .whole = s.rootLost ? QStringList{} : QStringList{s.table},
            .unsaid = s.rootLost
                          ? QStringList{QString(s.table) + " ricreata vuota", "nessuna riga persa"}
                          : QStringList{QString(s.table) + " ricreata vuota"}});
    }
    // Cartellino's only index stale, Cartellino's root zeroed, its
    // definition standing: the index's root alone (one lost write), or every
    // page of it.
    for (const bool rootAlone : {true, false}) {
        auto stale = std::make_shared<StaleIndexes>();
        cases.push_back(
            LedgerCase{.what = std::string("Cartellino's root zeroed, ") +
                               (rootAlone ? "its index's root" : "every page of its index") +
                               " from when it held 6,667 of 20,000 rows",
                       .movements = 3000,
                       .made = indexesKeptAt(stale, "Cartellino", 800, 6667, 20000, rootAlone),
                       .damage = both(rootZeroed("Cartellino"), indexesPutBack(stale)),
                       .unsaid = {"Cartellino ricreata vuota", "nessuna riga persa"}});
    }
    for (const LedgerCase& c : cases)
        for (const bool largePages : {false, true}) {
            if (largePages && c.smallPagesOnly) continue;
            expectLedgerKept(c, largePages);
        }
}

// A lost table's tree its indexes list a part of (neither most of its rows
// nor hardly any) is placed by the order or the records; where the records
// alone place it, its rows are named to check with the page it starts at.
TEST(MaintenanceRepair, ATreeItsIndexesListInPartStaysNamedToCheck) {
    // Cartellino added by an upgrade past the file's rows (the order tells
    // nothing), its definition lost, and three fifths of the entries of each
    // leaf of its index taken out, the page left valid and in order.
    const LedgerCase thinned{
        .what = "Cartellino added by an upgrade, its definition lost, its index thinned",
        .movements = 3000,
        .made = addedByAnUpgrade,
        .damage =
            [](SmallPagesCompany& c, Pages& p) {
                std::vector<int> leaves;
                p.leaves(c.root("Cartellino_Dipend"), leaves);
                ASSERT_GT(leaves.size(), 1u);
                for (const int leaf : leaves) p.dropEntries(leaf, 0, p.cells(leaf) * 3 / 5);
                p.zeroSchemaLeaves({"CREATE TABLE Cartellino", "CREATE TABLE ZE"});
            },
        .said = {"Cartellino righe da verificare, prese dalla pagina "}};
    for (const bool largePages : {false, true}) expectLedgerKept(thinned, largePages);
}

// A row of a table found among another table's pages, which its indexes
// list as it stands, takes the place of the row its own tree holds where
// they contradict that one; where the new file's keys refuse it, the row
// held comes back, named to check, and is never lost.
TEST(MaintenanceRepair, AStrayTheKeysRefuseLeavesTheRowHeld) {
    // Dipendenti's leaf holding employee 500 written over a leaf of Listino,
    // then, on Dipendenti's own leaf, employee 500's order number changed to
    // 9999 and a letter of its surname (no index of Dipendenti lists it as
    // it stands), and 501's number to 500: the stray 500 would take 501's
    // number.
    const LedgerCase refused{
        .what = "employee 500 among Listino's pages, its number taken by 501 on its own leaf",
        .movements = 3000,
        .damage =
            [](SmallPagesCompany& c, Pages& p) {
                const int employees = c.root("Dipendenti");
                const Pages::Cell held = p.cellOf(employees, 500);
                ASSERT_GE(held.record, 0);
                const int leaf = int(held.record / p.size) + 1;
                const int listino = p.middleLeaf(c.root("Listino"));
                p.bytes.replace(p.start(listino), p.size, p.bytes.mid(p.start(leaf), p.size));
                // NumOrdine, the 13th value, a whole number of two bytes.
                for (const auto& [id, number] : {std::pair{500, 9999}, std::pair{501, 500}}) {
                    const Pages::Cell cell = p.cellOf(employees, id);
                    ASSERT_GE(cell.record, 0);
                    const auto values = p.record(cell.record);
                    ASSERT_GT(values.size(), 12u);
                    ASSERT_EQ(values[12].first, 2) << "employee " << id;
                    p.put16(values[12].second, number);
                    // "Cognome500" as "Cognome5X0".
                    if (id == 500) p.bytes[values[1].second + 8] = 'X';
                }
            },
        .said = {"Dipendenti id 500-501 da verificare"}};
    for (const bool largePages : {false, true}) expectLedgerKept(refused, largePages);
}

namespace {

// The leaf of a table's tree that holds the row id cut off from the tree:
// the inner page's pointer to it given the next leaf's page, or the leaf
// zeroed.
const auto leafCutOff = [](const char* table, std::int64_t rowid, bool zeroed) {
    return [=](SmallPagesCompany& c, Pages& p) {
        const int root = c.root(table);
        const Pages::Cell cell = p.cellOf(root, rowid);
        ASSERT_GE(cell.record, 0) << table << " holds no row " << rowid;
        const int leaf = int(cell.record / p.size) + 1;
        if (zeroed) {
            p.bytes.replace(p.start(leaf), p.size, QByteArray(p.size, '\0'));
            return;
        }
        std::vector<std::pair<int, qsizetype>> pointers;
        p.leafPointers(root, pointers);
        const auto at = std::find_if(pointers.begin(), pointers.end(),
                                     [&](const auto& l) { return l.first == leaf; });
        ASSERT_TRUE(at != pointers.end() && at + 1 != pointers.end()) << "no leaf after " << leaf;
        p.put32(at->second, (at + 1)->first);
    };
};

}  // namespace

// Of the records on a leaf no tree reaches, only those the evidence calls
// deleted go unnamed: on a freed leaf (the table's tree stands and reaches
// its own), rows its indexes omit, rows past the last id they list, and old
// copies of rows its indexes list (rows entered again, rows moved). None of
// them comes back. A row the new file's keys refuse where it replaces
// nothing is named by its id.
TEST(MaintenanceRepair, OnlyWhatTheEvidenceCallsDeletedGoesUnnamed) {
    const auto lastLeafZeroed = [](SmallPagesCompany& c, Pages& p) {
        std::vector<int> leaves;
        p.leaves(c.root("Movimenti"), leaves);
        p.bytes.replace(p.start(leaves.back()), p.size, QByteArray(p.size, '\0'));
    };
    std::vector<LedgerCase> cases = {
        // Past the last id the indexes list nothing tells the rows deleted:
        // they come back, named to check (the ledger check holds them so).
        {.what = "the last 300 movements deleted, the free list lost, the last leaf zeroed",
         .movements = 3000,
         .made =
             [](SmallPagesCompany& c) {
                 Database d(c.db);
                 d.execScript(
                     "VACUUM; PRAGMA secure_delete=OFF; DELETE FROM Movimenti WHERE rowid > 2700;");
             },
         .damage = both(freeListLost, lastLeafZeroed),
         .unsaid = {"righe non attribuite"}},
        {.what = "movements deleted, every seventh entered again, the free list lost",
         .movements = 3000,
         .made =
             [](SmallPagesCompany& c) {
                 Database d(c.db);
                 d.execScript(
                     "VACUUM; PRAGMA secure_delete=OFF; CREATE TEMP TABLE Again_ AS SELECT * FROM "
                     "Movimenti WHERE rowid <= 1500 AND rowid % 7 = 0; DELETE FROM Movimenti "
                     "WHERE rowid <= 1500; INSERT INTO Movimenti (rowid, Progr, Dipendente, "
                     "Data, Causale, Anno, Ordine, Progressivo, Ora, Minuti, RepOrd, RepDip) "
                     "SELECT Progr, Progr + 500000, Dipendente + 1, '2024-03-09', Causale, Anno, "
                     "Ordine, Progressivo, Ora + 1, Minuti, 'B2', RepDip FROM temp.Again_;");
             },
         .damage = both(freeListLost, lastLeafZeroed),
         .unsaid = {"righe non attribuite"},
         .noRowAdded = {"Movimenti"},
         // At 1 KiB the deletion moves rows and leaves a freed leaf holding
         // only copies of rows held: nothing tells it from a copy of the
         // user's, and it is named by its page.
         .largePagesOnly = true},
        // Every leaf of Movimenti is reached by no tree; each row on them is
        // kept for it, so none is set aside.
        {.what = "Movimenti's root zeroed, every row kept from its leaves",
         .damage = rootZeroed("Movimenti"),
         .whole = {"Movimenti"},
         .unsaid = {"righe non attribuite"}},
        // Dipendenti's root and its indexes' roots zeroed, and employee 501's
        // order number made 500: its record, taken after 500's, is one the
        // new file's keys refuse, and no index names its id.
        {.what = "employee 501 given 500's order number, Dipendenti's root zeroed",
         .movements = 3000,
         .damage =
             [](SmallPagesCompany& c, Pages& p) {
                 const int employees = c.root("Dipendenti");
                 const Pages::Cell cell = p.cellOf(employees, 501);
                 ASSERT_GE(cell.record, 0);
                 const auto values = p.record(cell.record);
                 ASSERT_GT(values.size(), 12u);
                 ASSERT_EQ(values[12].first, 2);
                 p.put16(values[12].second, 500);
                 for (const char* tree :
                      {"Dipendenti", "sqlite_autoindex_Dipendenti_1", "Dipendenti_Cognome"}) {
                     const int root = c.root(tree);
                     ASSERT_GT(root, 1) << tree;
                     p.bytes.replace(p.start(root), p.size, QByteArray(p.size, '\0'));
                 }
             },
         .said = {"Dipendenti id 501"}},
    };
    // The leaf of Movimenti holding 5000 as it now is (its page and bytes),
    // and the ids of its other rows.
    using KeptLeaf = std::pair<int, QByteArray>;
    const auto leafOf5000 = [](SmallPagesCompany& c, KeptLeaf& kept,
                               std::vector<std::int64_t>& ids) {
        const Pages p(c.db);
        const Pages::Cell cell = p.cellOf(c.root("Movimenti"), 5000);
        ASSERT_GE(cell.record, 0);
        const int leaf = int(cell.record / p.size) + 1;
        kept = {leaf, p.bytes.mid(p.start(leaf), p.size)};
        for (int i = 0; i < p.cells(leaf); ++i) {
            qsizetype at = p.cell(leaf, i);
            p.varint(at);
            if (const std::int64_t id = p.varint(at); id != 5000) ids.push_back(id);
        }
        ASSERT_GE(ids.size(), 5u);
    };
    // The leaf kept written over the first page the free list holds, before
    // its own, or the last, past it; the free list then lost.
    const auto keptLeafOnAFreePage = [](std::shared_ptr<KeptLeaf> kept, bool first) {
        return both(
            [kept, first](SmallPagesCompany&, Pages& p) {
                const std::vector<int> free = p.freePages();
                const auto at = first ? std::min_element(free.begin(), free.end())
                                      : std::max_element(free.begin(), free.end());
                ASSERT_TRUE(at != free.end() && (*at < kept->first) == first);
                p.bytes.replace(p.start(*at), p.size, kept->second);
            },
            freeListLost);
    };
    // The leaf of 5000 cut off from Movimenti's tree, and a freed leaf, before
    // it in the file or past it, holding an old copy of it: since, of its
    // rows, two changed on a day (an index lists it), two changed in a value
    // no index lists, and one deleted (its indexes omit it). The copies on
    // the freed leaf are old ones, deleted with it: every row comes back as
    // it stands, none is named.
    for (const bool freedBefore : {true, false}) {
        auto oldLeaf = std::make_shared<KeptLeaf>();
        cases.push_back(LedgerCase{
            .what = std::string("the leaf of 5000 cut off, an old copy of it on a freed leaf ") +
                    (freedBefore ? "before" : "past") +
                    " it, four of its rows changed since and one deleted, the free list lost",
            .made =
                [oldLeaf, freedBefore, leafOf5000](SmallPagesCompany& c) {
                    {
                        Database d(c.db);
                        d.execScript("VACUUM;");
                    }
                    std::vector<std::int64_t> ids;
                    leafOf5000(c, *oldLeaf, ids);
                    if (testing::Test::HasFatalFailure()) return;
                    Database d(c.db);
                    d.execScript(
                        QString("PRAGMA secure_delete=OFF; UPDATE Movimenti SET Data = "
                                "'2026-03-06' WHERE rowid IN (%1, %2); UPDATE Movimenti SET "
                                "RepOrd = 'X' || RepOrd WHERE rowid IN (%3, %4); DELETE FROM "
                                "Movimenti WHERE rowid = %5; DELETE FROM Movimenti WHERE rowid "
                                "BETWEEN %6 AND %7;")
                            .arg(ids[0])
                            .arg(ids[1])
                            .arg(ids[2])
                            .arg(ids[3])
                            .arg(ids[4])
                            .arg(freedBefore ? 1001 : 15001)
                            .arg(freedBefore ? 1400 : 15400));
                },
            .damage = both(keptLeafOnAFreePage(oldLeaf, freedBefore),
                           leafCutOff("Movimenti", 5000, false)),
            .whole = {"Movimenti"},
            .unsaid = {"righe non attribuite", "Movimenti id"}});
    }
    // Every row of the leaf of 5000 changed on a day since its Data index was
    // last written (its pages put back), after movements were deleted, and
    // an old copy of the leaf on a page the free list held: its rows are
    // named to check, and the old copies on a leaf that holds no row deleted
    // are named by their page, kept in the safety copy.
    {
        auto oldLeaf = std::make_shared<KeptLeaf>();
        auto stale = std::make_shared<StaleIndexes>();
        cases.push_back(LedgerCase{
            .what = "the leaf of 5000 changed on a day since its Data index's last write, an old "
                    "copy of it on a leaf not freed, the free list lost",
            .made =
                [oldLeaf, stale, leafOf5000](SmallPagesCompany& c) {
                    {
                        Database d(c.db);
                        d.execScript(
                            "VACUUM; PRAGMA secure_delete=OFF; DELETE FROM Movimenti "
                            "WHERE rowid BETWEEN 15001 AND 15400;");
                    }
                    std::vector<std::int64_t> ids;
                    leafOf5000(c, *oldLeaf, ids);
                    if (testing::Test::HasFatalFailure()) return;
                    keepIndexPages(*stale, c, "Movimenti", false, "Movimenti_Data");
                    if (testing::Test::HasFatalFailure()) return;
                    Database d(c.db);
                    d.execScript(QString("UPDATE Movimenti SET Data = '2026-03-06' WHERE rowid "
                                         "BETWEEN %1 AND %2;")
                                     .arg(std::min(ids.front(), std::int64_t(5000)))
                                     .arg(std::max(ids.back(), std::int64_t(5000))));
                },
            .damage = both(indexesPutBack(stale), keptLeafOnAFreePage(oldLeaf, false)),
            .whole = {"Movimenti"},
            .said = {"righe non attribuite"}});
    }
    for (const LedgerCase& c : cases)
        for (const bool largePages : {false, true})
            if (largePages || !c.largePagesOnly) expectLedgerKept(c, largePages);
}

// A table of the user's whose schema row alone is lost, every page of it
// standing, is named by its tree; so is an archive of the user's of rows
// purged from Movimenti that nothing tells from Movimenti's own, and every
// row of it taken is named to check.
TEST(MaintenanceRepair, AUsersTableWhoseDefinitionIsLostIsNamedByItsTree) {
    std::vector<LedgerCase> cases;
    const auto copied = [](const char* text) {
        return [text](SmallPagesCompany& c) {
            Database d(c.db);
            d.execScript(text);
        };
    };
    cases.push_back(
        LedgerCase{.what = "a copy of the movements, its definition and Movimenti's lost",
                   .made = copied("CREATE TABLE CopiaMov AS SELECT * FROM Movimenti;"),
                   .damage = both(definitionDeleted("CopiaMov"), definitionDeleted("Movimenti")),
                   .unsaid = {"nessuna riga persa"}});
    cases.push_back(LedgerCase{.what = "a copy of the movements, its definition alone lost",
                               .made = copied("CREATE TABLE CopiaMov AS SELECT * FROM Movimenti;"),
                               .damage = definitionDeleted("CopiaMov"),
                               .whole = {"Movimenti"},
                               .unsaid = {"nessuna riga persa"}});
    cases.push_back(LedgerCase{
        .what = "a copy of 1,000 employees, its definition lost, Dipendenti's root zeroed",
        .movements = 3000,
        .made = copied("CREATE TABLE CopiaDip AS SELECT * FROM Dipendenti WHERE rowid <= 1000;"),
        .damage = both(definitionDeleted("CopiaDip"), rootZeroed("Dipendenti")),
        .unsaid = {"nessuna riga persa"}});
    // Movements 1201-1800 purged into an archive, every page of Movimenti's
    // indexes from before the purge.
    auto stale = std::make_shared<StaleIndexes>();
    cases.push_back(LedgerCase{
        .what = "an archive of purged movements, Movimenti's indexes from before the purge",
        .made =
            [stale](SmallPagesCompany& c) {
                indexesKeptAt(stale, "Movimenti", 20000, 20000, 20000, false)(c);
                Database d(c.db);
                d.execScript(
                    "CREATE TABLE MovArch AS SELECT * FROM Movimenti WHERE rowid BETWEEN 1201 "
                    "AND 1800; PRAGMA secure_delete=ON; DELETE FROM Movimenti WHERE rowid "
                    "BETWEEN 1201 AND 1800;");
            },
        .damage = both(both(definitionDeleted("MovArch"), definitionAndRootLost("Movimenti")),
                       indexesPutBack(stale)),
        .unsaid = {"nessuna riga persa"}});
    for (const LedgerCase& c : cases)
        for (const bool largePages : {false, true}) expectLedgerKept(c, largePages);
}

namespace {

// Movements 9001-9400 deleted, every page of Movimenti's indexes kept as they
// then were, and the movements entered again (the indexes' pages put back
// from that time omit them).
std::function<void(SmallPagesCompany&)> movementsEnteredAgain(std::shared_ptr<StaleIndexes> s) {
    return [s](SmallPagesCompany& c) {
        {
            Database d(c.db);
            d.execScript("DELETE FROM Movimenti WHERE rowid BETWEEN 9001 AND 9400;");
        }
        keepIndexPages(*s, c, "Movimenti", false);
        if (testing::Test::HasFatalFailure()) return;
        Database d(c.db);
        d.execScript(
            "WITH RECURSIVE n(v) AS (SELECT 9001 UNION ALL SELECT v + 1 FROM n WHERE v < 9400) "
            "INSERT INTO Movimenti (rowid, Progr, Dipendente, Data, Causale, Anno, Ordine, "
            "Progressivo, Ora, Minuti, RepOrd, RepDip) SELECT v, v, v % 40, '2026-03-05', 0, 26, "
            "1, 0, 9, v % 60, printf('R%05d', v), 'D' FROM n;");
    };
}

// The inner page that is the root's last child zeroed, every leaf below it
// intact.
const auto lastInnerPageZeroed = [](const char* table) {
    return [=](SmallPagesCompany& c, Pages& p) {
        const int root = c.root(table);
        ASSERT_TRUE(p.interior(root));
        const int last = p.child(root, p.cells(root));
        ASSERT_TRUE(p.interior(last)) << "the root's last child is a leaf";
        p.bytes.replace(p.start(last), p.size, QByteArray(p.size, '\0'));
    };
};

// The inner page right above the leaf of a table's tree that holds the row
// id zeroed, every leaf below it intact.
const auto innerPageAboveZeroed = [](const char* table, std::int64_t rowid) {
    return [=](SmallPagesCompany& c, Pages& p) {
        const int root = c.root(table);
        const Pages::Cell cell = p.cellOf(root, rowid);
        ASSERT_GE(cell.record, 0) << table << " holds no row " << rowid;
        const int leaf = int(cell.record / p.size) + 1;
        int parent = 0;
        const std::function<void(int)> seek = [&](int page) {
            for (int i = 0; i <= p.cells(page) && parent == 0; ++i) {
                const int child = p.child(page, i);
                if (child == leaf)
                    parent = page;
                else if (p.interior(child))
                    seek(child);
            }
        };
        if (p.interior(root)) seek(root);
        ASSERT_TRUE(parent != 0 && parent != root) << "no inner page below the root above " << leaf;
        p.bytes.replace(p.start(parent), p.size, QByteArray(p.size, '\0'));
    };
};

// A text value of the row id changed in place: its day of March 4 made the
// 5th (no index of the table lists the row to tell).
const auto dayChanged = [](const char* table, std::int64_t rowid) {
    return [=](SmallPagesCompany& c, Pages& p) {
        const Pages::Cell cell = p.cellOf(c.root(table), rowid);
        ASSERT_GE(cell.record, 0) << table << " holds no row " << rowid;
        for (const auto& [type, at] : p.record(cell.record))
            if (type >= 13 && type % 2 == 1 && p.bytes.mid(at, 10) == "2026-03-04") {
                p.bytes[at + 9] = '5';
                return;
            }
        FAIL() << "no day in row " << rowid;
    };
};

// One index of a table kept as it was before the script ran.
const auto indexKeptBefore = [](std::shared_ptr<StaleIndexes> s, QString table, QString index,
                                QString script) {
    return [=](SmallPagesCompany& c) {
        keepIndexPages(*s, c, table, false, index);
        if (testing::Test::HasFatalFailure()) return;
        Database d(c.db);
        d.execScript(script);
    };
};

}  // namespace

// A record on a leaf no tree reaches is deleted only where the evidence says
// so: the free list holds its page, or the table's indexes, current (they
// omit no row its tree holds), omit it before the last id they list. A leaf
// cut off from a standing tree (a damaged inner page, a pointer to another
// page) is its table's: its rows stay, named to check where the indexes do
// not confirm them, and the ids of a range no leaf holds are named lost. A
// row one index lists and another is silent on past its last id is named to
// check; a tree no schema row names is kept for a table on evidence or set
// aside, named. Every case holds the ledger exactly: no row leaves the file
// unnamed, no deleted row comes back unnamed.
TEST(MaintenanceRepair, ARowIsCalledDeletedOnlyOnEvidenceOfDeletion) {
    std::vector<LedgerCase> cases;
    // Causali's codes 1-300.
    const QString reasons =
        "WITH RECURSIVE n(v) AS (SELECT 1 UNION ALL SELECT v + 1 FROM n WHERE v < 300) INSERT "
        "INTO Causali (Codice, Descrizione, CodImput) SELECT v, 'Causale ' || v, 'I' FROM n; ";
    // The leaf of 9200, every row of it entered again, cut off: none of its
    // rows is listed, and the leaf is Movimenti's all the same.
    {
        auto stale = std::make_shared<StaleIndexes>();
        cases.push_back(LedgerCase{
            .what = "movements 9001-9400 entered again after the indexes' last write, the leaf "
                    "of 9200 cut off",
            .made = movementsEnteredAgain(stale),
            .damage = both(indexesPutBack(stale), leafCutOff("Movimenti", 9200, false)),
            .whole = {"Movimenti"},
            .unsaid = {"nessuna riga persa", "righe non attribuite"}});
    }
    for (const bool zeroed : {false, true}) {
        auto stale = std::make_shared<StaleIndexes>();
        cases.push_back(LedgerCase{
            .what = std::string("movements 9001-9400 entered again after the indexes' last "
                                "write, the leaf of 9001 ") +
                    (zeroed ? "zeroed" : "cut off, its pointer given the next leaf's page"),
            .made = movementsEnteredAgain(stale),
            .damage = both(indexesPutBack(stale), leafCutOff("Movimenti", 9001, zeroed)),
            // Cut off, its rows stay: none is deleted on the word of indexes
            // that omit rows the tree holds.
            .whole = zeroed ? QStringList{} : QStringList{"Movimenti"},
            .unsaid = {"nessuna riga persa"}});
    }
    // Every index of a table stale from a third of its rows, and a leaf past
    // the third cut off the same way.
    for (const char* table : {"Movimenti", "OreLavoro", "Cartellino"}) {
        auto stale = std::make_shared<StaleIndexes>();
        const bool movements = QString(table) == "Movimenti";
        const int had = movements ? 6667 : QString(table) == "OreLavoro" ? 1000 : 800;
        cases.push_back(LedgerCase{
            .what = std::string(table) +
                    ": every index from when it held 6,667 of 20,000 rows, the leaf of 9001 cut "
                    "off",
            .movements = movements ? 6667 : 3000,
            .made = indexesKeptAt(stale, table, had, 6667, 20000, false),
            .damage = both(indexesPutBack(stale), leafCutOff(table, 9001, false)),
            .unsaid = {"nessuna riga persa", QString(table) + " ricreata vuota"}});
    }
    {
        auto stale = std::make_shared<StaleIndexes>();
        cases.push_back(LedgerCase{
            .what = "every index of Movimenti from when it held 6,667 of 20,000 rows, the root's "
                    "last inner page zeroed",
            .movements = 6667,
            .made = indexesKeptAt(stale, "Movimenti", 6667, 6667, 20000, false),
            .damage = both(indexesPutBack(stale), lastInnerPageZeroed("Movimenti")),
            .unsaid = {"nessuna riga persa"},
            .smallPagesOnly = true});
    }
    // The inner page above the movements entered again zeroed, and Movimenti's
    // root zeroed: their leaves are on no free list, so nothing was freed,
    // and the rows stay, named to check.
    {
        auto stale = std::make_shared<StaleIndexes>();
        cases.push_back(LedgerCase{
            .what = "movements 9001-9400 entered again after the indexes' last write, the inner "
                    "page above them zeroed",
            .made = movementsEnteredAgain(stale),
            .damage = both(indexesPutBack(stale), innerPageAboveZeroed("Movimenti", 9200)),
            .whole = {"Movimenti"},
            .unsaid = {"nessuna riga persa", "righe non attribuite"},
            .smallPagesOnly = true});
    }
    // Behind a zeroed root, the rows entered again lie where the indexes list
    // no id, and are Movimenti's: the free list, holding pages the header
    // counts, or empty as the header says (nothing tells it from a zeroed
    // one), speaks for the leaves it does not hold. And with movement 9200
    // given 9199's Progr: the new file's keys refuse it where it replaces
    // nothing, and it is named by its id.
    const auto progrTaken = [](SmallPagesCompany& c, Pages& p) {
        const Pages::Cell cell = p.cellOf(c.root("Movimenti"), 9200);
        ASSERT_GE(cell.record, 0);
        const auto values = p.record(cell.record);
        ASSERT_FALSE(values.empty());
        ASSERT_EQ(values[0].first, 2);
        p.put16(values[0].second, 9199);
    };
    struct Behind {
        bool freePages, progrTaken;
    };
    for (const Behind b : {Behind{true, false}, Behind{false, false}, Behind{true, true}}) {
        auto stale = std::make_shared<StaleIndexes>();
        const auto entered = movementsEnteredAgain(stale);
        const bool whole = !b.progrTaken;
        cases.push_back(LedgerCase{
            .what = std::string("movements 9001-9400 entered again after the indexes' last "
                                "write, Movimenti's root zeroed, ") +
                    (b.freePages ? "pages on the free list" : "the free list empty") +
                    (b.progrTaken ? ", movement 9200 given 9199's Progr" : ""),
            .made =
                [=](SmallPagesCompany& c) {
                    entered(c);
                    if (testing::Test::HasFatalFailure() || !b.freePages) return;
                    Database d(c.db);
                    d.execScript(
                        "CREATE TABLE Appunti AS SELECT * FROM Movimenti WHERE rowid <= "
                        "2000; DROP TABLE Appunti;");
                },
            .damage = b.progrTaken
                          ? std::function<void(SmallPagesCompany&, Pages&)>(both(
                                both(indexesPutBack(stale), progrTaken), rootZeroed("Movimenti")))
                          : both(indexesPutBack(stale), rootZeroed("Movimenti")),
            .whole = whole ? QStringList{"Movimenti"} : QStringList{},
            .unsaid = whole ? QStringList{"nessuna riga persa", "righe non attribuite"}
                            : QStringList{"nessuna riga persa"},
            .said = b.progrTaken ? QStringList{"Movimenti id 9200"} : QStringList{}});
    }
    // A table of the user's of OreLavoro's shape, its ids past every one
    // Movimenti's indexes list, its definition lost with Movimenti's, whose
    // root is gone: its tree fits another table whole, and is none of
    // Movimenti's trees; it is named by its page.
    cases.push_back(LedgerCase{
        .what = "a copy of OreLavoro under ids + 100,000, its definition lost with Movimenti's "
                "and Movimenti's root",
        .made = scriptRun("CREATE TABLE OreCopia AS SELECT * FROM OreLavoro; UPDATE OreCopia "
                          "SET rowid = rowid + 100000;"),
        .damage = schemaLeavesAndRootZeroed({"CREATE TABLE Movimenti", "CREATE TABLE OreCopia"},
                                            "Movimenti"),
        .whole = {"Movimenti"},
        .noRowAdded = {"Movimenti"}});
    // A table of the user's of Orari's shape under ids past Causali's, its root
    // page exchanged with Causali's (as where Causali was made again after it,
    // on the page it freed), both definitions lost: the order puts the copy's
    // tree at Causali's place. Past every id Causali's index lists, its rows
    // fit Orari whole too: the tree is not Causali's, which keeps its own.
    cases.push_back(LedgerCase{
        .what = "a table of Orari's shape under ids past Causali's on Causali's root page, both "
                "definitions lost",
        .made = scriptRun(
            reasons + "CREATE TABLE OrariCopia (CodOr INTEGER, Descrizione "
                      "TEXT, ArrStr INTEGER, ArrInSup TEXT, ArrOrd INTEGER, SabLav TEXT, DomLav "
                      "TEXT, Pausa INTEGER); WITH RECURSIVE n(v) AS (SELECT 1001 UNION ALL SELECT "
                      "v + 1 FROM n WHERE v < 1300) INSERT INTO OrariCopia (rowid, CodOr, "
                      "Descrizione, ArrStr, ArrInSup, ArrOrd, SabLav, DomLav, Pausa) SELECT v, v, "
                      "'Orario ' || v, NULL, 'S', 5, 'N', 'N', 30 FROM n;"),
        .damage =
            [](SmallPagesCompany& c, Pages& p) {
                const int causali = c.root("Causali"), copy = c.root("OrariCopia");
                ASSERT_TRUE(causali > 1 && copy > 1);
                definitionDeleted("Causali")(c, p);
                definitionDeleted("OrariCopia")(c, p);
                if (testing::Test::HasFatalFailure()) return;
                const QByteArray root = p.bytes.mid(p.start(causali), p.size);
                p.bytes.replace(p.start(causali), p.size, p.bytes.mid(p.start(copy), p.size));
                p.bytes.replace(p.start(copy), p.size, root);
            },
        .whole = {"Causali"},
        .said = {"300 righe non attribuite"},
        .noRowAdded = {"Causali"}});
    // Causali's and Listino's roots zeroed, the price list imported without
    // its prices: Listino's leaves past every id Causali's indexes list fit
    // Causali whole too (a code that is no number, a blank price), but they
    // fit Listino, whose root is gone as well: they are not Causali's, and
    // Listino keeps them.
    cases.push_back(LedgerCase{
        .what = "Causali's and Listino's roots zeroed, the price list without its prices",
        .made = scriptRun(reasons + "UPDATE Listino SET Prezzo = NULL;"),
        .damage = both(rootZeroed("Causali"), rootZeroed("Listino")),
        .whole = {"Causali", "Listino"}});
    // A movement past the last id the stale indexes list, changed in place:
    // nothing tells it, and it is named to check with the rest past it.
    {
        auto stale = std::make_shared<StaleIndexes>();
        cases.push_back(LedgerCase{
            .what = "every index of Movimenti from when it held 6,667 of 20,000 rows, movement "
                    "15000 changed in place",
            .movements = 6667,
            .made = indexesKeptAt(stale, "Movimenti", 6667, 6667, 20000, false),
            .damage = both(indexesPutBack(stale), dayChanged("Movimenti", 15000)),
            .unsaid = {"Movimenti ricreata vuota"}});
    }
    // Tables of the user's of Movimenti's shape whose schema rows alone are
    // lost, their ids past Movimenti's.
    // A table of the user's made of Movimenti's rows up to an id, under ids
    // and with Progr values moved on.
    const auto movementsCopied = [](QString table, int ids, int progr, int upTo) {
        return [=](SmallPagesCompany& c) {
            Database d(c.db);
            d.execScript(QString("CREATE TABLE %1 AS SELECT * FROM Movimenti WHERE 0; INSERT INTO "
                                 "%1 (rowid, Progr, Dipendente, Data, Causale, Anno, Ordine, "
                                 "Progressivo, Ora, Minuti, RepOrd, RepDip) SELECT rowid + %2, "
                                 "Progr + %3, Dipendente, Data, Causale, Anno, Ordine, "
                                 "Progressivo, Ora, Minuti, RepOrd, RepDip FROM Movimenti WHERE "
                                 "rowid <= %4;")
                             .arg(table)
                             .arg(ids)
                             .arg(progr)
                             .arg(upTo));
        };
    };
    cases.push_back(
        LedgerCase{.what = "a copy of the movements under ids past 100,000, its definition lost",
                   .made = movementsCopied("CopiaMov", 100000, 0, 20000),
                   .damage = definitionDeleted("CopiaMov"),
                   .whole = {"Movimenti"},
                   .unsaid = {"nessuna riga persa"}});
    cases.push_back(LedgerCase{
        .what = "2,000 rows of Movimenti's shape at 30001-32000 in a table of the user's, its "
                "definition lost",
        .made = movementsCopied("MovExtra", 30000, 30000, 2000),
        .damage = definitionDeleted("MovExtra"),
        .whole = {"Movimenti"},
        .unsaid = {"nessuna riga persa"}});
    // With Movimenti's definition and root lost, and Progr values it holds:
    // past every id its indexes list, the rows are taken for its own, and
    // its keys refuse them; they are named by their ids and with their tree.
    cases.push_back(LedgerCase{
        .what = "2,000 rows of Movimenti's shape and Progr values at 30001-32000 in a table of the "
                "user's, its definition and Movimenti's definition and root lost",
        .made = movementsCopied("MovExtra", 30000, 0, 2000),
        .damage = both(definitionDeleted("MovExtra"), definitionAndRootLost("Movimenti")),
        .unsaid = {"nessuna riga persa"},
        .said = {"Movimenti id 30001-32000;", "2000 righe non attribuite"}});
    // Employees copied under ids past 30,000 into a table of the user's, its
    // definition and Cartellino's definition and root lost: past every id
    // Cartellino's indexes list, but of Dipendenti's shape too, the tree is
    // not Cartellino's.
    cases.push_back(LedgerCase{
        .what = "1,000 employees copied under ids past 30,000, the copy's definition and "
                "Cartellino's definition and root lost",
        .movements = 3000,
        .made =
            scriptRun("CREATE TABLE DipCopia AS SELECT * FROM Dipendenti WHERE 0; INSERT INTO "
                      "DipCopia (rowid, Matricola, Cognome, Nome, NumOrdine) SELECT rowid + 30000, "
                      "Matricola, Cognome, Nome, NumOrdine FROM Dipendenti WHERE rowid <= 1000;"),
        .damage = both(definitionDeleted("DipCopia"), definitionAndRootLost("Cartellino")),
        .noRowAdded = {"Cartellino"}});
    // The last 1,000 movements deleted, one index's pages from before the
    // deletion put back, the free list lost: the deleted rows that index
    // alone lists come back only named to check.
    {
        auto stale = std::make_shared<StaleIndexes>();
        cases.push_back(LedgerCase{
            .what = "the last 1,000 movements deleted, Movimenti_Data from before, the free list "
                    "lost",
            .made = indexKeptBefore(
                stale, "Movimenti", "Movimenti_Data",
                "PRAGMA secure_delete=OFF; DELETE FROM Movimenti WHERE rowid > 19000;"),
            .damage = both(indexesPutBack(stale), freeListLost)});
    }
    // Every index of a table stale, its root zeroed, its definition standing:
    // the rows past the last id they list are the table's, named to check,
    // and none is set aside. And the roots of a table's indexes as when it
    // was empty, or as when it held a tenth of its rows, its schema row lost:
    // an index that lists no row, or that lists hardly as many rows as a whole
    // tree that fits the table, says nothing of it, and the table keeps its
    // tree.
    struct Staleness {
        const char* table;
        int had, held;
        bool rootZeroed;  // else its indexes' roots alone stale, its definition lost
    };
    for (const Staleness& s : std::vector<Staleness>{{"Movimenti", 2000, 2000, true},
                                                     {"Movimenti", 6667, 6667, true},
                                                     {"Movimenti", 12000, 12000, true},
                                                     {"OreLavoro", 1000, 6667, true},
                                                     {"OreDip", 1000, 6667, true},
                                                     {"Dipendenti", 1500, 6667, true},
                                                     {"Cartellino", 800, 6667, true},
                                                     {"Movimenti", 0, 0, false},
                                                     {"Dipendenti", 0, 0, false},
                                                     {"Cartellino", 0, 0, false},
                                                     {"Movimenti", 2000, 2000, false},
                                                     {"OreLavoro", 1000, 2000, false},
                                                     {"OreDip", 1000, 2000, false},
                                                     {"Cartellino", 800, 2000, false}}) {
        auto stale = std::make_shared<StaleIndexes>();
        const bool movements = QString(s.table) == "Movimenti";
        cases.push_back(LedgerCase{
            .what = std::string(s.table) +
                    (s.rootZeroed ? ": every index" : ": its indexes' roots") +
                    " from when it held " + std::to_string(s.held) + " of 20,000 rows, " +
                    (s.rootZeroed ? "its root zeroed" : "its definition lost"),
            .movements = s.held == 0 ? 0
                         : movements ? s.held
                                     : 3000,
            .made = indexesKeptAt(stale, s.table, s.had, s.held, 20000, !s.rootZeroed),
            .damage = s.rootZeroed ? std::function<void(SmallPagesCompany&, Pages&)>(
                                         both(indexesPutBack(stale), rootZeroed(s.table)))
                                   : both(definitionDeleted(s.table), indexesPutBack(stale)),
            .whole = {s.table},
            .unsaid = s.rootZeroed ? QStringList{QString(s.table) + " ricreata vuota",
                                                 "nessuna riga persa", "righe non attribuite"}
                                   : QStringList{QString(s.table) + " ricreata vuota",
                                                 "righe non attribuite"}});
    }
    for (const LedgerCase& c : cases)
        for (const bool largePages : {false, true}) {
            if (largePages && c.smallPagesOnly) continue;
            expectLedgerKept(c, largePages);
        }
}

// A page of a table's stale index written back over a leaf of the table, its
// definition lost: the ids that leaf held are named, whatever the rest of
// the table's rows are named.
TEST(MaintenanceRepair, ALeafAStaleIndexPageWasWrittenOverIsNamed) {
    struct Case {
        const char* table;
        int had, held;
        std::int64_t id;  // a row of the leaf written over
    };
    for (const Case& k : {Case{"OreDip", 1000, 12000, 13030}, Case{"OreLavoro", 1000, 6667, 6960}})
        for (const bool largePages : {false, true}) {
            auto stale = std::make_shared<StaleIndexes>();
            auto leaf = std::make_shared<int>(0);
            const LedgerCase c{
                .what = std::string(k.table) + ": an index page from when it held " +
                        std::to_string(k.held) + " rows over the leaf of " + std::to_string(k.id) +
                        ", its definition lost",
                .movements = 3000,
                .made =
                    [=](SmallPagesCompany& c) {
                        indexesKeptAt(stale, k.table, k.had, k.held, 20000, false)(c);
                        if (testing::Test::HasFatalFailure()) return;
                        const Pages p(c.db);
                        const Pages::Cell cell = p.cellOf(c.root(k.table), k.id);
                        ASSERT_GE(cell.record, 0);
                        *leaf = int(cell.record / p.size) + 1;
                    },
                .damage = both(both(definitionDeleted(k.table), indexesPutBack(stale)),
                               [=](SmallPagesCompany&, Pages& p) {
                                   const int page = stale->pages.back();
                                   p.bytes.replace(p.start(*leaf), p.size,
                                                   stale->bytes.mid(p.start(page), p.size));
                               }),
                .unsaid = {QString(k.table) + " ricreata vuota"}};
            expectLedgerKept(c, largePages);
        }
}

// A table of the user's made as a copy of Movimenti lost nothing: its leaves
// hold every id of the ranges their parents bound, so rows Movimenti's tree
// holds too tell no leaf written over, and none is named, beside Movimenti's
// definition and root lost or standing.
TEST(MaintenanceRepair, AUsersCopyThatLostNothingIsNamedForNothing) {
    const auto copied = [](SmallPagesCompany& c) {
        Database d(c.db);
        d.execScript("CREATE TABLE MovCopia AS SELECT * FROM Movimenti;");
    };
    const std::vector<LedgerCase> cases = {
        {.what = "Movimenti's leaf of the schema and root lost",
         .made = copied,
         .damage = schemaLeavesAndRootZeroed({"CREATE TABLE Movimenti"}, "Movimenti"),
         .whole = {"MovCopia"},
         .unsaid = {"MovCopia id", "MovCopia righe"}},
        {.what = "Listino's root lost",
         .made = copied,
         .damage = rootZeroed("Listino"),
         .whole = {"MovCopia", "Movimenti"},
         .unsaid = {"MovCopia id", "MovCopia righe", "Movimenti id"}},
    };
    for (const LedgerCase& c : cases)
        for (const bool largePages : {false, true}) expectLedgerKept(c, largePages);
}

// A lost table's trees are placed by one of its indexes only where that
// index is sound: read whole, in key order, and listing every row. An index
// whose leaves were exchanged with another's, one the order places whose
// leaves are lost, or a partial one, is passed over for the next, and the
// table keeps its own tree; a table whose indexes list rows takes no empty
// tree the order puts at its place (a table of the user's made there). No
// tree of a table kept whole is named as a table lost with the schema. The
// rows a table lost are named by the ids any of its indexes lists, each index
// lacking one of them. In files of 1 KiB pages and of 4 KiB ones.
TEST(MaintenanceRepair, ALostTablesIndexIsAskedOnlyWhereItIsSound) {
    struct Case {
        std::string what;
        std::string script;  // run in the company before its rows are taken
        std::function<void(SmallPagesCompany&, Pages&)> damage;
        QStringList whole = {};  // tables that keep every row as it was, none of them named
        QStringList lost = {};   // tables of the user's lost with the schema
        // A table that loses rows: each one named by its id, and no other id.
        QString namedById = {};
        QList<QByteArray> schemaLeft = {};  // definitions the damaged schema still holds
    };
    // The program's definitions of a table and its indexes, as it makes them.
    const auto definitionsOf = [](const char* table) {
        Database reference(fs::path(":memory:"), Database::Open::Create, data::Sharing::Scratch);
        reference.execScript(data::schemaText("DorviLavoro"));
        std::string sql;
        auto texts = reference.prepare(
            "SELECT sql FROM sqlite_master WHERE tbl_name = ? AND sql IS NOT NULL ORDER BY "
            "type = 'index'",
            false);
        texts.bindText(1, QString(table));
        while (texts.step()) sql += texts.columnText(0).toStdString() + "; ";
        return sql;
    };
    const auto leavesOf = [](SmallPagesCompany& c, Pages& p, const char* tree) {
        std::vector<int> leaves;
        const int root = c.root(tree);
        if (root > 1) p.leaves(root, leaves);
        return leaves;
    };
    const auto exchange = [](Pages& p, int a, int b) {
        const QByteArray first = p.bytes.mid(p.start(a), p.size);
        p.bytes.replace(p.start(a), p.size, p.bytes.mid(p.start(b), p.size));
        p.bytes.replace(p.start(b), p.size, first);
    };
    const auto zeroed = [](Pages& p, int page) {
        p.bytes.replace(p.start(page), p.size, QByteArray(p.size, '\0'));
    };
    // The entry of an index that lists a row given another row id.
    const auto entryMoved = [](SmallPagesCompany& c, Pages& p, const char* index,
                               std::int64_t rowid, std::int64_t to) {
        std::vector<int> pages;
        p.pagesOf(c.root(index), pages);
        for (int page : pages)
            for (int i = 0; i < p.cells(page); ++i) {
                qsizetype at = p.cell(page, i) + (p.interior(page) ? 4 : 0);
                p.varint(at);
                const auto [type, where] = p.record(at).back();
                if (type == 2 && p.get16(where) == rowid) {
                    p.put16(where, int(to));
                    return;
                }
            }
        FAIL() << "no entry of " << index << " lists row " << rowid;
    };
    // Movimenti's schema row deleted, every page standing: the file read
    // into p again.
    const auto movementsRowDeleted = [](SmallPagesCompany& c, Pages& p) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(c.db.c_str(), &db), SQLITE_OK);
        const int rc = sqlite3_exec(
            db, "PRAGMA writable_schema=ON; DELETE FROM sqlite_master WHERE name = 'Movimenti'",
            nullptr, nullptr, nullptr);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK);
        p = Pages(c.db);
    };
    std::vector<Case> cases;
    // Dipendenti's definition lost, and the leaves of its key's index
    // exchanged with Movimenti_Data's, last first: the key's index reads
    // whole but out of order, listing movements; Dipendenti_Cognome tells
    // the employees' tree.
    cases.push_back(
        Case{.what = "Dipendenti's definition, its key's leaves exchanged with Movimenti_Data's",
             .damage =
                 [leavesOf, exchange](SmallPagesCompany& c, Pages& p) {
                     const auto keys = leavesOf(c, p, "sqlite_autoindex_Dipendenti_1");
                     const auto dates = leavesOf(c, p, "Movimenti_Data");
                     ASSERT_GT(keys.size(), 1u);
                     ASSERT_GE(dates.size(), keys.size());
                     for (std::size_t k = 0; k < keys.size(); ++k)
                         exchange(p, keys[k], dates[dates.size() - 1 - k]);
                     p.zeroSchemaLeaves({"CREATE TABLE Dipendenti"});
                 },
             .whole = {"Dipendenti"},
             .schemaLeft = {"CREATE INDEX Dipendenti_Cognome ON"}});
    // OreLavoro's definition lost, and a leaf of each of its indexes of the
    // fewest keys zeroed: the next, OreLavoro_Aperti, lists only the rows of
    // open work; the key's index tells the tree.
    cases.push_back(
        Case{.what = "OreLavoro's definition, a leaf of OreLavoro_Data and of OreLavoro_Ordine",
             .damage =
                 [leavesOf, zeroed](SmallPagesCompany& c, Pages& p) {
                     for (const char* index : {"OreLavoro_Data", "OreLavoro_Ordine"}) {
                         const auto leaves = leavesOf(c, p, index);
                         ASSERT_GT(leaves.size(), 1u) << index;
                         zeroed(p, leaves[leaves.size() / 2]);
                     }
                     p.zeroSchemaLeaves({"CREATE TABLE OreLavoro"});
                 },
             .whole = {"OreLavoro"},
             .schemaLeft = {"CREATE INDEX OreLavoro_Aperti ON"}});
    // Cartellino made again by an upgrade after an empty table of the user's,
    // then the file compacted: the empty table's root stands where Cartellino's
    // did, and both definitions are lost. The long definition of the user's
    // own index keeps Cartellino_Dipend's on a leaf of the schema apart.
    cases.push_back(Case{
        .what = "Cartellino made again after an empty table of the user's, compacted",
        .script = "CREATE TEMP TABLE Old_ AS SELECT * FROM Cartellino; DROP TABLE Cartellino; "
                  "CREATE TABLE ZV (a TEXT); CREATE INDEX ZV_a ON ZV (a) WHERE a <> '" +
                  std::string(3500, '-') + "'; " + definitionsOf("Cartellino") +
                  "INSERT INTO Cartellino SELECT * FROM temp.Old_; DROP TABLE temp.Old_; VACUUM;",
        .damage =
            [](SmallPagesCompany&, Pages& p) {
                p.zeroSchemaLeaves({"CREATE TABLE Cartellino", "CREATE TABLE ZV"});
            },
        .whole = {"Cartellino"},
        .lost = {"ZV"},
        .schemaLeft = {"CREATE INDEX Cartellino_Dipend ON"}});
    // Movimenti's definition lost and its middle leaf zeroed; each of its
    // indexes lacks the entry of another row of that leaf, its entry given the
    // id of a row ten past it on the leaf.
    cases.push_back(
        Case{.what = "Movimenti's definition and a leaf, each index lacking another of its rows",
             .damage =
                 [entryMoved, zeroed](SmallPagesCompany& c, Pages& p) {
                     const int leaf = p.middleLeaf(c.root("Movimenti"));
                     ASSERT_GT(p.cells(leaf), 16);
                     qsizetype at = p.cell(leaf, 0);
                     p.varint(at);
                     const std::int64_t first = p.varint(at);
                     std::int64_t next = first + 1;
                     for (const char* index :
                          {"sqlite_autoindex_Movimenti_1", "Movimenti_Calcolo", "Movimenti_Data",
                           "Movimenti_Giornale", "Movimenti_Ordine"}) {
                         entryMoved(c, p, index, next, next + 10);
                         ++next;
                         if (testing::Test::HasFatalFailure()) return;
                     }
                     zeroed(p, leaf);
                     p.zeroSchemaLeaves({"CREATE TABLE Movimenti"});
                 },
             .namedById = "Movimenti",
             .schemaLeft = {"CREATE INDEX Movimenti_Data ON"}});
    // Dipendenti's definition lost with its key's, and every leaf of its
    // key's index zeroed, its root standing: the order places the key's
    // index, which lists only the few rows of its root, not whole; it is
    // passed over, and Dipendenti_Cognome tells the employees' tree.
    cases.push_back(Case{
        .what = "Dipendenti's definition with its key's, every leaf of its key's index",
        .damage =
            [leavesOf, zeroed](SmallPagesCompany& c, Pages& p) {
                const auto keys = leavesOf(c, p, "sqlite_autoindex_Dipendenti_1");
                ASSERT_GT(keys.size(), 1u);
                for (const int leaf : keys) zeroed(p, leaf);
                p.zeroSchemaLeaves({"CREATE TABLE Dipendenti", "sqlite_autoindex_Dipendenti_1"});
            },
        .whole = {"Dipendenti"},
        .schemaLeft = {"CREATE INDEX Dipendenti_Cognome ON"}});
    // Movimenti's schema row gone, every page standing; its key index, the
    // first asked, not whole (a leaf zeroed) and a leaf of it from an older
    // state, each entry listing the row after its own; Movimenti's tree led
    // to that leaf in the place of one of its own. Taken back, Movimenti's
    // tree reaches the index's leaf too, and the key index is read again
    // without it: nothing disputes a movement.
    cases.push_back(
        Case{.what = "Movimenti's schema row, its key index's stale leaf reached by its tree",
             .damage =
                 [zeroed, movementsRowDeleted](SmallPagesCompany& c, Pages& p) {
                     const int index = c.root("sqlite_autoindex_Movimenti_1");
                     const int table = c.root("Movimenti");
                     movementsRowDeleted(c, p);
                     if (testing::Test::HasFatalFailure()) return;
                     std::vector<int> keys;
                     p.leaves(index, keys);
                     ASSERT_GT(keys.size(), 3u);
                     zeroed(p, keys[1]);
                     const int stale = keys[keys.size() / 2];
                     p.shiftRowids(stale, 0, p.cells(stale));
                     const int parent = p.lowestInterior(table);
                     ASSERT_GT(p.cells(parent), 1);
                     p.put32(p.cell(parent, 1), stale);
                 },
             .whole = {"Movimenti"}});
    // Movimenti's schema row gone, and a leaf of it no longer reached (its
    // parent's pointer to it zeroed) while an older copy of it, whose rows
    // held another RepDip (a column no index holds), was written over a leaf
    // of Listino: the rows of the leaf no tree reaches are Movimenti's own,
    // and go in before the copies among Listino's pages, which the indexes
    // list as well.
    cases.push_back(Case{
        .what = "Movimenti's schema row, a leaf unreached, an older copy of it over Listino's",
        .damage =
            [movementsRowDeleted](SmallPagesCompany& c, Pages& p) {
                const int table = c.root("Movimenti");
                const int prices = c.root("Listino");
                movementsRowDeleted(c, p);
                if (testing::Test::HasFatalFailure()) return;
                std::vector<int> pages;
                p.pagesOf(table, pages);
                const int leaf = p.middleLeaf(table);
                qsizetype pointer = -1;
                for (const int page : pages)
                    if (p.interior(page))
                        for (int i = 0; i <= p.cells(page); ++i)
                            if (p.child(page, i) == leaf)
                                pointer = i < p.cells(page) ? p.cell(page, i) : p.header(page) + 8;
                ASSERT_GE(pointer, 0);
                const int over = p.middleLeaf(prices);
                p.bytes.replace(p.start(over), p.size, p.bytes.mid(p.start(leaf), p.size));
                for (int i = 0; i < p.cells(over); ++i) {
                    qsizetype at = p.cell(over, i);
                    p.varint(at);
                    p.varint(at);
                    const auto [type, where] = p.record(at).back();
                    ASSERT_EQ(type, 15) << "a RepDip of one character";
                    p.bytes[where] = 'E';
                }
                p.put32(pointer, 0);
            },
        .whole = {"Movimenti"}});
    const QRegularExpression pageNamed(
        "definizione di una tabella persa con una pagina dello schema, righe nella copia di "
        "sicurezza a pagina (\\d+)");
    for (const Case& c : cases)
        for (const bool largePages : {false, true}) {
            SCOPED_TRACE(c.what + (largePages ? ", pages of 4 KiB" : ", pages of 1 KiB"));
            SmallPagesCompany company;
            {
                Database d(company.db);
                d.execScript(QString::fromStdString(
                    (largePages ? "PRAGMA page_size=4096; VACUUM; " : "") + c.script));
            }
            const SmallPagesCompany::Rows before = company.everyRow();
            QByteArray damaged;
            std::map<int, QString> pageOf;  // the pages of the trees of the tables kept whole
            {
                Pages pages(company.db);
                for (const QString& table : c.whole) {
                    std::vector<int> all;
                    pages.pagesOf(company.root(table), all);
                    for (int page : all) pageOf[page] = table;
                }
                c.damage(company, pages);
                if (testing::Test::HasFatalFailure()) return;
                std::vector<int> schema;
                pages.leaves(1, schema);
                for (const QByteArray& left : c.schemaLeft)
                    ASSERT_TRUE(std::any_of(
                        schema.begin(), schema.end(),
                        [&](int page) {
                            return pages.bytes.mid(pages.start(page), pages.size).contains(left);
                        }))
                        << "the schema still holds " << left.constData();
                damaged = pages.bytes;
            }
            testing_support::writeFile(company.db, damaged);
            ASSERT_FALSE(usable(company.db)) << "the damage must show";

            QString row;
            ASSERT_NO_FATAL_FAILURE(repairAndReadItsRow(company, row));
            // No tree of a table kept whole is named as a table lost with the schema.
            for (auto m = pageNamed.globalMatch(row); m.hasNext();) {
                const int page = m.next().captured(1).toInt();
                EXPECT_FALSE(pageOf.count(page))
                    << "page " << page << " of " << pageOf[page].toStdString() << ": "
                    << row.toStdString();
            }

            const SmallPagesCompany::Rows after = company.everyRow();
            expectEveryRowKeptOrNamed(before, after, row, damaged);
            for (const auto& [table, rows] : before) {
                SCOPED_TRACE(table.toStdString());
                const auto found = after.find(table);
                if (c.lost.contains(table)) {
                    EXPECT_EQ(found, after.end());
                    continue;
                }
                ASSERT_NE(found, after.end());
                // No row that the file did not hold under its id; but a row
                // named to check may hold what the damage made of it. Every
                // row not brought over is named: by its row id, or its table
                // as lost whole or as having lost rows that cannot be told.
                const RowsCompared r = compareRows(rows, found->second, row, table, damaged,
                                                   c.whole.contains(table), table == c.namedById);
                EXPECT_EQ(r.added, 0) << "row ids the file did not hold, as " << r.example;
                EXPECT_EQ(r.changed, 0) << "rows changed, as " << r.example;
                EXPECT_EQ(r.unnamed, 0) << "rows lost and not named, as " << r.unnamedExample
                                        << ": " << row.toStdString();
                const auto named = namedStretches(row, table);
                if (table == c.namedById) {
                    int neverHeld = 0;
                    for (const auto& [first, last] : named)
                        for (std::int64_t id = first; id <= last && last - first < 100000; ++id)
                            if (!rows.count(id)) ++neverHeld;
                    EXPECT_GT(r.missing, 0);
                    EXPECT_EQ(r.keptNamed, 0) << "rows kept named lost: " << row.toStdString();
                    EXPECT_EQ(neverHeld, 0) << "ids no row held named: " << row.toStdString();
                }
                if (c.whole.contains(table)) {
                    EXPECT_EQ(r.missing, 0) << "rows lost, as " << r.example;
                    EXPECT_TRUE(named.empty() && namedToCheck(row, table).empty() &&
                                !row.contains(table + " ricreata vuota") &&
                                !row.contains(table + " righe perse"))
                        << row.toStdString();
                }
            }
        }
}

namespace {

// The most memory a repair run in a process of its own held above what the
// process held as it began, in KiB; below zero where it did not end as a
// repair that ran (-1 the process ended first, -2 the repair failed, -3 its
// memory could not be told). The process may take no more than a GiB of
// data above what it began with: a repair that would fails as one without
// memory does.
long repairAlone(const Company& company) {
    return testing_support::inOtherProcess([&] {
        long size = 0, resident = 0, shared = 0, text = 0, libraries = 0, data = 0;
        FILE* statm = std::fopen("/proc/self/statm", "r");
        if (!statm) return -3;
        const int read = std::fscanf(statm, "%ld %ld %ld %ld %ld %ld", &size, &resident, &shared,
                                     &text, &libraries, &data);
        std::fclose(statm);
        if (read != 6) return -3;
        const rlimit bounded{rlim_t(data) * rlim_t(::sysconf(_SC_PAGESIZE)) + (rlim_t(1) << 30),
                             RLIM_INFINITY};
        if (::setrlimit(RLIMIT_DATA, &bounded) != 0) return -3;
        rusage start{};
        ::getrusage(RUSAGE_SELF, &start);
        const auto outcome = company.run(MaintenanceCommand::Repair);
        rusage end{};
        ::getrusage(RUSAGE_SELF, &end);
        return outcome.ok ? int(end.ru_maxrss - start.ru_maxrss) : -2;
    });
}

}  // namespace

// A schema row that gives a root past the file's last page names no page of
// the file: the repair looks at no page number past the last, and takes no
// more memory than a file of its size needs. A company of 20,000 movements
// whose schema gives Orari a root far past its end and lost Dipendenti's
// row keeps every row it held; a small file found so is repaired into one the
// program can use.
TEST(MaintenanceRepair, ARootPastTheFilesEndCostsNoMoreThanTheFile) {
    struct Case {
        std::string what;
        std::function<std::unique_ptr<Company>()> make;
        std::function<void(Company&)> damage;
        bool compared;  // whether its rows before the damage are compared with the repair's
    };
    const Case cases[] = {
        {"Orari's root past the end, Dipendenti's schema row lost",
         [] { return std::make_unique<LargeDamagedCompany>(); },
         [](Company& company) {
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open(company.db.c_str(), &db), SQLITE_OK);
             const int rc = sqlite3_exec(db,
                                         "PRAGMA writable_schema=ON; UPDATE sqlite_master SET "
                                         "rootpage = 200000000 WHERE name = 'Orari'; DELETE FROM "
                                         "sqlite_master WHERE name = 'Dipendenti'",
                                         nullptr, nullptr, nullptr);
             sqlite3_close(db);
             ASSERT_EQ(rc, SQLITE_OK);
         },
         true},
        {"a file of 1 KiB pages whose schema names roots past its end",
         [] { return std::make_unique<Company>(); },
         [](Company& company) {
             testing_support::writeFile(company.db,
                                        testing_support::readFile(fs::path(DORVI_SHELL_TEST_FILES) /
                                                                  "repair-root-past-end.mdb"));
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<Company> company = c.make();
        const Company::Rows before = c.compared ? company->everyRow() : Company::Rows{};
        c.damage(*company);
        if (testing::Test::HasFatalFailure()) return;
        ASSERT_FALSE(usable(company->db)) << "the damage must show";
        const auto size = fs::file_size(company->db);
        const QByteArray damaged = testing_support::readFile(company->db);

        const long peakKiB = repairAlone(*company);
        const QStringList log = company->log();
        ASSERT_GE(peakKiB, 0) << log.join('\n').toStdString();
        // What the program's own work holds (its caches, its threads), and a
        // few times the file.
        EXPECT_LT(peakKiB, 48 * 1024 + long(4 * size / 1024)) << "file of " << size;
        ASSERT_EQ(log.size(), 1);
        const QString row = log.front();
        EXPECT_TRUE(row.startsWith("RP DorviLavoro.mdb ESEGUITO, ")) << row.toStdString();
        EXPECT_TRUE(usable(company->db)) << row.toStdString();
        const Company::Rows after = company->everyRow();
        if (c.compared) expectEveryRowKeptOrNamed(before, after, row, damaged);
        for (const auto& [table, rows] : before) {
            SCOPED_TRACE(table.toStdString());
            const auto found = after.find(table);
            ASSERT_NE(found, after.end());
            const RowsCompared r = compareRows(rows, found->second, row, table, damaged, false);
            EXPECT_EQ(r.added, 0) << "row ids the file did not hold, as " << r.example;
            EXPECT_EQ(r.changed, 0) << "rows changed, as " << r.example;
            EXPECT_EQ(r.unnamed, 0)
                << "rows lost and not named, as " << r.unnamedExample << ": " << row.toStdString();
            if (table == "Movimenti" || table == "Cartellino") {
                EXPECT_EQ(r.missing, 0);
            }
        }
    }
}

namespace {

// A company of 20,000 movements at pages of the size given, whose first
// 10,000 movements were deleted (the freed pages keeping their records) and
// some of their ids entered again, each with other values but the same order
// (Anno, Ordine, Progressivo): Movimenti_Ordine lists a deleted copy as it
// stands, the other indexes list the live one.
struct ReenteredMovementsCompany : SmallPagesCompany {
    static constexpr int kDeleted = 10000;
    // stale, where given, keeps Movimenti_Data's pages as they were before the
    // deletion.
    ReenteredMovementsCompany(int pageSize, const std::function<bool(std::int64_t)>& reentered,
                              StaleIndexes* stale = nullptr)
        : SmallPagesCompany(20000) {
        {
            Database d(db);
            d.execScript(QString("PRAGMA page_size=%1; VACUUM;").arg(pageSize));
        }
        if (stale) keepIndexPages(*stale, *this, "Movimenti", false, "Movimenti_Data");
        Database d(db);
        d.execScript(QString("PRAGMA secure_delete=OFF; DELETE FROM Movimenti WHERE rowid <= %1;")
                         .arg(kDeleted));
        data::Transaction tx(d);
        auto& again = d.cached(
            "INSERT INTO Movimenti (rowid, Progr, Dipendente, Data, Causale, Anno, Ordine, "
            "Progressivo, Ora, Minuti, RepOrd, RepDip) VALUES (?, ?, ?, '2027-02-01', 0, 26, 1, 0, "
            "17, 30, ?, 'D')");
        for (int id = 1; id <= kDeleted; ++id)
            if (reentered(id))
                again.bindInt(1, id)
                    .bindInt(2, 500000 + id)
                    .bindInt(3, 100 + id % 7)
                    .bindText(4, QString("N%1").arg(id, 5, 10, QChar('0')))
                    .run();
        tx.commit();
    }
};

}  // namespace

// A deleted copy of a row never takes the place of its live one: of two
// copies of one id that no tree reaches any more, one an index of the table
// lists with other values never replaces one none does. Movimenti's first page
// zeroed and the free list lost, every movement entered again comes back as
// it was entered, and no deleted movement comes back unnamed; also where an
// index that lists every row omits the movements entered again, so that the
// live copies too are confirmed by some of the indexes only, as the deleted
// ones are.
TEST(MaintenanceRepair, ADeletedCopyNeverReplacesItsLiveRow) {
    struct Case {
        std::string what;
        int pageSize;
        std::function<bool(std::int64_t)> reentered;
        bool omittedByAnIndex;  // Movimenti_Data's leaves lose their entries of them
        // Movimenti_Data's pages put back from before the deletion: each copy
        // of an id entered again is contradicted by some index, the deleted
        // one by more.
        bool staleIndex = false;
    };
    const auto everySeventh = [](std::int64_t id) { return id % 7 == 0; };
    const auto inBlocks = [](std::int64_t id) { return (id - 1) / 500 % 2 == 1; };
    const Case cases[] = {
        {"every seventh, 1 KiB", 1024, everySeventh, false},
        {"every seventh, 4 KiB", 4096, everySeventh, false},
        {"blocks of 500, 1 KiB", 1024, inBlocks, false},
        {"blocks of 500, 4 KiB", 4096, inBlocks, false},
        {"every seventh, 1 KiB, an index omitting them", 1024, everySeventh, true},
        {"blocks of 500, 4 KiB, an index omitting them", 4096, inBlocks, true},
        {"every seventh, 1 KiB, Movimenti_Data from before", 1024, everySeventh, false, true},
        {"every seventh, 4 KiB, Movimenti_Data from before", 4096, everySeventh, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto stale = std::make_shared<StaleIndexes>();
        ReenteredMovementsCompany company(c.pageSize, c.reentered,
                                          c.staleIndex ? stale.get() : nullptr);
        const Company::Rows before = company.everyRow();
        QByteArray damaged;
        {
            Pages p(company.db);
            ASSERT_EQ(p.size, c.pageSize);
            if (c.staleIndex) {
                ASSERT_NO_FATAL_FAILURE(indexesPutBack(stale)(company, p));
            }
            if (c.omittedByAnIndex) {
                // The entries of the rows entered again, the last of the
                // index by their later date, taken out of each leaf.
                std::vector<int> leaves;
                p.leaves(company.root("Movimenti_Data"), leaves);
                int dropped = 0;
                for (int page : leaves) {
                    int first = p.cells(page);
                    while (first > 0 && p.entryRowid(page, first - 1) <= company.kDeleted) --first;
                    dropped += p.cells(page) - first;
                    p.dropEntries(page, first, p.cells(page) - first);
                }
                ASSERT_GT(dropped, 100);
            }
            p.bytes.replace(p.start(company.root("Movimenti")), p.size, QByteArray(p.size, '\0'));
            p.put32(32, 0);
            p.put32(36, 0);
            damaged = p.bytes;
            testing_support::writeFile(company.db, damaged);
        }
        ASSERT_FALSE(usable(company.db)) << "the damage must show";

        QString row;
        ASSERT_NO_FATAL_FAILURE(repairAndReadItsRow(company, row));
        const Company::Rows after = company.everyRow();
        expectEveryRowKeptOrNamed(before, after, row, damaged);
        const auto& movementsBefore = before.at("Movimenti");
        const auto& movements = after.at("Movimenti");
        int reentered = 0, notLive = 0;
        std::int64_t example = 0;
        for (std::int64_t id = 1; id <= company.kDeleted; ++id) {
            if (!c.reentered(id)) continue;
            ++reentered;
            const auto found = movements.find(id);
            if (found == movements.end() || found->second != movementsBefore.at(id)) {
                ++notLive;
                example = id;
            }
        }
        EXPECT_EQ(notLive, 0)
            << "of " << reentered << " entered again, as " << example << ": "
            << (movements.count(example) ? movements.at(example) : "none").toStdString();
        const auto toCheck = namedToCheck(row, "Movimenti");
        for (const auto& [table, rows] : before) {
            SCOPED_TRACE(table.toStdString());
            const auto found = after.find(table);
            ASSERT_NE(found, after.end());
            // A deleted movement may come back only named to check.
            const bool movementsTable = table == "Movimenti";
            const RowsCompared r = compareRows(
                rows, found->second, row, table, damaged, !movementsTable, false,
                [&](std::int64_t id) {
                    return movementsTable && id <= company.kDeleted && within(toCheck, id);
                });
            EXPECT_EQ(r.added, 0) << "row ids the file did not hold, as " << r.example;
            EXPECT_EQ(r.changed, 0) << "rows changed, as " << r.example;
            EXPECT_EQ(r.unnamed, 0) << "rows lost and not named, as " << r.unnamedExample;
            EXPECT_EQ(r.missing, 0) << "rows lost, as " << r.example;
        }
    }
}
