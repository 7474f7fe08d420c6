/*
 * Exercises the month insert, which turns one hours/minutes box pair per day into rows of ten
 * fields. dayLayout and dayPlace decide which day boxes a month shows and where they sit.
 * monthInsertFields splits a typed day by the contract day and the overtime rounding. dayEntry
 * sorts a day's boxes into empty, invalid or to be written. checkMonthInsert must accept the boxes
 * before runMonthInsert takes its result, writes the days and returns how many it wrote; on
 * failure it writes nothing and the boxes keep what was typed.
 */
#include "dailyhours/monthinsert.h"

#include <gtest/gtest.h>

#include "dailyhours/dailyhourscomputation.h"
#include "dailyhoursfixture.h"

using namespace dailyhours;

namespace {

TEST(MonthInsertLayout, ShowsTheDaysOfTheMonth) {
    struct Case {
        int month;
        int year;
        int days;
    };
    // Leap years follow the Gregorian rule, so 2000 is a leap year and 2100 is not. A month
    // outside 1 to 12 still lays out 31 days rather than failing.
    for (const Case& c :
         {Case{3, 2024, 31}, Case{4, 2024, 30}, Case{6, 2024, 30}, Case{9, 2024, 30},
          Case{11, 2024, 30}, Case{2, 2024, 29}, Case{2, 2023, 28}, Case{2, 2000, 29},
          Case{2, 2100, 28}, Case{13, 2024, 31}, Case{0, 2024, 31}}) {
        const DayLayout l = dayLayout(c.month, c.year);
        EXPECT_EQ(l.dayCount, c.days) << c.month << "/" << c.year;
        EXPECT_TRUE(l.shows(c.days));
        EXPECT_FALSE(l.shows(c.days + 1));
    }
    // Ten days to a row.
    EXPECT_EQ(dayPlace(1).row, 0);
    // The expected places match row (day - 1) / 10 and column (day - 1) % 10: day 31 gives 30 / 10
    // = 3.
    EXPECT_EQ(dayPlace(10).column, 9);
    EXPECT_EQ(dayPlace(11).row, 1);
    EXPECT_EQ(dayPlace(11).column, 0);
    EXPECT_EQ(dayPlace(31).row, 3);
}

// The day rule with the contract day and the rounding in minutes.
TEST(MonthInsertDayRule, SplitsTypedTimeInMinutes) {
    struct Case {
        const char* what;
        TypedDay day;
        bool rest;
        HourPair contract;
        OvertimeRounding rounding;
        const char* fields;  // Ora1 Min1 ... Ora5 Min5
    };
    // Worked case: 9:50 against an 8:00 contract leaves 1:50, which rounding to 15 takes up to
    // 1:60 or down to 1:45; the minutes field keeps 60 and does not carry into the hours. The
    // contract goes in the first pair and overtime in the third. A rest day puts the whole time in
    // the fourth pair, and F on a rest day puts the contract in the second pair. The sum 7:75 is
    // 8:15, so 0:15 is overtime; 6:75 is 7:15, below the contract, so the fields keep what was
    // typed.
    const Case cases[] = {
        {"rounded up", {"9", "50"}, false, {8, 0}, {15, true}, "8 0 0 0 1 60 0 0 0 0"},
        {"rounded down", {"9", "50"}, false, {8, 0}, {15, false}, "8 0 0 0 1 45 0 0 0 0"},
        {"below the contract", {"7", "30"}, false, {8, 0}, {}, "7 30 0 0 0 0 0 0 0 0"},
        {"empty minutes", {"8", ""}, false, {8, 0}, {}, "8 0 0 0 0 0 0 0 0 0"},
        {"contract 7:30", {"9", "0"}, false, {7, 30}, {}, "7 30 0 0 1 30 0 0 0 0"},
        {"a rest day, whole", {"10", "45"}, true, {8, 0}, {15, true}, "0 0 0 0 0 0 10 45 0 0"},
        {"hours as typed", {"08", "05"}, false, {9, 0}, {}, "08 5 0 0 0 0 0 0 0 0"},
        {"minutes carry in the sum", {"7", "75"}, false, {8, 0}, {}, "8 0 0 0 0 15 0 0 0 0"},
        {"but not in the fields", {"6", "75"}, false, {8, 0}, {}, "6 75 0 0 0 0 0 0 0 0"},
        {"zeros", {"0", "0"}, false, {8, 0}, {}, "0 0 0 0 0 0 0 0 0 0"},
        {"a code", {"M", "30"}, false, {8, 0}, {}, "M 0 0 0 0 0 0 0 0 0"},
        {"lower-case f is a code", {"f", ""}, false, {8, 0}, {}, "f 0 0 0 0 0 0 0 0 0"},
        {"holiday on a Sunday", {"F", ""}, true, {7, 30}, {}, "0 0 7 30 0 0 0 0 0 0"},
    };
    // Joining the ten fields with blanks compares all of them at once; the case name tells which
    // one failed.
    for (const Case& c : cases)
        EXPECT_EQ(monthInsertFields(c.day, c.rest, c.contract, c.rounding).join(" "),
                  QString(c.fields))
            << c.what;

    // Minutes without hours make an empty day, which is skipped rather than refused. Two letters,
    // a digit followed by a letter, a blank, a minute box that is not digits or starts with a
    // blank, a sign, and a non-ASCII letter are all invalid.
    struct Entry {
        TypedDay day;
        DayEntry entry;
    };
    for (const Entry& e :
         {Entry{{"", "30"}, DayEntry::Empty}, Entry{{"FE", ""}, DayEntry::Invalid},
          Entry{{"8a", ""}, DayEntry::Invalid}, Entry{{" ", ""}, DayEntry::Invalid},
          Entry{{"8", "x"}, DayEntry::Invalid}, Entry{{"8", " 5"}, DayEntry::Invalid},
          Entry{{"-1", ""}, DayEntry::Invalid}, Entry{{"è", ""}, DayEntry::Invalid}})
        EXPECT_EQ(dayEntry(e.day), e.entry)
            << e.day.hours.toStdString() << "/" << e.day.minutes.toStdString();
}

// Employee 5 has an 8:00 contract and Mondays off, and 6 March 2024 is a calendar holiday; the
// first insert test shows the insert ignores both.
class MonthInsert : public dailytest::DailyHoursFixture {
protected:
    MonthInsert() {
        addEmployee(5, "Verdi", 8, 0, 1, /*mondayOff=*/true);
        addSchedule(1, "N", "N", 1, 15, "S", 15);
        addHoliday("2024-03-06");
    }
    MonthInsertBoxes boxes(const QString& employee = "5", const QString& year = "2024",
                           const QString& month = "3") {
        MonthInsertBoxes b;
        b.employee = employee;
        b.year = year;
        b.month = month;
        return b;
    }
    // Day numbers start at 1, the box array at 0.
    void set(MonthInsertBoxes& b, int day, const QString& hours, const QString& minutes = {}) {
        b.days[size_t(day - 1)] = {hours, minutes};
    }
    // A refused check records a failure and returns -1 without running, so the test's later row
    // checks see an untouched table.
    std::int64_t insert(MonthInsertBoxes& b) {
        const MonthInsertCheck c = checkMonthInsert(db(), b);
        EXPECT_TRUE(c.ok) << c.message.toStdString();
        return c.ok ? runMonthInsert(db(), c, b) : -1;
    }
};

// Only Saturday and Sunday go to band 2: the employee's rest weekdays and the
// calendar's holidays are days like any other here.
TEST_F(MonthInsert, WritesTheTypedDaysOfTheMonthInMinutes) {
    MonthInsertBoxes b = boxes();
    set(b, 4, "9", "50");   // Monday, the employee's rest weekday
    set(b, 5, "8");         // Tuesday, minutes left empty
    set(b, 6, "9", "20");   // Wednesday, a holiday
    set(b, 9, "10", "45");  // Saturday
    set(b, 10, "F");        // Sunday
    set(b, 11, "M");
    set(b, 12, "", "30");  // minutes alone: nothing
    // Days 4, 5, 6, 9, 10 and 11 give six rows; day 12, with minutes alone, writes none.
    EXPECT_EQ(insert(b), 6);

    // The eleventh column is the note, which is null for every day this insert writes.
    EXPECT_EQ(day(5, "2024-03-04"), "8|0|0|0|1|60|0|0|0|0|<null>");
    EXPECT_EQ(day(5, "2024-03-05"), "8|0|0|0|0|0|0|0|0|0|<null>");
    // The holiday counts as a working Wednesday: 9:20 less 8:00 is 1:20, rounded up to 1:30.
    EXPECT_EQ(day(5, "2024-03-06"), "8|0|0|0|1|30|0|0|0|0|<null>");
    EXPECT_EQ(day(5, "2024-03-09"), "0|0|0|0|0|0|10|45|0|0|<null>");
    // F on Sunday puts the 8:00 contract in the second pair.
    EXPECT_EQ(day(5, "2024-03-10"), "0|0|8|0|0|0|0|0|0|0|<null>");
    EXPECT_EQ(day(5, "2024-03-11"), "M|0|0|0|0|0|0|0|0|0|<null>");
    EXPECT_EQ(day(5, "2024-03-12"), "");
    // Day 5's empty minute box gets back the 0 that was written.
    EXPECT_EQ(b.days[4].minutes, "0");  // the frame shows the minutes it took
}

TEST_F(MonthInsert, EditsTheDaysTypeOneRowInPlace) {
    addDay(5, "2024-03-05", 1, {"1", "1", "1", "1", "1", "1", "1", "1", "2", "30"}, "Visita");
    addDay(5, "2024-03-05", 2, {"3", "0", "0", "0", "0", "0", "0", "0", "0", "0"});
    addDay(5, "2024-03-07", 1, {"7", "0", "0", "0", "0", "0", "0", "0", "0", "0"});
    MonthInsertBoxes b = boxes();
    set(b, 5, "0", "0");
    // Only day 5's type 1 row is overwritten in place, and it keeps its note Visita. Its type 2
    // row stays as it was, and so does day 7, whose boxes were left empty. The count of 3 rows
    // shows that nothing was added.
    EXPECT_EQ(insert(b), 1);
    EXPECT_EQ(day(5, "2024-03-05"), "0|0|0|0|0|0|0|0|0|0|Visita");
    EXPECT_EQ(day(5, "2024-03-05", 2), "3|0|0|0|0|0|0|0|0|0|<null>");
    EXPECT_EQ(day(5, "2024-03-07"), "7|0|0|0|0|0|0|0|0|0|<null>");  // left empty: untouched
    EXPECT_EQ(count("SELECT count(*) FROM OreDip"), 3);
}

TEST_F(MonthInsert, RefusesBadInputWithItsMessageAndWritesNothing) {
    struct Case {
        const char* what;
        MonthInsertBoxes boxes;
        QString message;
        MonthInsertFocus focus;
        int day;
    };
    auto withDay = [&](MonthInsertBoxes b, int d, const QString& h, const QString& m) {
        set(b, d, h, m);
        return b;
    };
    const QString invalid = "Controllare la validita' dei dati inseriti";
    // focusDay is 0 when the refused box is not a day's box. Numbers too large for 64 or 32 bits
    // are refused, not wrapped.
    const Case cases[] = {
        {"no employee", boxes(""), "Numero non valido", MonthInsertFocus::Employee, 0},
        {"employee 0", boxes("0"), "Numero non valido", MonthInsertFocus::Employee, 0},
        {"unknown employee", boxes("6"), "Numero non valido", MonthInsertFocus::Employee, 0},
        {"no year", boxes("5", ""), "Anno non valido", MonthInsertFocus::Year, 0},
        {"year 0", boxes("5", "0"), "Anno non valido", MonthInsertFocus::Year, 0},
        {"two-digit year", boxes("5", "24"), "Anno non valido", MonthInsertFocus::Year, 0},
        {"no month", boxes("5", "2024", ""), "Mese non valido", MonthInsertFocus::Month, 0},
        {"month 13", boxes("5", "2024", "13"), "Mese non valido", MonthInsertFocus::Month, 0},
        {"employee beyond 64 bits", boxes("1e30"), "Numero non valido", MonthInsertFocus::Employee,
         0},
        {"year beyond 32 bits", boxes("5", "4294967296"), "Anno non valido", MonthInsertFocus::Year,
         0},
        {"month beyond 32 bits", boxes("5", "2024", "4294967299"), "Mese non valido",
         MonthInsertFocus::Month, 0},
        {"two letters", withDay(boxes(), 3, "FE", ""), invalid, MonthInsertFocus::DayHours, 3},
        {"a blank", withDay(boxes(), 7, " ", ""), invalid, MonthInsertFocus::DayHours, 7},
        {"minutes not a number", withDay(boxes(), 8, "8", "3a"), invalid,
         MonthInsertFocus::DayMinutes, 8},
    };
    for (const Case& c : cases) {
        MonthInsertBoxes b = c.boxes;
        set(b, 1, "8", "0");  // a good day before the refusal
        const MonthInsertCheck check = checkMonthInsert(db(), b);
        EXPECT_FALSE(check.ok) << c.what;
        EXPECT_EQ(check.message, c.message) << c.what;
        EXPECT_EQ(check.focus, c.focus) << c.what;
        EXPECT_EQ(check.focusDay, c.day) << c.what;
    }
    // Only the check ran, so the table stays empty.
    EXPECT_EQ(count("SELECT count(*) FROM OreDip"), 0);

    // Boxes of days the month does not have are not read: day 30 of February.
    MonthInsertBoxes feb = boxes("5", "2023", "2");
    set(feb, 29, "8");
    set(feb, 30, "FE");
    // February 2023 has 28 days, so the boxes of days 29 and 30 are not read: the bad 30 is not
    // refused, the good 29 is not written, and runMonthInsert returns 0.
    const MonthInsertCheck check = checkMonthInsert(db(), feb);
    ASSERT_TRUE(check.ok);
    EXPECT_EQ(runMonthInsert(db(), check, feb), 0);
    EXPECT_EQ(count("SELECT count(*) FROM OreDip"), 0);

    // The checks of the single boxes as they change.
    EXPECT_EQ(checkYearBox(""), "Anno non valido");
    EXPECT_EQ(checkYearBox("0"), "Anno non valido");
    // An incomplete year passes the single-box check while it is being typed; the full range is
    // left to checkMonthInsert.
    EXPECT_EQ(checkYearBox("2"), "");  // still typing
    EXPECT_EQ(checkYearBox("99999999999"), "Anno non valido");
    EXPECT_EQ(checkMonthBox("0"), "Mese non valido");
    EXPECT_EQ(checkMonthBox("12/"), "");
}

TEST_F(MonthInsert, AFailurePartWayWritesNoDay) {
    addDay(5, "2024-03-12", 1, {"7", "0", "0", "0", "0", "0", "0", "0", "0", "0"});
    // The trigger aborts any update of OreDip, so updating day 12's stored row fails, while day 5,
    // a new row, takes an insert. The expectations show the run keeps neither and leaves day 5's
    // minute box empty.
    db().exec(
        "CREATE TRIGGER Refuse BEFORE UPDATE ON OreDip "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    MonthInsertBoxes b = boxes();
    set(b, 5, "8");
    set(b, 12, "9");
    const MonthInsertCheck check = checkMonthInsert(db(), b);
    ASSERT_TRUE(check.ok);
    EXPECT_THROW(runMonthInsert(db(), check, b), data::DbError);
    EXPECT_EQ(day(5, "2024-03-05"), "");
    EXPECT_EQ(day(5, "2024-03-12"), "7|0|0|0|0|0|0|0|0|0|<null>");
    EXPECT_EQ(b.days[4].minutes, "");
}

}  // namespace

// The years the windows' four-digit boxes can give are the years the checks
// take, whoever calls them: the month insert from 100, the daily-hours
// request from 1, both up to 9999.
TEST_F(MonthInsert, YearsBeyondTheBoxesAreRefusedByTheChecks) {
    // Both checks refuse -1, 0, 10000 and 2147483647; only the daily-hours request takes years
    // below 100, such as 5.
    const struct {
        const char* year;
        bool insert;
        bool request;
    } cases[] = {
        {"-1", false, false},         {"0", false, false},  {"5", false, true},
        {"100", true, true},          {"9999", true, true}, {"10000", false, false},
        {"2147483647", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.year);
        MonthInsertBoxes b = boxes("5", c.year, "3");
        const MonthInsertCheck check = checkMonthInsert(db(), b);
        EXPECT_EQ(check.ok, c.insert);
        if (!c.insert) {
            EXPECT_EQ(check.message, "Anno non valido");
            EXPECT_EQ(check.focus, MonthInsertFocus::Year);
        }
        const dailyhours::MonthRequest request = dailyhours::checkMonthRequest(c.year, "3");
        EXPECT_EQ(request.ok, c.request);
        if (!c.request) {
            EXPECT_EQ(request.message, "Anno errato");
        }
    }
}
