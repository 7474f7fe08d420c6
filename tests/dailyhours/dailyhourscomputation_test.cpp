#include "dailyhours/dailyhourscomputation.h"

#include <gtest/gtest.h>

#include "dailyhoursfixture.h"

using dailyhours::computeMonth;
using dailyhours::MonthResult;

namespace {

class DailyHoursComputation : public dailytest::DailyHoursFixture {};

// March 2024: Friday 1st, Monday 4th ... Sunday 10th.
TEST_F(DailyHoursComputation, SplitsEachDayByTheEmployeeScheduleAndCalendar) {
    addEmployee(1, "Rossi", 8, 0, 1, /*mondayOff=*/true);
    addSchedule(1, "S", "N", 0, 25, "S", 15);  // Saturday worked, Sunday not
    addHoliday("2024-03-06");

    addOrderHours(1, "2024-03-04", "6", "40");           // Monday, the employee's rest day
    addOrderHours(1, "2024-03-05", "5", "0", 1);         // Tuesday, two orders
    addOrderHours(1, "2024-03-05", "4", "30", 2);        //   9.30: 1.30 over, up to 1.50
    addOrderHours(1, "2024-03-06", "4", "0");            // a holiday
    addOrderHours(1, "2024-03-07", "N ", "", 1);         // open work and a code only
    addOrderHours(1, "2024-03-07", "M", QVariant(), 2);  //   a day of nothing
    addOrderHours(1, "2024-03-08", "7", QVariant());     // Min1 without value
    addOrderHours(1, "2024-03-09", "5", "0");            // Saturday, worked by schedule
    addOrderHours(1, "2024-03-10", "2", "0");            // Sunday, rest by schedule
    addOrderHours(1, "2024-03-12", "7", "99");           // within the tolerance
    addOrderHours(1, "2024-03-13", "N ", "");            // the last day: open work only

    // The holiday hours of a replaced row are carried; the rest is lost.
    addDay(1, "2024-03-05", 1, {"1", "1", "8", "0", "1", "1", "1", "1", "1", "1"}, "X");
    addDay(1, "2024-03-05", 2, {"3", "0", "0", "0", "0", "0", "0", "0", "0", "0"}, "Y");
    addDay(1, "2024-03-14", 1, {"F", "0", "0", "0", "0", "0", "0", "0", "0", "0"}, "Z");
    addDay(1, "2024-04-02", 1, {"9", "0", "0", "0", "0", "0", "0", "0", "0", "0"});

    const MonthResult r = computeMonth(db(), 2024, 3);
    ASSERT_TRUE(r.completed());
    EXPECT_EQ(r.rowsRead, 11);
    EXPECT_EQ(r.daysWritten, 8);

    struct Expected {
        const char* day;
        const char* row;
    };
    for (const Expected& e : {
             Expected{"2024-03-04", "0|0|0|0|0|0|6|40|0|0|<null>"},
             Expected{"2024-03-05", "8|0|8|0|1|50|0|0|0|0|<null>"},
             Expected{"2024-03-06", "0|0|0|0|0|0|4|0|0|0|<null>"},
             Expected{"2024-03-07", "0|0|0|0|0|0|0|0|0|0|<null>"},
             Expected{"2024-03-08", "7|0|0|0|0|0|0|0|0|0|<null>"},
             Expected{"2024-03-09", "5|0|0|0|0|0|0|0|0|0|<null>"},
             Expected{"2024-03-10", "0|0|0|0|0|0|2|0|0|0|<null>"},
             Expected{"2024-03-12", "8|0|0|0|0|0|0|0|0|0|<null>"},
             Expected{"2024-03-13", ""},
             Expected{"2024-03-14", "F|0|0|0|0|0|0|0|0|0|Z"},
         })
        EXPECT_EQ(day(1, e.day), e.row) << e.day;
    EXPECT_EQ(day(1, "2024-03-05", 2), "3|0|0|0|0|0|0|0|0|0|Y");
    EXPECT_EQ(day(1, "2024-04-02"), "9|0|0|0|0|0|0|0|0|0|<null>");
}

TEST_F(DailyHoursComputation, EachEmployeeDayIsClosedWithThatEmployeesSettings) {
    addEmployee(1, "Rossi", 6, 0);
    addEmployee(2, "Bianchi", 8, 0);
    addHoliday("2024-03-01");
    addOrderHours(1, "2024-02-29", "7", "0");  // another month
    addOrderHours(1, "2024-03-01", "7", "0");
    addOrderHours(1, "2024-03-04", "7", "0");
    addOrderHours(2, "2024-03-04", "7", "0");
    addOrderHours(3, "2024-03-03", "5", "0");  // not in Dipendenti: Sunday is a working day
    addOrderHours(0, "2024-03-04", "9", "0");  // no employee: left out

    ASSERT_TRUE(computeMonth(db(), 2024, 3).completed());
    EXPECT_EQ(day(1, "2024-03-01"), "0|0|0|0|0|0|7|0|0|0|<null>");  // holiday for everyone
    EXPECT_EQ(day(1, "2024-03-04"), "6|0|0|0|1|0|0|0|0|0|<null>");
    EXPECT_EQ(day(2, "2024-03-04"), "7|0|0|0|0|0|0|0|0|0|<null>");
    EXPECT_EQ(day(3, "2024-03-03"), "5|0|0|0|0|0|0|0|0|0|<null>");
    EXPECT_EQ(day(1, "2024-02-29"), "");
    EXPECT_EQ(day(0, "2024-03-04"), "");

    // Running the month again gives the same rows.
    const int before = count("SELECT count(*) FROM OreDip");
    const MonthResult again = computeMonth(db(), 2024, 3);
    EXPECT_EQ(again.daysWritten, 4);
    EXPECT_EQ(count("SELECT count(*) FROM OreDip"), before);
    EXPECT_EQ(day(1, "2024-03-04"), "6|0|0|0|1|0|0|0|0|0|<null>");
}

// The row a day replaces is the employee's type-1 row whose day is stored
// exactly as the day, also when the walk meets the employee's day again (an
// employee number stored as text sorts after every number).
TEST_F(DailyHoursComputation, ADayReplacesTheRowStoredExactlyForItsDay) {
    addOrderHours(1, "2024-03-05", "9", "0");
    addOrderHours(1, "2024-03-06", "9", "0");
    addOrderHours(1, "2024-03-07", "9", "0");
    addOrderHours(2, "2024-03-07", "6", "0");
    db().exec(
        "INSERT INTO OreLavoro (Dipend, Data, Anno, Ordine, Progressivo, Ora1, Min1) "
        "VALUES ('1x', '2024-03-06', 24, 1, 0, '5', '0'), "
        "('1x', '2024-03-07', 24, 1, 0, '4', '0')");
    addDay(1, "2024-03-05 00:00:00", 1, {"1", "0", "4", "0", "0", "0", "0", "0", "0", "0"});
    addDay(1, "2024-03-06", 1, {"1", "0", " 3 ", "0", "0", "0", "0", "0", "0", "0"}, "X");
    addDay(2, "2024-03-06", 1, {"1", "0", "2", "0", "0", "0", "0", "0", "0", "0"});

    const MonthResult r = computeMonth(db(), 2024, 3);
    ASSERT_TRUE(r.completed());
    EXPECT_EQ(r.daysWritten, 6);
    EXPECT_EQ(day(1, "2024-03-05 00:00:00"), "1|0|4|0|0|0|0|0|0|0|<null>");
    EXPECT_EQ(day(1, "2024-03-05"), "8|0|0|0|1|0|0|0|0|0|<null>");
    EXPECT_EQ(day(1, "2024-03-06"), "5|0|3|0|0|0|0|0|0|0|<null>");
    EXPECT_EQ(day(1, "2024-03-07"), "4|0|0|0|0|0|0|0|0|0|<null>");
    EXPECT_EQ(day(2, "2024-03-06"), "1|0|2|0|0|0|0|0|0|0|<null>");
    EXPECT_EQ(day(2, "2024-03-07"), "6|0|0|0|0|0|0|0|0|0|<null>");
    EXPECT_EQ(count("SELECT count(*) FROM OreDip"), 6);
}

TEST_F(DailyHoursComputation, AMonthWithoutOrderHoursChangesNothing) {
    addOrderHours(0, "2024-03-04", "9", "0");
    addOrderHours(1, "2024-04-01", "9", "0");
    addDay(1, "2024-03-04", 1, {"5", "0", "0", "0", "0", "0", "0", "0", "0", "0"});
    EXPECT_EQ(computeMonth(db(), 2024, 3).status, MonthResult::Status::NoData);
    EXPECT_EQ(day(1, "2024-03-04"), "5|0|0|0|0|0|0|0|0|0|<null>");
}

TEST_F(DailyHoursComputation, AFailurePartWayLeavesTheMonthsPreviousRows) {
    addOrderHours(1, "2024-03-04", "9", "0");
    addOrderHours(2, "2024-03-04", "9", "0");
    ASSERT_TRUE(computeMonth(db(), 2024, 3).completed());
    const QString previous = day(1, "2024-03-04");

    db().exec("UPDATE OreLavoro SET Ora1 = '10'");
    addOrderHours(1, "2024-03-05", "8", "0");
    db().exec(
        "CREATE TRIGGER Refuse BEFORE UPDATE ON OreDip WHEN NEW.Dipend = 2 "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const MonthResult r = computeMonth(db(), 2024, 3);
    EXPECT_EQ(r.status, MonthResult::Status::DatabaseError);
    EXPECT_FALSE(r.errorDescription.isEmpty());
    EXPECT_EQ(day(1, "2024-03-04"), previous);
    EXPECT_EQ(day(1, "2024-03-05"), "");
    EXPECT_FALSE(db().inTransaction());
}

}  // namespace
