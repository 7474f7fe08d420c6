/*
 * Lays out a month for the holiday calendar, and reads and writes the company's holidays as rows
 * of Calendario that hold ISO date text. holidaysOfMonth returns the day numbers found in a month,
 * and setHoliday adds or removes the row of a single day.
 */
#include "masterdata/holidaycalendar.h"

#include "data/database.h"
#include "data/regional.h"

namespace masterdata {

MonthGrid monthGrid(int year, int month) {
    MonthGrid grid;
    // The % 7 turns Qt's Sunday (7) into column 0 and leaves Monday to Saturday as 1 to 6. A
    // 31-day month starting on a Saturday fills cells 6 to 36, within the 42 cells.
    grid.firstCell = QDate(year, month, 1).dayOfWeek() % 7;  // Qt: Monday 1 .. Sunday 7
    grid.days = data::daysInMonth(year, month);
    for (int day = 1; day <= grid.days; ++day) grid.cells[size_t(grid.firstCell + day - 1)] = day;
    return grid;
}

std::set<int> holidaysOfMonth(data::Database& companyDb, int year, int month) {
    const QDate first(year, month, 1);
    data::Statement& st = companyDb.cached(
        QStringLiteral("SELECT Data FROM Calendario WHERE Data >= ? AND Data < ?"));
    // The range runs from the 1st up to but excluding the 1st of the next month; addMonths carries
    // December over into the next year.
    st.bindText(1, data::isoDate(first)).bindText(2, data::isoDate(first.addMonths(1)));
    std::set<int> days;
    while (st.step()) {
        // A date text that fails to parse is skipped rather than counted.
        if (const auto day = data::fromIsoDate(st.columnText(0))) days.insert(day->day());
    }
    // The cached statement is reset so that the next call can bind and step it again.
    st.reset();
    return days;
}

void setHoliday(data::Database& companyDb, const QDate& day, bool holiday) {
    if (holiday)
        companyDb.exec(
            QStringLiteral("INSERT INTO Calendario (Data) VALUES (?) ON CONFLICT DO NOTHING"),
            {data::isoDate(day)});
    else
        companyDb.exec(QStringLiteral("DELETE FROM Calendario WHERE Data = ?"),
                       {data::isoDate(day)});
}

std::pair<int, int> calendarYears(const QDate& today) {
    // The lower bound stays at 2000 whatever today is; the upper bound moves with the current
    // year.
    return {2000, today.year() + 5};
}

}  // namespace masterdata
