/*
 * Tests for purgeMovementsAndHours and its Elabora wrapper, which delete movements, card rows and
 * order hours for a range of employees and days. The fixture gives employees 12, 13 and 14 one row
 * per table on each of four days around March 2004, but only 0, 12, 13 and 15 have a Dipendenti
 * row, so employee 14's rows are expected to survive a purge that covers it. Each test lists the
 * days left per employee through days, or counts rows, and compares them with what march's range
 * should remove.
 */
#include "calculation/purge.h"

#include <gtest/gtest.h>

#include "companyfixture.h"
#include "data/dberror.h"
#include "framework/corvanem.h"
#include "common/forms/fakecommandsurface.h"
#include "platform/messages.h"

using namespace calculation;
using calctest::Mov;

namespace {

class PurgeTest : public calctest::CompanyFixture {
protected:
    PurgeTest() {
        // Employee 15 has a Dipendenti row but no data, while 14 has data but no Dipendenti row;
        // the tests use both cases.
        for (int n : {0, 12, 13, 15})
            db().exec(QStringLiteral("INSERT INTO Dipendenti (NumOrdine, Cognome) VALUES (?, 'X')"),
                      {n});
        // OreDip exists only so the tests can check that daily hours survive the purge.
        db().exec(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS OreDip (Dipend INTEGER, Data DATE, Tipo INTEGER)"));
        // Employees 12 to 14 over the days around March 2004; 14 is not in Dipendenti.
        for (int e : {12, 13, 14})
            for (const char* day : {"2004-02-29", "2004-03-01", "2004-03-31", "2004-04-01"}) {
                // 2004-02-29 and 2004-04-01 lie just outside March, while 03-01 and 03-31 are its
                // two ends, so each employee has two rows inside the range and two outside.
                const QString d = QString::fromUtf8(day);
                add(Mov{e, d, 8, 0});
                addHours(e, d, 345, "8", "0");
                db().exec(QStringLiteral("INSERT INTO Cartellino (Dipend, Data) VALUES (?, ?)"),
                          {e, d});
                db().exec(
                    QStringLiteral("INSERT INTO OreDip (Dipend, Data, Tipo) VALUES (?, ?, 0)"),
                    {e, d});
            }
        // Employee 0's journal movement on 03-10 is inside the days but outside every tested
        // employee range, so it must remain; this makes 13 movements and 12 card rows in all.
        add(Mov{0, QStringLiteral("2004-03-10"), 9, 0, 97});  // a journal row
        db().exec(
            QStringLiteral("INSERT INTO Ordini (Anno, Numero, Progressivo, Data) "
                           "VALUES (24, 345, 0, '2004-03-01')"));
    }
    // Purges employees first to last over all of March 2004, both ends included.
    PurgeRequest march(int first, int last) {
        return PurgeRequest{first, last, QDate(2004, 3, 1), QDate(2004, 3, 31)};
    }
    // Days left of one employee in a table, as "MM-DD" joined.
    QString days(const QString& table, const QString& field, int employee) {
        // Table and field are formatted into the SQL because they cannot be bound; substr(Data, 6)
        // turns 2004-03-01 into 03-01.
        data::Statement st =
            db().prepare(QStringLiteral("SELECT substr(Data, 6) FROM %1 WHERE %2 = ? "
                                        "ORDER BY Data")
                             .arg(table, field));
        st.bindInt(1, employee);
        QStringList out;
        while (st.step()) out << st.columnText(0);
        return out.join(QLatin1Char(' '));
    }
};

}  // namespace

TEST_F(PurgeTest, DeletesTheRangeOfEmployeesAndDaysBothEndsIncluded) {
    // Range 12 to 14 finds only 12 and 13 in Dipendenti, hence 2 employees; each loses 03-01 and
    // 03-31, so 4 rows go from each table.
    const PurgeResult r = purgeMovementsAndHours(db(), march(12, 14));
    EXPECT_FALSE(r.noEmployees);
    EXPECT_EQ(r.employees, 2);
    EXPECT_EQ(r.movementsDeleted, 4);
    EXPECT_EQ(r.cardRowsDeleted, 4);
    EXPECT_EQ(r.hoursDeleted, 4);
    for (int e : {12, 13}) {
        EXPECT_EQ(days("Movimenti", "Dipendente", e), QStringLiteral("02-29 04-01"));
        EXPECT_EQ(days("Cartellino", "Dipend", e), QStringLiteral("02-29 04-01"));
        EXPECT_EQ(days("OreLavoro", "Dipend", e), QStringLiteral("02-29 04-01"));
    }
    // Employee 14 has no Dipendenti row: kept. So are the daily hours, the
    // orders and the journal row of employee 0, who is outside the range.
    EXPECT_EQ(days("Movimenti", "Dipendente", 14), QStringLiteral("02-29 03-01 03-31 04-01"));
    EXPECT_EQ(days("OreLavoro", "Dipend", 14), QStringLiteral("02-29 03-01 03-31 04-01"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OreDip")), 12);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Ordini")), 1);
    EXPECT_EQ(days("Movimenti", "Dipendente", 0), QStringLiteral("03-10"));
}

TEST_F(PurgeTest, SingleEmployeeAndEmptyRanges) {
    purgeMovementsAndHours(db(), march(13, 13));
    EXPECT_EQ(days("Movimenti", "Dipendente", 12), QStringLiteral("02-29 03-01 03-31 04-01"));
    EXPECT_EQ(days("Movimenti", "Dipendente", 13), QStringLiteral("02-29 04-01"));
    // Employee 15 exists but has no rows: nothing happens.
    EXPECT_EQ(purgeMovementsAndHours(db(), march(15, 15)).movementsDeleted, 0);
    // No employee in the range.
    const PurgeResult none = purgeMovementsAndHours(db(), march(16, 99));
    // No Dipendenti row falls in 16 to 99, so noEmployees is set and employee 14's four movements
    // are still there.
    EXPECT_TRUE(none.noEmployees);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Movimenti WHERE Dipendente = 14")), 4);
}

TEST_F(PurgeTest, ElaboraTellsWhatHappenedAndAFailureDeletesNothing) {
    platform::MessageRecorder messages;
    testing_support::FakeCommandSurface surface;
    // Sets the title carried by Elabora's messages; the check below expects it to be Azzeramento.
    framework::corvaneM().TitoloMsg = purgeProcedure();

    // An empty employee range ends with one message and ErrOp 1, without throwing.
    Elabora(db(), march(16, 99));
    EXPECT_EQ(messages.texts(), QStringList{"Non ci sono dati da elaborare"});
    EXPECT_EQ(messages.last().title, QStringLiteral("Azzeramento"));
    EXPECT_EQ(framework::corvaneM().ErrOp, 1);

    // The order hours cannot be deleted: the movements and card rows stay too.
    messages.clear();
    // Aborting every delete on OreLavoro makes the purge fail; the counts staying at 13 movements
    // and 12 card rows show no table lost rows, and no transaction is left open.
    db().exec(
        QStringLiteral("CREATE TRIGGER guasto BEFORE DELETE ON OreLavoro "
                       "BEGIN SELECT RAISE(ABORT, 'guasto'); END"));
    Elabora(db(), march(12, 13));
    EXPECT_EQ(framework::corvaneM().ErrOp, 1);
    ASSERT_EQ(messages.all().size(), 1u);
    EXPECT_EQ(messages.last().icon, platform::Icon::Critical);
    EXPECT_TRUE(messages.last().text.startsWith(QStringLiteral("Errore #")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Movimenti")), 13);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Cartellino")), 12);
    EXPECT_FALSE(db().inTransaction());

    messages.clear();
    db().exec(QStringLiteral("DROP TRIGGER guasto"));
    // With the trigger gone the same request shows no message, sets ErrOp to 0 and leaves 13 - 4 =
    // 9 movements.
    Elabora(db(), march(12, 13));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(framework::corvaneM().ErrOp, 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Movimenti")), 9);
}
