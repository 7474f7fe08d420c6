/*
 * Checks an order-hours row and fills its defaults, proposes the boxes of a new row, and adds up
 * the hours of a recordset into display text. The row check corrects the boxes it is given in
 * place, and the register writes them back through setBox.
 */
#include "recording/orderhoursrow.h"

#include <cstdlib>

#include "calculation/hours.h"
#include "data/recordset.h"
#include "data/regional.h"
#include "recording/entryfield.h"

namespace recording {

namespace {
RowCheck refuse(const QString& message) {
    return RowCheck{false, message};
}
const QString kZero = QStringLiteral("0");
}  // namespace

RowCheck checkOrderHoursRow(OrderHoursRowBoxes& b) {
    if (b.employee.isEmpty()) return refuse(QStringLiteral("Dipendente non valido"));
    // An empty order becomes "0" before any other step, so wholeNumber later reads it as order 0,
    // which passes.
    if (b.order.isEmpty()) b.order = kZero;
    if (!b.adding && b.employeeChanged) {
        // A stored row's employee or date cannot change: the stored value goes back and its
        // changed flag is cleared before the refusal.
        b.employee = b.storedEmployee;
        b.employeeChanged = false;
        return refuse(QStringLiteral("Non e' possibile variare il dipendente"));
    }
    if (b.date.isEmpty()) return refuse(QStringLiteral("Data non valida"));
    if (!b.adding && b.dateChanged) {
        b.date = b.storedDate;
        b.dateChanged = false;
        return refuse(QStringLiteral("Non e' possibile variare la data"));
    }
    const auto order = wholeNumber(b.order);
    if (!order) return refuse(QStringLiteral("Ordine non valido"));
    if (*order > 32767) return refuse(QStringLiteral("Numero ordine troppo alto"));
    if (b.year.isEmpty()) return refuse(QStringLiteral("Anno Ordine non Valido"));
    if (b.progressive.isEmpty()) b.progressive = kZero;
    if (b.hours.isEmpty()) b.hours = kZero;
    if (b.hundredths.isEmpty()) b.hundredths = kZero;
    // Only the literal "0" in both boxes counts as no hours, and this includes boxes just filled
    // with the "0" default.
    if (b.hours == kZero && b.hundredths == kZero)
        return refuse(QStringLiteral("Inserire le ore lavorate"));
    return {};
}

NewRowDefaults Imposta(const QString& lastEmployee, const QString& lastDate,
                       const QString& barEmployee, const NewRowDefaults& boxes,
                       const QDate& processingDate) {
    NewRowDefaults out = boxes;
    // A remembered employee always wins over the bar's; only the date falls back in two steps: the
    // last date, then the box, then the processing date.
    out.employee = !lastEmployee.isEmpty() ? lastEmployee : barEmployee;
    if (!lastDate.isEmpty())
        out.date = lastDate;
    else if (out.date.isEmpty())
        out.date = data::formatShortDate(processingDate);
    if (out.year.isEmpty())
        out.year = QStringLiteral("%1").arg(processingDate.year() % 100, 2, 10, QLatin1Char('0'));
    return out;
}

namespace {
std::int64_t rowHundredths(const QVariant& hours, const QVariant& hundredths) {
    const calculation::HoursValue v = calculation::ValoreOre(hours, hundredths);
    // A value that ValoreOre does not report as Hours adds nothing to the sum.
    return v.kind == calculation::HoursValue::Kind::Hours ? v.hundredths : 0;
}
}  // namespace

std::int64_t totalHundredths(std::span<const HoursPair> rows) {
    std::int64_t sum = 0;
    for (const HoursPair& r : rows) sum += rowHundredths(r.hours, r.hundredths);
    return sum;
}

std::int64_t totalHundredths(data::Recordset& rows) {
    if (rows.recordCount() == 0) return 0;
    // The position is saved and restored after the walk; with no bookmark, the recordset is left
    // on its first row.
    const data::Bookmark kept = rows.bookmark();
    const int hours = rows.fieldIndex(QStringLiteral("Ora1"));
    const int hundredths = rows.fieldIndex(QStringLiteral("Min1"));
    std::int64_t sum = 0;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext())
        sum += rowHundredths(rows.field(hours), rows.field(hundredths));
    if (kept != data::NoBookmark)
        rows.setBookmark(kept);
    else
        rows.moveFirst();
    return sum;
}

QString hoursTotalText(std::int64_t hundredths) {
    const bool negative = hundredths < 0;
    const std::int64_t a = std::llabs(hundredths);
    // For example, 1250 hundredths give "12", a separator and "5"; 1205 give "12", a separator and
    // "05"; -30 give "-0", a separator and "3". A zero remainder adds no decimals.
    QString text = (negative ? QStringLiteral("-") : QString()) + QString::number(a / 100);
    const int cents = int(a % 100);
    if (cents != 0) {
        text += data::regional().decimalSeparator;
        text += cents % 10 == 0 ? QString::number(cents / 10)
                                : QStringLiteral("%1").arg(cents, 2, 10, QLatin1Char('0'));
    }
    return text;
}

QString Totali(data::Recordset& rows) {
    return hoursTotalText(totalHundredths(rows));
}

}  // namespace recording
