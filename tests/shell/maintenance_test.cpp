#include "shell/maintenance.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "common/temparea.h"
#include "data/database.h"
#include "data/dberror.h"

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
    EXPECT_EQ(c.log(), QStringList{"RP DorviLavoro.mdb ESEGUITO"});
}

TEST(Maintenance, WithoutItsLogNothingStarts) {
    Company c;
    fs::remove(c.area.dataArea() / "Manutenzione.mdb");
    const auto outcome = c.run(MaintenanceCommand::SafetyCopy);
    EXPECT_FALSE(outcome.ok);
    EXPECT_FALSE(outcome.logged);
    EXPECT_FALSE(fs::exists(c.copy()));
}
