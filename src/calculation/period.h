#pragma once

#include <QDate>
#include <QString>

namespace calculation {

// Days of a month (1 to 12) of a year, 28 to 31, by the Gregorian leap-year
// rule (1900 and 2100 are not leap years).
int GiorniMese(int month, int year);

// The default period of a date's month, as the date boxes show it: the first
// day "01/m/yyyy" and the last day "dd/m/yyyy", month without a leading zero
// (a date in April 2024 gives "01/4/2024" and "30/4/2024").
struct MonthPeriod {
    QString first;
    QString last;
};
MonthPeriod PeriodoMese(const QDate& date);

// The checks of a range of two typed dates, in the order the calculation
// window makes them. On failure `message` is the warning to show.
struct RangeCheck {
    bool ok = false;
    QString message;
    QDate from;
    QDate to;
};
RangeCheck checkDateRange(const QString& startText, const QString& endText);

// The checks of two date boxes that have no default, in order: "Inserire la
// data iniziale", "Inserire la data finale", a text that is no date
// "Verificare che i dati siano inseriti correttamente", the first after the
// last "Intervallo tra date errato". `message` is empty when they pass.
struct RequiredRange {
    QString message;
    QDate from, to;
};
RequiredRange checkRequiredDateRange(const QString& first, const QString& last);

}  // namespace calculation
