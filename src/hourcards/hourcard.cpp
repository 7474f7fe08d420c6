/*
 * Turns the rows of CartLav joined with OreDip into the cells and totals of the hour card.
 * fillCartLav must first fill the scratch table, so that readCardDays returns one CardDay per
 * employee, day and matching OreDip row. buildHourCardLines makes a line of each CardDay through
 * hourCardDayCells while CardTotals adds it, and ends with the carried totals line. Pairs 1 to 4
 * sum their hours and second fields apart, while the fifth pair is a signed recovery counted in
 * hundredths.
 */
#include "hourcards/hourcard.h"

#include <cmath>
#include <cstdlib>

#include "clockcards/cardtexts.h"
#include "data/database.h"
#include "data/regional.h"
#include "hourcards/printformat.h"

namespace hourcards {

namespace {

QString fieldText(const QVariant& field) {
    return field.isValid() && !field.isNull() ? field.toString() : QString();
}

// A pair's cell: the hours as stored with the second field after a comma, a
// code alone, "0," and the second field when only it is present.
QString pairCell(const QVariant& ora, const QVariant& min, const QString& secondOnlyPattern) {
    if (isPresent(ora)) {
        if (isAbsenceCode(fieldText(ora))) return fieldText(ora);
        // The hours text is kept as stored and the second field is padded to two digits, so "8"
        // and 5 give "8,05"; a code is shown alone, without a comma.
        return fieldText(ora) + QLatin1Char(',') + Format(min, QStringLiteral("00"));
    }
    // With only the second field present, the hours show as 0 and the caller's pattern formats the
    // second field.
    if (isPresent(min)) return QStringLiteral("0,") + Format(min, secondOnlyPattern);
    return {};
}

}  // namespace

bool isPresent(const QVariant& field) {
    return !fieldText(field).isEmpty();
}

std::int64_t recoveryOfDay(const QVariant& ora, const QVariant& min) {
    if (isPresent(ora)) {
        if (isAbsenceCode(fieldText(ora))) return 0;
        const double hours = fieldNumber(ora);
        const double second = fieldNumber(min);
        // Magnitudes are added first and one sign applied after: hours -1 and second 30 give 100 +
        // 30 = 130, returned as -130.
        const auto magnitude =
            std::llround(std::fabs(hours) * double(unitsPerHour(CardUnit)) + std::fabs(second));
        return hours < 0 || second < 0 ? -magnitude : magnitude;
    }
    // Without hours, the second field's own signed value counts, rounded to a whole number.
    if (isPresent(min)) return std::llround(fieldNumber(min));
    return 0;
}

void CardTotals::add(const CardDay& day) {
    for (size_t k = 0; k < 4; ++k) {
        const QVariant& ora = day.ora[k];
        const QVariant& min = day.min[k];
        if (isPresent(ora)) {
            // A code skips the whole pair, its second field included.
            if (isAbsenceCode(fieldText(ora))) continue;
            hours[k] += fieldNumber(ora);
        }
        // The second field adds even when the hours field is empty.
        if (isPresent(min)) seconds[k] += fieldNumber(min);
    }
    recovery += recoveryOfDay(day.ora[4], day.min[4]);
}

CardTotals CardTotals::carried() const {
    CardTotals c = *this;
    for (size_t k = 0; k < 4; ++k) {
        // Whole hours carry one at a time, so a second-field sum of 250 adds 2 hours and leaves
        // 50; a negative sum is left as it is.
        while (c.seconds[k] >= double(unitsPerHour(CardUnit))) {
            c.seconds[k] -= double(unitsPerHour(CardUnit));
            c.hours[k] += 1;
        }
    }
    return c;
}

QStringList hourCardDayCells(const CardDay& day) {
    QStringList cells{QString::number(day.date.day()), clockcards::SiglaGiorno(day.date)};
    for (size_t k = 0; k < 4; ++k) cells << pairCell(day.ora[k], day.min[k], QStringLiteral("00"));
    // The recovery pair uses the pattern "#00", while pairs 1 to 4 use "00".
    cells << pairCell(day.ora[4], day.min[4], QStringLiteral("#00"));
    if (isPresent(day.causale)) cells << fieldText(day.causale).left(40);
    return cells;
}

QStringList hourCardTotalCells(const CardTotals& totals) {
    const CardTotals t = totals.carried();
    QStringList cells{QStringLiteral("TOT."), QString()};
    for (size_t k = 0; k < 4; ++k)
        cells << Format(t.hours[k], QStringLiteral("##0")) + QLatin1Char(',') +
                     Format(t.seconds[k], QStringLiteral("00"));
    // splitSigned divides the signed recovery in hundredths into hours and a rest, printed on
    // either side of the comma.
    const SignedSplit rec = splitSigned(t.recovery, CardUnit);
    cells << Format(double(rec.hours), QStringLiteral("##0")) + QLatin1Char(',') +
                 Format(double(rec.rest), QStringLiteral("#00"));
    return cells;
}

HourCard buildHourCardLines(const std::vector<CardDay>& days) {
    HourCard card;
    // No rows mean no totals line either.
    if (days.empty()) return card;
    CardTotals totals;
    for (const CardDay& day : days) {
        card.lines.push_back(hourCardDayCells(day));
        totals.add(day);
    }
    card.lines.push_back(hourCardTotalCells(totals));
    return card;
}

void fillCartLav(data::Database& cards, const std::vector<std::int64_t>& employees,
                 const QDate& first, const QDate& last) {
    // The deletion and all the inserts share one transaction, committed only after the last
    // insert.
    data::Transaction write(cards, data::Transaction::Begin::Deferred);
    cards.exec(QStringLiteral("DELETE FROM main.CartLav"));
    data::Statement& add =
        cards.cached(QStringLiteral("INSERT INTO main.CartLav (Data, Dipend) VALUES (?, ?)"));
    for (const std::int64_t employee : employees) {
        // With first after last, or an invalid first day, no rows are added and CartLav stays
        // empty.
        for (QDate day = first; day.isValid() && day <= last; day = day.addDays(1)) {
            // The cached statement is reset before it is bound again for each row.
            add.reset();
            add.bindText(1, data::isoDate(day)).bindInt(2, employee);
            add.run();
        }
    }
    write.commit();
}

std::vector<CardDay> readCardDays(data::Database& cards) {
    data::Statement q = cards.prepare(
        QStringLiteral(
            "SELECT CartLav.Data, CartLav.Dipend, OreDip.Ora1, OreDip.Min1, OreDip.Ora2, "
            "OreDip.Min2, OreDip.Ora3, OreDip.Min3, OreDip.Ora4, OreDip.Min4, OreDip.Ora5, "
            "OreDip.Min5, OreDip.Causale FROM main.CartLav LEFT JOIN OreDip "
            "ON CartLav.Dipend = OreDip.Dipend AND CartLav.Data = OreDip.Data "
            "ORDER BY CartLav.Dipend, CartLav.Data, OreDip.Tipo"),
        false);
    std::vector<CardDay> days;
    while (q.step()) {
        CardDay d;
        // An unreadable date becomes a null QDate; the row is still kept.
        d.date = data::fromIsoDate(q.columnText(0)).value_or(QDate());
        d.employee = q.columnInt(1);
        for (int k = 0; k < 5; ++k) {
            d.ora[size_t(k)] = q.columnValue(2 + 2 * k);
            d.min[size_t(k)] = q.columnValue(3 + 2 * k);
        }
        d.causale = q.columnValue(12);
        days.push_back(std::move(d));
    }
    return days;
}

}  // namespace hourcards
