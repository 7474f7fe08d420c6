/*
 * Prints the vertical attendance sheet in two stages over two databases. rebuildOreLav reads the
 * month's hours from the company's OreDip into a map keyed by employee and day. It then rewrites
 * the scratch OreLav with one row per listed employee and calendar day. printOreLav reads OreLav
 * back in employee and date order and passes each row to VerticalPrintout, which composes lines
 * into the direct print job and tracks the page's line count, the page number and the current
 * employee's running totals. printVerticalSheet runs the two stages in order and turns empty
 * results into the sheet's messages.
 */
#include "hourcards/verticalsheet.h"

#include <QHash>
#include <array>
#include <cmath>
#include <unordered_map>

#include "clockcards/cardwindows.h"
#include "data/database.h"
#include "data/dberror.h"
#include "data/regional.h"
#include "data/schema.h"
#include "framework/corvanem.h"
#include "hourcards/calendar.h"
#include "hourcards/companyheading.h"
#include "hourcards/hourpairs.h"
#include "hourcards/linecomposer.h"
#include "hourcards/printformat.h"
#include "hourcards/printjob.h"

namespace hourcards {

namespace {

constexpr int Pairs = 5;
constexpr int RuleLength = 133;
// The printout's widest line, fitted to the paper's printable width.
constexpr int SheetColumns = 133;
// Lines a page holds beyond the counted ones, added to LargRiga when printOreLav fits the job.
constexpr int UncountedLines = 7;
// Where each kind of hours prints, on the day lines and the totals line.
constexpr std::array<int, Pairs> HoursColumn = {34, 47, 62, 83, 104};
constexpr SecondUnit Unit = SecondUnit::Minutes;

// A rule of 133 underscores, printed from column 1 under the page title, under each employee block
// and before the totals.
const QString Rule = QString(RuleLength, u'_');

// The ten pair fields of a row, Ora1, Min1 .. Ora5, Min5.
using PairFields = std::array<QVariant, 2 * Pairs>;

// The hours query, the OreLav insert and the read-back all use this list, so the ten fields keep
// the same order in all three.
const QString PairColumns =
    QStringLiteral("Ora1, Min1, Ora2, Min2, Ora3, Min3, Ora4, Min4, Ora5, Min5");

// The month's rows of one employee and day, as the hours query found them:
// key employee * 32 + day.
using MonthRows = std::unordered_map<std::int64_t, PairFields>;

// Days run from 1 to 31, so a factor of 32 keeps one employee's keys apart from the next: employee
// 12, day 5 gives 389, and employee 13 starts at 417.
std::int64_t dayKey(std::int64_t employee, int day) {
    return employee * 32 + day;
}

MonthRows monthRows(data::Database& company, const SheetRequest& request) {
    data::Statement st = company.prepare(
        QStringLiteral("SELECT Dipend, Data, %1 FROM OreDip WHERE Tipo = 1 AND Dipend BETWEEN ?1 "
                       "AND ?2 AND Data >= ?3 AND Data < ?4 AND Ora1 IS NOT NULL "
                       "ORDER BY Dipend, Data")
            .arg(PairColumns),
        false);
    // Dates are compared as ISO text. The upper bound is the day after the month's last day and is
    // exclusive, so a Data value on the last day with text after the date still falls inside the
    // month.
    st.bindInt(1, request.firstEmployee)
        .bindInt(2, request.lastEmployee)
        .bindText(3, data::isoDate(request.firstDay()))
        .bindText(4, data::isoDate(request.lastDay().addDays(1)));
    MonthRows rows;
    while (st.step()) {
        // Only the first ten characters are read as the date; a row whose date does not parse is
        // skipped.
        const auto day = data::fromIsoDate(st.columnText(1).left(10));
        if (!day) continue;
        // The first row of a day is the one found.
        const auto [it, added] = rows.try_emplace(dayKey(st.columnInt(0), day->day()));
        if (!added) continue;
        // Columns 2 to 11 are the ten pair fields, copied as stored, Null included.
        for (int f = 0; f < 2 * Pairs; ++f) it->second[size_t(f)] = st.columnValue(2 + f);
    }
    return rows;
}

// The printout of OreLav read back, with the sheet's line count and paging.
class VerticalPrintout {
public:
    // Employees are indexed by number, with pointers into the caller's vector, and job, heading
    // and request are held by reference, so all of them must outlive the printout. The LargRiga
    // setting replaces the default page length of 60.
    VerticalPrintout(DirectPrintJob& job, const CompanyHeading& heading,
                     const SheetRequest& request, const std::vector<SheetEmployee>& employees)
        : job_(job), heading_(heading), request_(request) {
        for (const SheetEmployee& e : employees) employees_.emplace(e.number, &e);
        pageLength_ = framework::corvaneM().LargRiga;
    }

    // One row of OreLav, in employee and date order.
    bool row(std::int64_t employee, const QDate& day, const PairFields& pairs) {
        // A new employee first closes the previous one with its totals. When the page already
        // holds more than three counted lines, a new page is forced; at the start the count is 0,
        // so the first employee begins on page 1. Then come the page top and the employee's block.
        bool heads = false;
        if (!previous_ || *previous_ != employee) {
            if (previous_ && !totals()) return false;
            if (count_ > 3) count_ = pageLength_ + 1;
            if (!pageTop()) return false;
            if (!block(employee)) return false;
            previous_ = employee;
            heads = true;
        }
        // A continuation page carries the column heads at its top.
        const bool newPage = count_ == 0 || count_ > pageLength_;
        // pageTop prints only when earlier lines have filled the page. A block that ends past the
        // page length therefore moves the day line to a fresh page, with its column heads.
        if (!pageTop()) return false;
        if ((heads || newPage) && !columnHeads()) return false;
        return dayLine(day, pairs);
    }

    // After the last row: the last employee's totals and the end of the document.
    bool finish() {
        // count_ is still 0 only when no row was printed, and then the job ends without totals.
        if (count_ > 0 && !totals()) return false;
        return job_.end();
    }

private:
    // Each step sends its composed lines to the job at once and reports a printer failure as
    // false.
    bool flush() { return job_.print(lines_); }

    // The top of a page, only on the first page or once the page is full.
    bool pageTop() {
        if (count_ != 0 && count_ <= pageLength_) return true;
        // A full page is ejected and the count restarts. The first page keeps page 1 and skips the
        // eject.
        if (count_ > pageLength_) {
            if (!job_.newPage()) return false;
            ++page_;
            count_ = 0;
        }
        for (int i = 0; i < heading_.topLines; ++i) lines_.blankLine();
        count_ += heading_.topLines;
        // Four lines follow (blank, title, rule, blank), but only three are added to the count.
        lines_.blankLine();
        lines_.at(1, heading_.name)
            .at(47, QStringLiteral("Ore lavorate periodo "))
            .at(68, Format(request_.month, QStringLiteral("##")))
            .append(QStringLiteral("/"))
            .append(Format(request_.year, QStringLiteral("####")))
            .at(123, QStringLiteral("Pag. "))
            .at(128, Format(page_, QStringLiteral("###")))
            .endLine();
        lines_.at(1, Rule).endLine();
        lines_.blankLine();
        count_ += 3;
        return flush();
    }

    bool block(std::int64_t employee) {
        lines_.at(1, QStringLiteral("Cognome e Nome"))
            .at(45, QStringLiteral("Matricola"))
            .at(57, QStringLiteral("Data nascita"))
            .at(73, QStringLiteral("Data assunzione"))
            .at(92, QStringLiteral("Qualifica"))
            .at(116, QStringLiteral("Org."))
            .at(123, QStringLiteral("N. ord."))
            .endLine();
        lines_.blankLine();
        // An OreLav employee missing from the list gets only the labels and the number. For listed
        // employees, each field prints only when it is stored non-Null, and the grade is cut to 20
        // characters.
        const auto found = employees_.find(employee);
        if (found != employees_.end()) {
            const SheetEmployee& e = *found->second;
            auto field = [&](int column, const QVariant& value, const QString& text) {
                if (!value.isNull() && value.isValid()) lines_.at(column, text);
            };
            field(1, e.surname, e.surname.toString());
            field(21, e.name, e.name.toString());
            field(47, e.payrollNumber, Format(e.payrollNumber, QStringLiteral("#####")));
            field(59, e.birthDate, Format(e.birthDate, QStringLiteral("ddddd")));
            field(77, e.hiringDate, Format(e.hiringDate, QStringLiteral("ddddd")));
            field(92, e.grade, e.grade.toString().left(20));
            field(116, e.department, e.department.toString());
        }
        lines_.at(125, Format(double(employee), QStringLiteral("#####"))).endLine();
        lines_.at(1, Rule).endLine();
        lines_.blankLine();
        // Five lines: labels, blank, data, rule, blank.
        count_ += 5;
        return flush();
    }

    bool columnHeads() {
        lines_.at(3, QStringLiteral("Data"))
            .at(17, QStringLiteral("Giorno"))
            .at(32, QStringLiteral("Ordinarie"))
            .at(47, QStringLiteral("Ferie"))
            .at(58, QStringLiteral("Straordinarie 1"))
            .at(79, QStringLiteral("Straordinarie 2"))
            .at(100, QStringLiteral("Recupero"))
            .endLine();
        lines_.blankLine();
        // Two lines: the heads and a blank.
        count_ += 2;
        return flush();
    }

    bool dayLine(const QDate& day, const PairFields& pairs) {
        lines_.at(1, Format(day, QStringLiteral("ddddd"))).at(17, dayName(day));
        for (int k = 0; k < Pairs; ++k) {
            const QVariant& hoursField = pairs[size_t(2 * k)];
            const QVariant& minutesField = pairs[size_t(2 * k + 1)];
            const QString hours = hoursField.isNull() ? QString() : hoursField.toString();
            // A field holding an absence code is printed as it is and adds nothing to the totals.
            if (isAbsenceCode(hours)) {
                lines_.at(HoursColumn[size_t(k)], hours);
                continue;
            }
            // An empty hours field counts as 0 hours.
            lines_.at(HoursColumn[size_t(k)], hours.trimmed().isEmpty()
                                                  ? QStringLiteral("0")
                                                  : Format(hoursField, QStringLiteral("#0")));
            // The minutes follow the hours after a comma only when they are non-zero; the recovery
            // column gets three digit places, the others two.
            const double h = fieldNumber(hoursField);
            const double m = fieldNumber(minutesField);
            if (m != 0)
                lines_.append(QStringLiteral(","))
                    .append(Format(m, k < 4 ? QStringLiteral("##") : QStringLiteral("###")));
            // Fields are rounded to whole numbers before they are added. The first four kinds sum
            // hours and minutes separately and leave the carry to totals.
            const std::int64_t wholeHours = std::llround(h), wholeMinutes = std::llround(m);
            if (k < 4) {
                hours_[size_t(k)] += wholeHours;
                minutes_[size_t(k)] += wholeMinutes;
            } else {
                // A day's recovery is negative as soon as either field is.
                const std::int64_t magnitude =
                    unitsPerHour(Unit) * std::llabs(wholeHours) + std::llabs(wholeMinutes);
                // With h -1 and m 30 the day adds -(unitsPerHour(Unit) + 30); with h 2 and m 15 it
                // adds 2 * unitsPerHour(Unit) + 15.
                recovery_ += h < 0 || m < 0 ? -magnitude : magnitude;
            }
        }
        lines_.endLine();
        // Each day line counts as one line.
        ++count_;
        return flush();
    }

    bool totals() {
        lines_.at(1, Rule).endLine();
        lines_.blankLine();
        lines_.at(1, QStringLiteral("Totale ore"));
        for (int k = 0; k < Pairs; ++k) {
            // Each kind becomes one signed count of Unit: hours times units per hour, plus
            // minutes. Surplus minutes thus carry into the hours when splitSigned divides the
            // count back, and recovery is already in that unit.
            const std::int64_t total =
                k < 4 ? hours_[size_t(k)] * unitsPerHour(Unit) + minutes_[size_t(k)] : recovery_;
            const SignedSplit split = splitSigned(total, Unit);
            lines_.at(HoursColumn[size_t(k)], Format(double(split.hours), QStringLiteral("##0")));
            if (split.rest != 0)
                lines_.append(QStringLiteral(","))
                    .append(Format(double(split.rest),
                                   k < 4 ? QStringLiteral("#0") : QStringLiteral("#00")));
        }
        lines_.endLine();
        // Three lines: rule, blank, totals.
        count_ += 3;
        // The accumulators are cleared so that the next employee's totals start from zero.
        hours_.fill(0);
        minutes_.fill(0);
        recovery_ = 0;
        return flush();
    }

    DirectPrintJob& job_;
    const CompanyHeading& heading_;
    const SheetRequest& request_;
    std::unordered_map<std::int64_t, const SheetEmployee*> employees_;
    LineComposer lines_;
    int pageLength_ = 60;
    // Lines counted on the current page: 0 before the first page top, and above pageLength_ once
    // the page must be ejected.
    int count_ = 0;
    int page_ = 1;
    // The employee whose block is open. It is empty before the first row, so the first row prints
    // no totals.
    std::optional<std::int64_t> previous_;
    // Totals of the first four kinds, with hours and minutes kept apart; recovery_ holds the fifth
    // kind as a signed count of Unit.
    std::array<std::int64_t, 4> hours_{};
    std::array<std::int64_t, 4> minutes_{};
    std::int64_t recovery_ = 0;
};

// Builds OreLav from the TempCorvane schema when the scratch database lacks it, so both stages can
// run on a fresh work area.
void ensureOreLav(data::Database& scratch) {
    if (!scratch.tableExists(QStringLiteral("OreLav")))
        data::upgradeFromSchema(scratch, QStringLiteral("TempCorvane"));
}

}  // namespace

int rebuildOreLav(data::Database& company, data::Database& scratch, const SheetRequest& request,
                  const std::vector<SheetEmployee>& employees) {
    // The hours are read before OreLav is touched, so a month without hours returns 0 and leaves
    // OreLav as it was.
    const MonthRows rows = monthRows(company, request);
    if (rows.empty()) return 0;
    ensureOreLav(scratch);
    data::Transaction transaction(scratch);
    // The old content is deleted in the same transaction as the new rows, and everything is
    // committed together at the end.
    scratch.exec(QStringLiteral("DELETE FROM OreLav"));
    data::Statement insert = scratch.prepare(
        QStringLiteral("INSERT INTO OreLav (Dipend, Data, %1) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, "
                       "?8, ?9, ?10, ?11, ?12)")
            .arg(PairColumns),
        false);
    const QDate first = request.firstDay();
    const int days = data::daysInMonth(request.year, request.month);
    std::vector<QString> isoDays;
    // The month's ISO dates are built once and shared by every employee.
    for (int d = 0; d < days; ++d) isoDays.push_back(data::isoDate(first.addDays(d)));
    for (const SheetEmployee& e : employees) {
        for (int d = 1; d <= days; ++d) {
            // The statement is reset before each row so it can be bound and run again.
            insert.reset();
            insert.bindInt(1, e.number).bindText(2, isoDays[size_t(d - 1)]);
            const auto found = rows.find(dayKey(e.number, d));
            for (int f = 0; f < 2 * Pairs; ++f) {
                // A day without hours gets 0 in all ten fields; a day that was found gets its
                // fields as read, Null included.
                if (found == rows.end())
                    insert.bindInt(3 + f, 0);
                else
                    insert.bind(3 + f, found->second[size_t(f)]);
            }
            insert.run();
        }
    }
    transaction.commit();
    // The count is of distinct employee-day pairs found in the range, including employees of the
    // range who are not in the list, whose rows are not written.
    return int(rows.size());
}

SheetOutcome printOreLav(data::Database& scratch, const SheetRequest& request,
                         const std::vector<SheetEmployee>& employees) {
    // The job lives outside the try so that the catch can abandon it.
    DirectPrintJob job;
    try {
        // OreLav is ensured here as well, so this stage can also run without a rebuild.
        ensureOreLav(scratch);
        const CompanyHeading heading = readCompanyHeading(request.dittaFile);
        data::Statement rows = scratch.prepare(
            QStringLiteral("SELECT Dipend, Data, %1 FROM OreLav ORDER BY Dipend, Data")
                .arg(PairColumns),
            false);
        // The first row is stepped here so that an empty OreLav is caught before the job opens;
        // the loop starts on this row.
        if (!rows.step()) {
            tellSheet(sheettexts::NoData);
            return SheetOutcome::NoData;
        }
        if (!job.open()) return SheetOutcome::Failed;
        // A page holds its counted lines and those the count leaves out: the
        // two blank lines of its top, a day line and the totals past the
        // page length, and a data line pushed onto a second line.
        job.fit(SheetColumns, framework::corvaneM().LargRiga + UncountedLines);
        VerticalPrintout printout(job, heading, request, employees);
        PairFields pairs;
        do {
            const auto day = data::fromIsoDate(rows.columnText(1).left(10));
            // In a do-while, continue jumps to the step, so a row with an unreadable date is
            // skipped and the loop goes on.
            if (!day) continue;
            for (int f = 0; f < 2 * Pairs; ++f) pairs[size_t(f)] = rows.columnValue(2 + f);
            if (!printout.row(rows.columnInt(0), *day, pairs)) return SheetOutcome::Failed;
        } while (rows.step());
        // finish prints the last employee's totals and ends the document.
        return printout.finish() ? SheetOutcome::Printed : SheetOutcome::Failed;
    } catch (const data::DbError& error) {
        job.abort();
        clockcards::tellCardFailure(error);
        return SheetOutcome::Failed;
    }
}

// Employees are listed by number. Database errors from the listing and the rebuild are shown here,
// while printOreLav handles its own.
SheetOutcome printVerticalSheet(data::Database& company, data::Database& scratch,
                                const SheetRequest& request) {
    try {
        const std::vector<SheetEmployee> employees =
            employeesInService(company, request, EmployeeOrder::ByNumber);
        if (employees.empty()) {
            tellSheet(sheettexts::NoEmployees);
            return SheetOutcome::NoEmployees;
        }
        if (rebuildOreLav(company, scratch, request, employees) == 0) {
            tellSheet(sheettexts::NoHours);
            return SheetOutcome::NoHours;
        }
        return printOreLav(scratch, request, employees);
    } catch (const data::DbError& error) {
        clockcards::tellCardFailure(error);
        return SheetOutcome::Failed;
    }
}

}  // namespace hourcards
