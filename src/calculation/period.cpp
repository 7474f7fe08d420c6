/*
 * Date helpers for the calculation windows: a month's length, the default month period as box
 * text, and two checks of a typed date range. Each check stops at the first failure and returns
 * its message.
 */
#include "calculation/period.h"

#include "data/regional.h"

namespace calculation {

int GiorniMese(int month, int year) {
    // The argument order differs: GiorniMese takes month then year, while data::daysInMonth takes
    // year then month.
    return data::daysInMonth(year, month);
}

MonthPeriod PeriodoMese(const QDate& date) {
    // The month comes from QString::number, so it has no leading zero, while the first day is the
    // fixed text "01". For example, 10 Feb 2024 gives "01/2/2024" and "29/2/2024".
    const QString tail = QLatin1Char('/') + QString::number(date.month()) + QLatin1Char('/') +
                         QString::number(date.year());
    return {QStringLiteral("01") + tail,
            QString::number(GiorniMese(date.month(), date.year())) + tail};
}

RangeCheck checkDateRange(const QString& startText, const QString& endText) {
    RangeCheck r;
    if (startText.isEmpty()) {
        r.message = QStringLiteral("Inserire data iniziale");
        return r;
    }
    if (endText.isEmpty()) {
        r.message = QStringLiteral("Inserire data finale");
        return r;
    }
    const auto from = data::parseShortDate(startText);
    const auto to = data::parseShortDate(endText);
    // Both texts are parsed first, so a bad start or a bad end gives the same message.
    if (!from || !to) {
        r.message = QStringLiteral("Controllare la validita' dei dati inseriti");
        return r;
    }
    // Equal dates pass, which makes a one-day range.
    if (*from > *to) {
        r.message = QStringLiteral("Intervallo tra date errato");
        return r;
    }
    r.ok = true;
    r.from = *from;
    r.to = *to;
    return r;
}

RequiredRange checkRequiredDateRange(const QString& first, const QString& last) {
    // An empty message means success; on failure the dates are left default.
    if (first.isEmpty()) return {QStringLiteral("Inserire la data iniziale"), {}, {}};
    if (last.isEmpty()) return {QStringLiteral("Inserire la data finale"), {}, {}};
    const auto from = data::parseShortDate(first);
    const auto to = data::parseShortDate(last);
    if (!from || !to)
        return {QStringLiteral("Verificare che i dati siano inseriti correttamente"), {}, {}};
    if (*from > *to) return {QStringLiteral("Intervallo tra date errato"), {}, {}};
    return {QString(), *from, *to};
}

}  // namespace calculation
