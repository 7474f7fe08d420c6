/*
 * Checks the daily-hours table OreDip and its list view OreDipA against the fixture's database.
 * The table's key allows one row per employee, date and type. The view joins the employee names,
 * keeps rows whose employee is unknown, and answers the engine's Year() and Month() filters. It
 * also maps each row back to OreDip by rowid so the list can update through the table.
 */
#include <gtest/gtest.h>

#include "common/dberrors.h"
#include "dailyhoursfixture.h"

namespace {

using DailyHoursSchema = dailytest::DailyHoursFixture;

// Ten values, one for each of the five hour and minute pairs listed among OreDipA's columns.
const QStringList kZeros{"0", "0", "0", "0", "0", "0", "0", "0", "0", "0"};

TEST_F(DailyHoursSchema, OneRowPerEmployeeDayAndType) {
    addDay(12, "2024-03-15", 1, kZeros);
    addDay(12, "2024-03-15", 2, kZeros);  // another type of the same day
    addDay(13, "2024-03-15", 1, kZeros);
    // Only this fourth insert repeats employee 12, the date and type 1, so only it must fail with
    // DuplicateKey.
    EXPECT_EQ(testing_support::errorOf([&] { addDay(12, "2024-03-15", 1, kZeros); }),
              data::err::DuplicateKey);
}

TEST_F(DailyHoursSchema, ListShowsNamesAndFiltersByEmployeeYearAndMonth) {
    addEmployee(12, "D'Amico");
    db().exec("UPDATE Dipendenti SET Nome = 'Anna'");
    addDay(12, "2024-03-15", 1, kZeros, "Visita");
    addDay(12, "2024-04-01", 1, kZeros);
    addDay(44, "2024-03-02", 1, kZeros);  // no such employee: listed all the same

    EXPECT_EQ(count("SELECT count(*) FROM OreDipA"), 3);
    EXPECT_EQ(db().scalar("SELECT Cognome || ' ' || Nome FROM OreDipA WHERE Dipend = 12 AND "
                          "Causale = 'Visita'")
                  .toString(),
              "D'Amico Anna");
    // Employee 44 has no Dipendenti row, so its name column comes back without value instead of
    // the row being dropped.
    EXPECT_FALSE(db().scalar("SELECT Cognome FROM OreDipA WHERE Dipend = 44").isValid());
    // The register's conditions, in the engine's own spelling.
    EXPECT_EQ(count("Select count(*) from OreDipA Where Year(Data) = 2024 And Month(Data) = 3"), 2);
    EXPECT_EQ(count("Select count(*) from OreDipA Where Dipend = 12 And Month(Data) = 4"), 1);

    // The list updates its rows through the table.
    EXPECT_EQ(db().scalar("SELECT BaseTable FROM _ViewBase WHERE View = 'OreDipA'").toString(),
              "OreDip");
    EXPECT_EQ(count("SELECT count(*) FROM OreDipA v JOIN OreDip t ON t.rowid = v._rowid AND "
                    "t.Dipend = v.Dipend AND t.Data = v.Data"),
              3);
    // mid(1) leaves out the view's first column; the rest must match in exactly this order.
    EXPECT_EQ(db().columnNames("OreDipA").mid(1),
              (QStringList{"Dipend", "Cognome", "Nome", "Tipo", "Data", "Ora1", "Min1", "Ora2",
                           "Min2", "Ora3", "Min3", "Ora4", "Min4", "Ora5", "Min5", "Causale"}));
}

}  // namespace
