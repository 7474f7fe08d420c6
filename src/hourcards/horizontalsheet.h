#pragma once

// The horizontal attendance sheet: for a month and a range of employees, a
// block of 13 lines per employee laying the month out across the page (one
// column per day, rows of ordinary, holiday and two overtime kinds of hours
// with absence codes and weekend marks, a row of notes), several blocks per
// page, printed in landscape on the direct-print printer. Hours pairs are read
// with minutes in the second field.

#include <QString>
#include <QVariant>
#include <array>
#include <cstdint>
#include <vector>

#include "hourcards/sheetselection.h"

namespace data {
class Database;
}

namespace hourcards {

// One OreDip row as the sheet reads it.
struct SheetHoursRow {
    QDate day;
    std::array<QVariant, 4> hours;    // Ora1..Ora4
    std::array<QVariant, 4> minutes;  // Min1..Min4
    QVariant cause;                   // Causale
};

// The day grid of one employee: four hour rows by 31 day columns, and the
// notes. A cell with a text prints the text; one without prints its hours
// and minutes.
struct DayCell {
    QString text;
    std::int64_t hours = 0;
    std::int64_t minutes = 0;
};
struct DayGrid {
    std::array<std::array<DayCell, 31>, 4> rows;
    std::array<QString, 31> notes;
};

// The grid of an employee's month: reset ("/" in the ordinary row), weekend
// marks for the month's days ("/" on Saturdays, "D" on Sundays, in all four
// rows), the rows filled day by day (a later row of a day overwrites), then
// the ordinary row's "/" removed on a day with other hours.
DayGrid dayGrid(int year, int month, const std::vector<SheetHoursRow>& rows);

// The run: employees by payroll number, every OreDip row of the range and
// month, the company's top-line count, then the printout and the message
// "Stampa inviata correttamente" once the document has really ended. The
// messages "Non ci sono dipendenti da elaborare" and "Non ci sono ore da
// elaborare" end it before any print job is opened. A database or printer
// failure shows its error and abandons the print job.
SheetOutcome printHorizontalSheet(data::Database& company, const SheetRequest& request);

// Blocks per page for a top-line count: (77 - count) / 12, at least one.
int blocksPerPage(int topLines);

}  // namespace hourcards
