/*
 * Pure checks of the card windows' selection boxes. checkCardDates fills each empty date box with
 * its end of the processing date's month, then parses both dates and checks their order.
 * checkEmployeeCard runs the employee check first, then the dates, then the employee and order
 * conversions, returning at the first failure. It writes the defaulted date texts back whenever
 * the employee check passed.
 */
#include "clockcards/cardselection.h"

#include "calculation/period.h"
#include "data/jetsql.h"
#include "data/regional.h"

namespace clockcards {

namespace {

const QString validityMessage = QStringLiteral("Controllare la validita' dei dati inseriti");

}  // namespace

CardDatesCheck checkCardDates(const QString& firstText, const QString& lastText,
                              const QDate& processingDate, const QString& orderMessage,
                              const QString& conversionMessage) {
    CardDatesCheck c;
    const calculation::MonthPeriod month = calculation::PeriodoMese(processingDate);
    // Each box is defaulted by itself: with a last date typed and the first box empty, only the
    // first becomes the month's first day.
    c.firstText = firstText.isEmpty() ? month.first : firstText;
    c.lastText = lastText.isEmpty() ? month.last : lastText;
    const auto from = data::parseShortDate(c.firstText);
    const auto to = data::parseShortDate(c.lastText);
    // The defaulted texts are returned even when either date fails to parse.
    if (!from || !to) {
        c.message = conversionMessage;
        return c;
    }
    // Equal dates pass: a one-day period is allowed.
    if (*from > *to) {
        c.message = orderMessage;
        return c;
    }
    c.ok = true;
    c.from = *from;
    c.to = *to;
    return c;
}

EmployeeCardCheck checkEmployeeCard(const EmployeeCardBoxes& b, const QDate& processingDate) {
    EmployeeCardCheck c;
    c.firstDate = b.firstDate;
    c.lastDate = b.lastDate;
    // An employee box that vbVal reads as 0, such as "0", counts as empty; this returns before the
    // date defaults, so the date boxes come back as typed.
    if (b.employee.isEmpty() || data::vbVal(b.employee) == 0) {
        c.message = QStringLiteral("Inserire il dipendente");
        return c;
    }
    const CardDatesCheck dates =
        checkCardDates(b.firstDate, b.lastDate, processingDate,
                       QStringLiteral("Intervallo tra date non corretto"), validityMessage);
    c.firstDate = dates.firstText;
    c.lastDate = dates.lastText;
    // The employee conversion is checked before the dates' result, so a bad employee number gives
    // the validity message even when the dates are also wrong.
    const auto employee = data::parseWholeNumber(b.employee);
    if (!employee) {
        c.message = validityMessage;
        return c;
    }
    if (!dates.ok) {
        c.message = dates.message;
        return c;
    }
    // An order number with no year fails before the order number itself is parsed.
    if (!b.order.isEmpty() && b.year.isEmpty()) {
        c.message = QStringLiteral("Anno Ordine non Corretto");
        return c;
    }
    c.selection.employee = *employee;
    c.selection.from = dates.from;
    c.selection.to = dates.to;
    c.selection.employeeDepartment = b.employeeDepartment;
    if (!b.order.isEmpty()) {
        const auto order = data::parseWholeNumber(b.order);
        if (!order) {
            c.message = validityMessage;
            return c;
        }
        // Only the order number must be a whole number; the year and the progressive go through
        // vbVal without a check of their own.
        c.selection.order = calculation::OrderKey{std::int64_t(data::vbVal(b.year)), *order,
                                                  std::int64_t(data::vbVal(b.progressive))};
    }
    c.ok = true;
    return c;
}

}  // namespace clockcards
