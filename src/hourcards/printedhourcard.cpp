/*
 * Turns the joined card rows into pages of text lines and sends them to the printer.
 * printHourCards reads the employees of the range, fills CartLav with their days and reads the
 * joined rows back. Only then does it open a DirectPrintJob, so an empty range or join prints
 * nothing. CardPrinter walks the rows in order, keeping the current employee, his running totals,
 * the line count of the page and the page number. A new employee closes the previous card with its
 * totals and forces a new page. Each page is a list of lines with a bold flag, which
 * printHourCards prints one by one.
 */
#include "hourcards/printedhourcard.h"

#include <map>

#include "clockcards/cardtexts.h"
#include "data/database.h"
#include "data/regional.h"
#include "framework/corvanem.h"
#include "hourcards/linecomposer.h"
#include "hourcards/printformat.h"
#include "hourcards/printjob.h"
#include "platform/printer.h"

namespace hourcards {

namespace {

// The columns of the five pairs and of the cause.
constexpr int PairColumn[5] = {14, 24, 34, 44, 54};
constexpr int CauseColumn = 64;

// A full-width underline of PrintedCardColumns underscores, printed under the title, under the
// column heads and above the totals.
const QString Rule = QString(PrintedCardColumns, QLatin1Char('_'));

QString fieldText(const QVariant& field) {
    return field.isValid() && !field.isNull() ? field.toString() : QString();
}

// The day column: a short date with a two-digit year, so that the weekday
// at column 10 stays on the line.
QString shortDay(const QDate& date) {
    return date.toString(QStringLiteral("dd/MM/yy"));
}

// Lays out the cards of one run. pages_ is moved out by print and the counters are never reset, so
// each instance serves a single print call.
class CardPrinter {
public:
    CardPrinter(const std::vector<PrintedCardEmployee>& employees, const QString& company,
                int linesPerPage)
        : company_(company.left(40)), linesPerPage_(linesPerPage) {
        // Heading looks names up by number; a later entry with the same number replaces an earlier
        // one, and a row whose employee is missing gets empty names.
        for (const PrintedCardEmployee& e : employees) names_[e.number] = e;
    }

    std::vector<PrintedCardPage> print(const std::vector<CardDay>& days) {
        bool first = true;
        for (const CardDay& day : days) {
            // The first row, or a change of employee, starts a card. Except on the first row, the
            // previous card gets its totals, and count_ past the limit forces a new page with the
            // next page number.
            if (first || day.employee != current_) {
                if (!first) {
                    totals();
                    count_ = linesPerPage_ + 1;
                }
                first = false;
                current_ = day.employee;
                totals_ = CardTotals();
            }
            // count_ 0 marks the very first page, which keeps number 1; above linesPerPage_ the
            // page is full. After the heading count_ is 8 and each day adds 1, so a page holds
            // linesPerPage_ - 7 day lines: with 60, days print at counts 8 to 60, which makes 53
            // lines.
            if (count_ == 0 || count_ > linesPerPage_) {
                if (count_ > linesPerPage_) ++page_;
                heading();
                count_ = 8;
            }
            dayLine(day);
            ++count_;
        }
        // With no rows count_ is still 0, so no totals are printed; otherwise the last card gets
        // its totals here.
        if (count_ > 0) totals();
        return std::move(pages_);
    }

private:
    // Moves the finished lines onto the last page. heading must have created a page before any
    // flush.
    void flush(bool emphasis = false) {
        for (const QString& text : lines_.takeLines()) pages_.back().push_back({text, emphasis});
    }

    // Opens a page and writes the title, the rules and the column heads. The employee line is
    // flushed on its own with emphasis, so only that line prints in bold.
    void heading() {
        pages_.emplace_back();
        const auto it = names_.find(current_);
        const PrintedCardEmployee none;
        const PrintedCardEmployee& e = it != names_.end() ? it->second : none;
        lines_.blankLine();
        lines_.at(1, company_)
            .at(50, QStringLiteral("Stampa cartellino ore dipendenti"))
            .at(110, QStringLiteral("Pag. "))
            .at(115, Format(double(page_), QStringLiteral("###")));
        lines_.endLine();
        lines_.at(1, Rule).endLine();
        lines_.blankLine();
        lines_.at(1, QStringLiteral("  Data"))
            .at(10, QStringLiteral("GdS"))
            .at(14, QStringLiteral("Ore ord."))
            .at(22, QStringLiteral("Ore ferie"))
            .at(32, QStringLiteral("Ore str.1"))
            .at(42, QStringLiteral("Ore str.2"))
            .at(52, QStringLiteral("Rec."))
            .at(64, QStringLiteral("Causa assenza"));
        lines_.endLine();
        lines_.at(1, Rule).endLine();
        lines_.blankLine();
        flush();
        // "Dipendente: " takes 12 characters. A number of seven digits or more leaves the next
        // free position past 19, so by the column rule the surname goes to the next line.
        lines_
            .append(QStringLiteral("Dipendente: ") +
                    Format(double(current_), QStringLiteral("#####")))
            .at(19, e.surname.left(20))
            .at(40, e.name.left(20));
        lines_.endLine();
        flush(true);
        lines_.blankLine();
        flush();
    }

    // Date at 1 and weekday at 10, then each pair at its column. An absence code prints as it is;
    // otherwise hours, a comma and the second field are right-aligned in 5, so 8 and 30 give "
    // 8,30". A second field alone gives "0,30", and a pair with neither stays blank.
    void dayLine(const CardDay& day) {
        lines_.at(1, shortDay(day.date)).at(10, clockcards::SiglaGiorno(day.date));
        for (size_t k = 0; k < 5; ++k) {
            const QVariant& ora = day.ora[k];
            const QVariant& min = day.min[k];
            const QString second = k < 4 ? QStringLiteral("00") : QStringLiteral("#00");
            if (isPresent(ora)) {
                if (isAbsenceCode(fieldText(ora)))
                    lines_.at(PairColumn[k], fieldText(ora));
                else
                    lines_.at(PairColumn[k],
                              rightAligned(Format(ora, QStringLiteral("#0")) + QLatin1Char(',') +
                                               Format(min, second),
                                           5));
            } else if (isPresent(min)) {
                lines_.at(PairColumn[k],
                          rightAligned(QStringLiteral("0,") + Format(min, second), 5));
            }
        }
        totals_.add(day);
        // The cause, cut to 25 characters, goes at column 64. A fifth-pair text long enough to
        // reach column 64 pushes the cause onto the next line.
        if (isPresent(day.causale)) lines_.at(CauseColumn, fieldText(day.causale).left(25));
        lines_.append(QStringLiteral(" "));
        lines_.endLine();
        flush();
    }

    // Prints the rule, a blank line and the TOTALI line. The four first columns show hours as
    // "##0" right-aligned in 3, a comma and the second field as "00". The recovery is split with
    // one sign, so with hundredths -150 prints " -1,50". The totals are then cleared for the next
    // card.
    void totals() {
        const CardTotals t = totals_.carried();
        lines_.at(1, Rule).endLine();
        lines_.blankLine();
        lines_.at(1, QStringLiteral("TOTALI"));
        for (size_t k = 0; k < 4; ++k)
            lines_.at(PairColumn[k], rightAligned(Format(t.hours[k], QStringLiteral("##0")), 3) +
                                         QLatin1Char(',') +
                                         Format(t.seconds[k], QStringLiteral("00")));
        const SignedSplit rec = splitSigned(t.recovery, CardUnit);
        lines_.at(PairColumn[4], rightAligned(Format(double(rec.hours), QStringLiteral("##0")), 3) +
                                     QLatin1Char(',') +
                                     Format(double(rec.rest), QStringLiteral("#00")));
        lines_.endLine();
        flush();
        totals_ = CardTotals();
    }

    QString company_;
    int linesPerPage_;
    std::map<std::int64_t, PrintedCardEmployee> names_;
    std::vector<PrintedCardPage> pages_;
    LineComposer lines_;
    CardTotals totals_;
    std::int64_t current_ = 0;
    int count_ = 0;
    int page_ = 1;
};

}  // namespace

// Pads on the left only: "8,30" in width 5 gives " 8,30", and a 6-character text stays as it is.
QString rightAligned(const QString& text, int width) {
    return text.size() >= width ? text : QString(width - text.size(), QLatin1Char(' ')) + text;
}

std::vector<PrintedCardEmployee> printedCardEmployees(data::Database& company, std::int64_t first,
                                                      std::int64_t last, const QDate& from,
                                                      const QDate& to) {
    // The range and both days are bound as ISO text, and DataLic is compared with them as text;
    // the rows come back in number order.
    data::Statement q = company.prepare(
        QStringLiteral("SELECT NumOrdine, Cognome, Nome FROM Dipendenti "
                       "WHERE NumOrdine BETWEEN ? AND ? "
                       "AND (DataLic IS NULL OR DataLic > ? OR DataLic > ?) ORDER BY NumOrdine"),
        false);
    q.bindInt(1, first)
        .bindInt(2, last)
        .bindText(3, data::isoDate(from))
        .bindText(4, data::isoDate(to));
    std::vector<PrintedCardEmployee> employees;
    while (q.step()) employees.push_back({q.columnInt(0), q.columnText(1), q.columnText(2)});
    return employees;
}

std::vector<PrintedCardPage> printedHourCardPages(const std::vector<CardDay>& days,
                                                  const std::vector<PrintedCardEmployee>& employees,
                                                  const QString& companyName, int linesPerPage) {
    // A fresh CardPrinter on each call, so page numbers start at 1 and the counters at 0.
    return CardPrinter(employees, companyName, linesPerPage).print(days);
}

PrintedCardRun printHourCards(data::Database& company, data::Database& cards,
                              const PrintedCardRequest& request, const QString& companyName) {
    const std::vector<PrintedCardEmployee> employees = printedCardEmployees(
        company, request.firstEmployee, request.lastEmployee, request.from, request.to);
    // Returns before CartLav is filled, so the cards database stays untouched.
    if (employees.empty()) return PrintedCardRun::NoEmployees;
    std::vector<std::int64_t> numbers;
    for (const PrintedCardEmployee& e : employees) numbers.push_back(e.number);
    fillCartLav(cards, numbers, request.from, request.to);
    const std::vector<CardDay> days = readCardDays(cards);
    // The print job is not opened yet, so a join without rows produces no printout at all.
    if (days.empty()) return PrintedCardRun::NoRows;

    // The cards are printed in Courier New on every page, whatever the
    // procedure's font, and fitted to the page's width.
    DirectPrintJob job({.fitColumns = PrintedCardColumns});
    const QString font = QStringLiteral("Courier New");
    platform::SystemPrinter& printer = platform::printer();
    // A failed open has already shown its message and left no document open.
    if (!job.open()) return PrintedCardRun::Failed;
    // The font is set after open and again after each newPage, since ImpostaStampa and FontStampa
    // set the procedure's font.
    printer.setFontName(font);
    const std::vector<PrintedCardPage> pages =
        printedHourCardPages(days, employees, companyName, framework::corvaneM().LargRiga);
    for (size_t i = 0; i < pages.size(); ++i) {
        if (i > 0) {
            if (!job.newPage()) return PrintedCardRun::Failed;
            printer.setFontName(font);
        }
        for (const PrintedCardLine& line : pages[i]) {
            // Bold is switched off again before a failure is returned. On every early return the
            // job's destructor abandons any document still open.
            if (line.emphasis) printer.setBold(true);
            const bool printed = job.printLine(line.text);
            if (line.emphasis) printer.setBold(false);
            if (!printed) return PrintedCardRun::Failed;
        }
    }
    return job.end() ? PrintedCardRun::Printed : PrintedCardRun::Failed;
}

}  // namespace hourcards
