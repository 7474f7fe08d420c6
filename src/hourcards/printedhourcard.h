#pragma once

// The printed hour card: for a range of employees and of days, one card per
// employee printed straight to the printer, one line per day with the five
// hour pairs and the absence cause, then the employee's totals. Every card
// starts on a new page; every page carries the heading with the company
// name, the page number and the employee.

#include <QDate>
#include <QString>
#include <cstdint>
#include <vector>

#include "hourcards/hourcard.h"

namespace data {
class Database;
}

namespace hourcards {

// The widest line of the printed card, in characters.
constexpr int PrintedCardColumns = 125;

struct PrintedCardEmployee {
    std::int64_t number = 0;
    QString surname;
    QString name;
};

// The employees from `first` to `last` by number who have not left, or left
// after the start day.
std::vector<PrintedCardEmployee> printedCardEmployees(data::Database& company, std::int64_t first,
                                                      std::int64_t last, const QDate& from,
                                                      const QDate& to);

// One printed line; `emphasis` lines are printed in bold.
struct PrintedCardLine {
    QString text;
    bool emphasis = false;
};
// The lines of one page after the blank line that begins every page (the
// print set-up prints it on the first page, the page break on the others).
using PrintedCardPage = std::vector<PrintedCardLine>;

// The pages of the cards of the joined rows (ordered by employee and day).
// A page holds at most `linesPerPage` - 7 day lines; the totals lines are not
// counted. Numbers are right-aligned in their columns and never cut: a
// longer text runs on to the right.
std::vector<PrintedCardPage> printedHourCardPages(const std::vector<CardDay>& days,
                                                  const std::vector<PrintedCardEmployee>& employees,
                                                  const QString& companyName, int linesPerPage);

// The whole printout: the employees of the range, CartLav filled with their
// days, joined with OreDip, and the pages printed through a direct print job
// that is abandoned on any failure. Database failures are thrown
// (data::DbError) before anything is printed.
struct PrintedCardRequest {
    std::int64_t firstEmployee = 0, lastEmployee = 0;
    QDate from, to;
};
enum class PrintedCardRun {
    NoEmployees,  // no employee in the range: nothing printed, CartLav untouched
    NoRows,       // the join gave no rows: nothing printed
    Printed,      // the document reached the printer
    Failed        // the printer failed (its message shown); nothing printed
};
PrintedCardRun printHourCards(data::Database& company, data::Database& cards,
                              const PrintedCardRequest& request, const QString& companyName);

// The text of a day value right-aligned in `width` characters; a longer text
// is kept whole.
QString rightAligned(const QString& text, int width);

}  // namespace hourcards
