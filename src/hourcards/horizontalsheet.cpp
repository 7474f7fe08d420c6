/*
 * Builds and prints the horizontal attendance sheet. monthRows reads every OreDip row of the
 * request's employee range and month, grouped by employee. dayGrid turns one employee's rows into
 * a 4 by 31 grid of marks, codes and hours, and composeBlock lays that grid out as one block of
 * fixed-column lines. printHorizontalSheet walks the employees by payroll number and fits
 * blocksPerPage blocks under the company's top lines on each landscape page. Columns are fixed, so
 * day d's cell always starts at column 6d+18 on every block and page.
 */
#include "hourcards/horizontalsheet.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "clockcards/cardwindows.h"
#include "data/database.h"
#include "data/dberror.h"
#include "data/regional.h"
#include "framework/corvanem.h"
#include "hourcards/calendar.h"
#include "hourcards/companyheading.h"
#include "hourcards/hourpairs.h"
#include "hourcards/linecomposer.h"
#include "hourcards/printformat.h"
#include "hourcards/printjob.h"
#include "platform/messages.h"
#include "platform/printer.h"

namespace hourcards {

namespace {

// The grid always has 31 day columns; days past the month's end keep the reset mark that dayGrid
// gives them.
constexpr int Days = 31;
constexpr int HourRows = 4;
// Lines per employee block; with the block count it sizes the line fit of each page.
constexpr int BlockLines = 13;
// The printout's widest line ("Totali" of the day numbers' line ends at 217).
constexpr int SheetColumns = 217;
// The sheet reads the second field of a pair as minutes, unlike the hour cards, which use
// hundredths.
constexpr SecondUnit Unit = SecondUnit::Minutes;

const QString Slash = QStringLiteral("/");

const std::array<QString, HourRows> RowLabels = {
    QStringLiteral("Ore Ordinarie"), QStringLiteral("Ferie/Permes."),
    QStringLiteral("Ore Straordin."), QStringLiteral("Ore Straordin.")};

// Day 1 starts at column 24 and day 31 at column 204, six columns apart so a three-character code
// or note fits; the day numbers print one column further right (6d+19).
int dayColumn(int day) {
    return 6 * day + 18;
}

QString fieldText(const QVariant& field) {
    return field.isValid() && !field.isNull() ? field.toString() : QString();
}

// A field that holds no hours: Null, empty, or the number 0 ("0", "00").
bool holdsZero(const QString& text) {
    if (text.trimmed().isEmpty()) return true;
    // A text that is not a number is not zero, so it goes on to the code and hours checks.
    const auto number = data::parseNumber(text);
    return number && *number == 0;
}

// The text a code prints in the grid; empty for no code of the sheet's own.
QString codeText(const QString& hours) {
    // These five codes print as fixed, padded texts. They are checked before the zero test, so one
    // of them always replaces the day's mark.
    if (hours == QLatin1String("E")) return QStringLiteral("Error");
    if (hours == QLatin1String("M")) return QStringLiteral("Mlt  ");
    if (hours == QLatin1String("F")) return QStringLiteral("F");
    if (hours == QLatin1String("T")) return QStringLiteral("Mtr  ");
    if (hours == QLatin1String("I")) return QStringLiteral("Inf  ");
    return {};
}

void fillCell(DayCell& cell, const QVariant& hoursField, const QVariant& minutesField) {
    const QString hours = fieldText(hoursField);
    const QString minutes = fieldText(minutesField);
    if (const QString code = codeText(hours); !code.isEmpty()) {
        cell.text = code;
        return;
    }
    // A blank hours field, or a pair whose two parts are both zero, leaves the reset or weekend
    // mark in place with zero counts, so a Sunday holding "0" and "00" still prints D.
    if (hours == QLatin1String(" ") || (holdsZero(hours) && holdsZero(minutes))) {
        // No hours: the cell keeps its mark.
        cell.hours = 0;
        cell.minutes = 0;
        return;
    }
    // Any other code that isAbsenceCode accepts prints as stored; composeBlock skips cells with
    // text, so it adds nothing to the totals.
    if (isAbsenceCode(hours)) {
        // Another code prints as stored and counts nothing.
        cell.text = hours;
        return;
    }
    // Real hours clear the mark so that the cell prints numbers; fractional field values are
    // rounded to whole hours and whole minutes.
    cell.text.clear();
    cell.hours = std::llround(fieldNumber(hoursField));
    cell.minutes = std::llround(fieldNumber(minutesField));
}

// The rows of every employee of the month, by employee.
using EmployeeRows = std::unordered_map<std::int64_t, std::vector<SheetHoursRow>>;

// One query covers the whole range. The ORDER BY keeps each employee's rows by day and then Tipo,
// so in dayGrid a later Tipo of the same day overwrites the earlier one.
EmployeeRows monthRows(data::Database& company, const SheetRequest& request) {
    data::Statement st = company.prepare(
        QStringLiteral("SELECT Dipend, Data, Ora1, Min1, Ora2, Min2, Ora3, Min3, Ora4, Min4, "
                       "Causale FROM OreDip WHERE Dipend BETWEEN ?1 AND ?2 AND Data >= ?3 AND "
                       "Data < ?4 ORDER BY Dipend, Data, Tipo"),
        false);
    st.bindInt(1, request.firstEmployee)
        .bindInt(2, request.lastEmployee)
        .bindText(3, data::isoDate(request.firstDay()))
        .bindText(4, data::isoDate(request.lastDay().addDays(1)));
    EmployeeRows rows;
    while (st.step()) {
        // Only the first ten characters are parsed, which drops any time part; a row whose date
        // cannot be read is skipped.
        const auto day = data::fromIsoDate(st.columnText(1).left(10));
        if (!day) continue;
        SheetHoursRow row;
        row.day = *day;
        for (int k = 0; k < HourRows; ++k) {
            row.hours[size_t(k)] = st.columnValue(2 + 2 * k);
            row.minutes[size_t(k)] = st.columnValue(3 + 2 * k);
        }
        row.cause = st.columnValue(10);
        // An employee without rows gets no entry here; printHorizontalSheet gives such an employee
        // an empty row list instead.
        rows[st.columnInt(0)].push_back(std::move(row));
    }
    return rows;
}

// The 13 lines of an employee's block.
void composeBlock(LineComposer& lines, const SheetEmployee& e, const SheetRequest& request,
                  const DayGrid& grid) {
    lines.blankLine();
    lines.at(7, QStringLiteral("Cognome e Nome"))
        .at(45, QStringLiteral("Matricola"))
        .at(57, QStringLiteral("Data nascita"))
        .at(73, QStringLiteral("Data assunzione"))
        .at(92, QStringLiteral("Qualifica"))
        .at(116, QStringLiteral("Org"))
        .at(123, QStringLiteral("N.ord"))
        .at(130, QStringLiteral("Periodo"))
        .blankLine();
    lines.blankLine();
    // A header field prints only when it holds a value, so a Null field leaves its column blank.
    auto field = [&](int column, const QVariant& value, const QString& text) {
        if (value.isValid() && !value.isNull()) lines.at(column, text);
    };
    field(7, e.surname, e.surname.toString());
    field(21, e.name, e.name.toString());
    field(47, e.payrollNumber, Format(e.payrollNumber, QStringLiteral("#####")));
    field(59, e.birthDate, Format(e.birthDate, QStringLiteral("ddddd")));
    field(78, e.hiringDate, Format(e.hiringDate, QStringLiteral("ddddd")));
    field(92, e.grade, e.grade.toString().left(20));
    field(116, e.department, e.department.toString());
    // The order number and the month/year period always print, with the slash fixed at column 133.
    lines.at(124, Format(double(e.number), QStringLiteral("#####")))
        .at(131, Format(request.month, QStringLiteral("##")))
        .at(133, Slash)
        .at(134, Format(request.year, QStringLiteral("##")))
        .endLine();
    lines.blankLine();
    lines.at(7, QStringLiteral("Giorni"));
    for (int d = 1; d <= Days; ++d) lines.at(6 * d + 19, Format(d, QStringLiteral("#0")));
    lines.at(212, QStringLiteral("Totali")).endLine();
    for (int d = 1; d <= Days; ++d) lines.at(dayColumn(d), QStringLiteral("___"));
    lines.endLine();
    for (int k = 0; k < HourRows; ++k) {
        lines.at(7, RowLabels[size_t(k)]);
        std::int64_t hours = 0, minutes = 0;
        for (int d = 1; d <= Days; ++d) {
            const DayCell& cell = grid.rows[size_t(k)][size_t(d - 1)];
            // A cell with text (a mark, a sheet code or a stored absence code) prints that text
            // and adds nothing to the row's totals.
            if (!cell.text.isEmpty()) {
                lines.at(dayColumn(d), cell.text);
                continue;
            }
            hours += cell.hours;
            minutes += cell.minutes;
            // A cell shows hours plus minutes/100, so 7 h 30 prints as 7.30 with the regional
            // decimal sign and 8 h 0 prints as 8; an all-zero cell prints nothing.
            const double value = double(cell.hours) + double(cell.minutes) / 100.0;
            if (value != 0)
                lines.at(dayColumn(d), Format(value, cell.minutes != 0 ? QStringLiteral("##.00")
                                                                       : QStringLiteral("##")));
        }
        // The row total converts everything to minutes and splits it back, so minutes past an hour
        // carry into the hours; the rest prints after the fixed comma at column 214.
        const SignedSplit total = splitSigned(hours * unitsPerHour(Unit) + minutes, Unit);
        lines.at(211, Format(double(total.hours), QStringLiteral("##0")))
            .at(214, QStringLiteral(","))
            .at(215, Format(double(total.rest), QStringLiteral("00")))
            .endLine();
    }
    lines.at(7, QStringLiteral("Note"));
    for (int d = 1; d <= Days; ++d) {
        // Notes are cut to three characters so they fit between the day columns.
        const QString note = grid.notes[size_t(d - 1)].left(3);
        if (!note.isEmpty()) lines.at(dayColumn(d), note);
    }
    lines.blankLine();
    lines.at(7, QString(200, u'_')).endLine();
}

}  // namespace

// The page budget is 77 lines minus the top lines, at 12 per block: 5 top lines give trunc(72/12)
// = 6 blocks. A negative count counts as 0, and from 66 top lines on the quotient drops below one,
// so the minimum of one applies.
int blocksPerPage(int topLines) {
    return std::max(1, int(std::trunc((77.0 - std::max(0, topLines)) / 12.0)));
}

DayGrid dayGrid(int year, int month, const std::vector<SheetHoursRow>& rows) {
    DayGrid grid;
    // Only the ordinary row starts with "/" on all 31 days; the other three rows start empty.
    for (DayCell& cell : grid.rows[0]) cell.text = Slash;
    const QDate first = firstDayOfMonth(year, month);
    const int length = data::daysInMonth(year, month);
    // Only the month's real days get weekend marks, and an invalid first day skips them all.
    for (int d = 1; d <= length && first.isValid(); ++d) {
        const int weekday = weekdayNumber(first.addDays(d - 1));
        // Weekday 7 gets "/" and weekday 1 gets "D" in all four rows, replacing the reset mark.
        if (weekday != 1 && weekday != 7) continue;
        for (auto& row : grid.rows)
            row[size_t(d - 1)].text = weekday == 7 ? Slash : QStringLiteral("D");
    }
    for (const SheetHoursRow& r : rows) {
        const int d = r.day.day();
        // A day outside 1..31 would fall outside the grid, so it is skipped.
        if (d < 1 || d > Days) continue;
        for (int k = 0; k < HourRows; ++k)
            fillCell(grid.rows[size_t(k)][size_t(d - 1)], r.hours[size_t(k)], r.minutes[size_t(k)]);
        // A later row's non-Null cause replaces the earlier note; a Null cause keeps the note
        // already there.
        if (r.cause.isValid() && !r.cause.isNull()) grid.notes[size_t(d - 1)] = r.cause.toString();
    }
    // This pass runs only after every row is filled. A "/" left in the ordinary row is cleared
    // when any other row of that day has hours, so the cell prints blank; a Sunday's D is not "/"
    // and stays.
    for (int d = 0; d < Days; ++d) {
        DayCell& ordinary = grid.rows[0][size_t(d)];
        if (ordinary.text != Slash) continue;
        for (int k = 1; k < HourRows; ++k) {
            const DayCell& other = grid.rows[size_t(k)][size_t(d)];
            if (other.hours != 0 || other.minutes != 0) {
                ordinary.text.clear();
                break;
            }
        }
    }
    return grid;
}

// The run stops at the first failure. The order is employees, then hours, then the heading, then
// the job, so the two empty cases show their message before any print job exists.
SheetOutcome printHorizontalSheet(data::Database& company, const SheetRequest& request) {
    try {
        const std::vector<SheetEmployee> employees =
            employeesInService(company, request, EmployeeOrder::ByPayrollNumber);
        if (employees.empty()) {
            tellSheet(sheettexts::NoEmployees);
            return SheetOutcome::NoEmployees;
        }
        const EmployeeRows rows = monthRows(company, request);
        if (rows.empty()) {
            tellSheet(sheettexts::NoHours);
            return SheetOutcome::NoHours;
        }
        const int topLines = readCompanyHeading(request.dittaFile).topLines;
        const int capacity = blocksPerPage(topLines);
        // A page holds its blank line, the top lines and its blocks.
        DirectPrintJob job({.fitColumns = SheetColumns,
                            .fitLines = 1 + topLines + BlockLines * capacity,
                            .orientation = platform::Landscape});
        if (!job.open()) return SheetOutcome::Failed;
        LineComposer lines;
        const std::vector<SheetHoursRow> none;
        int onPage = 0;
        for (const SheetEmployee& e : employees) {
            // Top blank lines go before the first block and before the first block of each new
            // page. newPage is called only when another employee follows a full page, so no empty
            // trailing page is started.
            if (onPage == 0 || onPage == capacity) {
                if (onPage == capacity) {
                    onPage = 0;
                    if (!job.newPage()) return SheetOutcome::Failed;
                }
                for (int i = 0; i < topLines; ++i) lines.blankLine();
            }
            ++onPage;
            const auto found = rows.find(e.number);
            composeBlock(
                lines, e, request,
                dayGrid(request.year, request.month, found == rows.end() ? none : found->second));
            // Each block goes to the job as soon as it is composed.
            if (!job.print(lines)) return SheetOutcome::Failed;
        }
        // The success message shows only after end succeeds; an exception skips it.
        if (!job.end()) return SheetOutcome::Failed;
    } catch (const data::DbError& error) {
        // The print job, if any, was abandoned on the way out.
        clockcards::tellCardFailure(error);
        return SheetOutcome::Failed;
    }
    platform::tell(framework::corvaneM().TitoloMsg, sheettexts::Sent, platform::Icon::Information);
    return SheetOutcome::Printed;
}

}  // namespace hourcards
