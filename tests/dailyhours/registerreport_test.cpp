/*
 * Prints the register report to a window over the fixture's database, then checks the layout's
 * rows. Each row holds the surname, the date as day/month/year, the type, the ten fields and the
 * note.
 */
#include <gtest/gtest.h>

#include <QDialog>

#include "dailyhoursfixture.h"
#include "platform/dialogrunner.h"
#include "platform/report.h"

namespace {

class RegisterReport : public dailytest::DailyHoursFixture {};

// The register's print layout lists the rows of every employee by type and
// day with the surname, each pair's fields as stored.
TEST_F(RegisterReport, ListsEachEmployeesDaysAsStored) {
    addEmployee(12, "Rossi");
    addDay(12, "2024-03-05", 1, {"8", "0", "0", "0", "1", "50", "0", "0", "0", "0"});
    addDay(12, "2024-03-04", 1, {"F", "0", "0", "0", "0", "0", "0", "0", "0", "0"}, "Ferie");
    // Employee 3 has no employee row, so its line prints with an empty surname.
    addDay(3, "2024-03-04", 1, {"7", "30", "0", "0", "0", "0", "0", "0", "0", "0"});

    platform::ReportControl report;
    report.ReportFileName = testing_support::resourcesDir() / "reports" / "OreDip.rpt";
    report.DataFiles[0] = area_.company() / "DorviLavoro.mdb";
    report.Destination = platform::ReportControl::ToWindow;
    // The script's lambda returns 0 for the preview dialog that the window destination opens.
    platform::DialogScript preview([](QDialog&) { return 0; });
    ASSERT_EQ(report.PrintReport(), 0) << report.LastErrorString.toStdString();

    const auto& rows = report.layout().rows;
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].join('|'), "|04/03/2024|1|7|30|0|0|0|0|0|0|0|0|");
    EXPECT_EQ(rows[1].join('|'), "Rossi|04/03/2024|1|F|0|0|0|0|0|0|0|0|0|Ferie");
    EXPECT_EQ(rows[2].join('|'), "Rossi|05/03/2024|1|8|0|0|0|1|50|0|0|0|0|");
}

}  // namespace
