#include "masterdata/holidaycalendar.h"

#include <gtest/gtest.h>

#include "masterfixture.h"

namespace {

using namespace masterdata;

TEST(MonthGrid, PlacesEveryDayUnderItsWeekday) {
    const struct {
        int year, month;
        int firstCell, days;
    } cases[] = {
        {2004, 2, 0, 29},  // starts on Sunday: the first cell; leap year
        {2003, 2, 6, 28},  // starts on Saturday: the seventh cell
        {2000, 2, 2, 29},  // a century divisible by 400 is a leap year
        {2100, 2, 1, 28},  // one that is not, is not
        {2004, 4, 4, 30},
        {2004, 5, 6, 31},  // 31 days from a Saturday: the most cells a month needs (37)
        {2024, 12, 0, 31},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("%1/%2").arg(c.month).arg(c.year).toStdString());
        const MonthGrid g = monthGrid(c.year, c.month);
        EXPECT_EQ(g.firstCell, c.firstCell);
        EXPECT_EQ(g.days, c.days);
        for (int cell = 0; cell < MonthGrid::kCells; ++cell) {
            const int day = cell - c.firstCell + 1;
            EXPECT_EQ(g.dayAt(cell), day >= 1 && day <= c.days ? day : 0) << "cell " << cell;
            // The column of a day is its weekday counted from Sunday.
            if (g.dayAt(cell)) {
                EXPECT_EQ(cell % 7, QDate(c.year, c.month, day).dayOfWeek() % 7);
            }
        }
    }
    EXPECT_EQ(monthGrid(2004, 2).dayAt(-1), 0);
    EXPECT_EQ(monthGrid(2004, 2).dayAt(42), 0);
}

class HolidayTest : public mdtest::MasterFixture {};

TEST_F(HolidayTest, ADaySetAndClearedChangesOnlyItsOwnRow) {
    EXPECT_TRUE(holidaysOfMonth(company(), 2000, 2).empty());  // an empty calendar

    setHoliday(company(), QDate(2000, 2, 29), true);
    setHoliday(company(), QDate(2000, 2, 1), true);
    setHoliday(company(), QDate(2000, 3, 1), true);
    setHoliday(company(), QDate(2000, 1, 31), true);
    // A day set twice (two workstations) stays one row.
    setHoliday(company(), QDate(2000, 2, 29), true);
    EXPECT_EQ(holidaysOfMonth(company(), 2000, 2), (std::set<int>{1, 29}));
    EXPECT_EQ(company().scalar("SELECT count(*) FROM Calendario").toInt(), 4);

    setHoliday(company(), QDate(2000, 2, 29), false);
    // Clearing a day that has no row removes nothing else.
    setHoliday(company(), QDate(2000, 2, 15), false);
    EXPECT_EQ(holidaysOfMonth(company(), 2000, 2), (std::set<int>{1}));
    EXPECT_EQ(holidaysOfMonth(company(), 2000, 3), (std::set<int>{1}));
    EXPECT_EQ(holidaysOfMonth(company(), 2000, 1), (std::set<int>{31}));

    // The daily-hours computation finds a holiday by its typed short date.
    EXPECT_EQ(company()
                  .scalar("SELECT count(*) FROM Calendario WHERE Data = DateValue('01/03/2000')")
                  .toInt(),
              1);
}

TEST(CalendarYears, AlwaysOfferTodaysYear) {
    EXPECT_EQ(calendarYears(QDate(2026, 12, 12)), std::make_pair(2000, 2031));
    EXPECT_EQ(calendarYears(QDate(2002, 1, 1)), std::make_pair(2000, 2007));
}

}  // namespace
