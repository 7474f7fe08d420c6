/*
 * Checks the company schema: the A views that add employee names to movements and hours, the
 * triggers that store an empty reopening counter as 0, the upgrade that fills older files' empty
 * counters, and the keys and column defaults. Each test starts from the fixture's fresh database.
 * errorOf turns a refused statement into its error number so a case can compare it with the
 * data::err codes.
 */
#include <gtest/gtest.h>

#include "companyfixture.h"
#include "data/dberror.h"
#include "data/schema.h"

using calctest::Mov;

namespace {

class CompanySchemaTest : public calctest::CompanyFixture {
protected:
    // Returns 0 when the statement runs, or the number of the DbError it throws; any other
    // exception passes through.
    int errorOf(const QString& sql, const QVariantList& params = {}) {
        try {
            db().exec(sql, params);
        } catch (const data::DbError& e) {
            return e.number();
        }
        return 0;
    }
};

}  // namespace

TEST_F(CompanySchemaTest, RegistersShowTheEmployeesName) {
    db().exec("INSERT INTO Dipendenti (NumOrdine, Cognome, Nome) VALUES (12, 'D''Amico', 'Anna')");
    add({Mov{12, "2024-01-31", 7, 5}, Mov{0, "2024-01-31", 9, 0, 97}, Mov{44, "2024-01-31", 8, 0}});
    db().exec(
        "INSERT INTO OreLavoro (Dipend, Data, Anno, Ordine, Progressivo, Ora1, Min1) "
        "VALUES (12, '2024-01-31', 24, 345, 0, '7', '75')");

    // Journal rows and employees missing from Dipendenti are listed too.
    EXPECT_EQ(count("SELECT count(*) FROM MovimentiA"), 3);
    EXPECT_EQ(db().scalar("SELECT Cognome FROM MovimentiA WHERE Dipendente = 12").toString(),
              "D'Amico");
    // Employee 44 has no Dipendenti row, so the joined Cognome comes back as an invalid (NULL)
    // value rather than an empty string.
    EXPECT_FALSE(db().scalar("SELECT Cognome FROM MovimentiA WHERE Dipendente = 44").isValid());
    EXPECT_EQ(db().scalar("SELECT Nome FROM OreLavoroA WHERE Dipend = 12").toString(), "Anna");

    // Each view names the row of its base table, so a register updates through it.
    for (const auto& [view, table] :
         {std::pair{"MovimentiA", "Movimenti"}, {"OreLavoroA", "OreLavoro"}}) {
        EXPECT_EQ(db().scalar("SELECT BaseTable FROM _ViewBase WHERE View = ?", {view}).toString(),
                  table);
        // The join through v._rowid counts only view rows whose base row exists, so an equal count
        // means every view row points at its base row.
        EXPECT_EQ(count(QString("SELECT count(*) FROM %1 v JOIN %2 t ON t.rowid = v._rowid")
                            .arg(view, table)),
                  count(QString("SELECT count(*) FROM %1").arg(view)));
    }
    const QStringList grid = db().columnNames("MovimentiA");
    // The first column is left out of the comparison; the rest must be the movement columns, with
    // Nome and Cognome placed after Dipendente.
    EXPECT_EQ(grid.mid(1),
              (QStringList{"Progr", "Dipendente", "Nome", "Cognome", "Terminale", "Data", "Causale",
                           "Anno", "Ordine", "Progressivo", "Ora", "Minuti", "Flag", "DataComp",
                           "OrdComp", "RepOrd", "RepDip"}));
}

// Whatever program writes a movement without a reopening counter (an older one
// on another workstation writes it empty), the file stores counter 0.
TEST_F(CompanySchemaTest, AMovementWrittenWithoutACounterIsStoredWithCounterZero) {
    struct Case {
        const char* what;
        const char* sql;
        int progr;  // the movement it writes
        int stored;
    };
    const Case cases[] = {
        {"inserted empty", "INSERT INTO Movimenti (Progr, Progressivo) VALUES (1, NULL)", 1, 0},
        {"inserted without it", "INSERT INTO Movimenti (Progr, Dipendente) VALUES (2, 5)", 2, 0},
        {"inserted with one", "INSERT INTO Movimenti (Progr, Progressivo) VALUES (3, 2)", 3, 2},
        {"emptied", "UPDATE Movimenti SET Progressivo = NULL WHERE Progr = 3", 3, 0},
        {"changed", "UPDATE Movimenti SET Progressivo = 4 WHERE Progr = 3", 3, 4},
    };
    // The cases run in order on one database: "emptied" and "changed" act on the row that
    // "inserted with one" wrote as Progr 3.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db().exec(c.sql);
        // The stored value is compared as a qlonglong QVariant, so a NULL left in place fails
        // instead of passing as 0.
        EXPECT_EQ(db().scalar("SELECT Progressivo FROM Movimenti WHERE Progr = ?", {c.progr}),
                  QVariant(qlonglong(c.stored)));
    }
}

// A company file from before: its upgrade stores counter 0 in the movements
// left empty, in the one transaction of the upgrade, and from then on the file
// does so itself.
TEST_F(CompanySchemaTest, UpgradingAnOlderFileStoresItsEmptyCountersAsZero) {
    // Dropping both triggers and setting user_version to 1 makes the fresh file look like an older
    // one, so the inserts below can keep NULL counters.
    db().execScript(
        "DROP TRIGGER Movimenti_NullCounterInserted; DROP TRIGGER Movimenti_NullCounterUpdated; "
        "PRAGMA user_version = 1");
    db().exec(
        "INSERT INTO Movimenti (Progr, Dipendente, Progressivo) VALUES (1, 5, NULL), "
        "(2, 5, 3), (3, 6, NULL)");
    EXPECT_TRUE(data::upgradeFromSchema(db(), "DorviLavoro"));
    EXPECT_EQ(
        db().scalar("SELECT group_concat(Progressivo) FROM Movimenti ORDER BY Progr").toString(),
        "0,3,0");
    // This row is inserted after the upgrade without Progressivo, so the restored trigger must
    // store 0 and no NULL may remain.
    db().exec("INSERT INTO Movimenti (Progr, Dipendente) VALUES (4, 5)");
    EXPECT_EQ(count("SELECT count(*) FROM Movimenti WHERE Progressivo IS NULL"), 0);
    EXPECT_FALSE(data::upgradeFromSchema(db(), "DorviLavoro")) << "nothing left to do";
}

TEST_F(CompanySchemaTest, KeysRefuseRepeatsAndDefaultsFillWhatWritersLeaveOut) {
    add(Mov{1, "2024-01-31", 7, 5});
    EXPECT_EQ(errorOf("INSERT INTO Movimenti (Progr, Dipendente) VALUES (1, 3)"),
              data::err::DuplicateKey);
    const QString hours =
        "INSERT INTO OreLavoro (Dipend, Data, Anno, Ordine, Progressivo, Ora1, Min1) "
        "VALUES (5, '2024-01-31', 24, 345, 0, 'N ', '')";
    EXPECT_EQ(errorOf(hours), 0);
    // The same hours key a second time is refused; the first insert shows that the row itself is
    // valid.
    EXPECT_EQ(errorOf(hours), data::err::DuplicateKey);
    EXPECT_EQ(db().scalar("SELECT Ora2 || Min2 || Ora3 || Min3 || Ora4 || Min4 FROM OreLavoro")
                  .toString(),
              "000000");
    // Min1 written as '' stays empty, so defaults fill only columns that are left out, not columns
    // written blank.
    EXPECT_EQ(db().scalar("SELECT length(Min1) FROM OreLavoro").toInt(), 0);

    // An order added without Chiuso is open; a repeated key is refused.
    const QString order =
        "INSERT INTO Ordini (Anno, Numero, Progressivo, Descrizione) VALUES (24, 345, 0, 'x')";
    EXPECT_EQ(errorOf(order), 0);
    EXPECT_EQ(count("SELECT Chiuso FROM Ordini"), 0);
    EXPECT_EQ(errorOf(order), data::err::DuplicateKey);
    // A different Progressivo makes a different key, so the same year and number are accepted.
    EXPECT_EQ(errorOf("INSERT INTO Ordini (Anno, Numero, Progressivo) VALUES (24, 345, 1)"), 0);

    db().exec("INSERT INTO Dipendenti (NumOrdine, Cognome) VALUES (3, 'Rossi')");
    EXPECT_EQ(errorOf("INSERT INTO Dipendenti (NumOrdine, Cognome) VALUES (3, 'Bianchi')"),
              data::err::DuplicateKey);
}
