#pragma once

#include <QDate>
#include <array>
#include <set>

namespace data {
class Database;
}

namespace masterdata {

// The cells of a month in the holiday calendar: six weeks of seven days,
// starting on Sunday. Cell k lies in row k / 7 and column k % 7.
struct MonthGrid {
    static constexpr int kCells = 42;
    int firstCell = 0;  // the weekday of the 1st, counted from Sunday (0) to Saturday (6)
    int days = 0;       // 28 to 31, Gregorian leap years
    std::array<int, kCells> cells{};  // the day shown in each cell; 0 for an empty cell

    // The day of a cell; 0 for an empty cell or an index outside the grid.
    int dayAt(int cell) const { return cell >= 0 && cell < kCells ? cells[size_t(cell)] : 0; }
};
MonthGrid monthGrid(int year, int month);

// The days of a month that are holidays of the company (rows of Calendario).
std::set<int> holidaysOfMonth(data::Database& companyDb, int year, int month);

// Makes a day a holiday (adds its row unless there is one) or a working day
// (removes that day's row, and only that). Throws data::DbError when the
// database refuses; the calendar then keeps the day as it was.
void setHoliday(data::Database& companyDb, const QDate& day, bool holiday);

// The years the calendar's year list offers: from 2000 to five years after
// the current one, so that today's year is always among them.
std::pair<int, int> calendarYears(const QDate& today);

}  // namespace masterdata
