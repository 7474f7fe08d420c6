/*
 * Formats numbers and dates for the printouts. The double overload rounds to the pattern's
 * decimals and hands off to data::formatNumberPattern. The date overload uses the regional short
 * date for "ddddd" and QDate's own format otherwise. The QVariant overload picks one of the two by
 * the value's type, or for text by what the text parses as.
 */
#include "hourcards/printformat.h"

#include <QMetaType>
#include <cmath>

#include "data/regional.h"

namespace hourcards {

namespace {

bool isDatePattern(const QString& pattern) {
    return pattern.compare(QLatin1String("ddddd"), Qt::CaseInsensitive) == 0;
}

int decimalsOf(const QString& pattern) {
    const qsizetype dot = pattern.indexOf(QLatin1Char('.'));
    // Counts the characters after the first dot: "##.00" gives 2 and "#####" gives 0.
    return dot < 0 ? 0 : int(pattern.size() - dot - 1);
}

}  // namespace

QString Format(double value, const QString& pattern) {
    if (!std::isfinite(value)) return QString::number(value);
    // Half away from zero at the pattern's last decimal, whatever rounding the
    // digit conversion below would apply to a tie.
    const double scale = std::pow(10.0, decimalsOf(pattern));
    const double rounded = std::round(value * scale) / scale;
    // A result of 0 prints as plain 0: -0.004 in "#.00" rounds to -0.0, and without this it would
    // carry a minus sign.
    return data::formatNumberPattern(rounded == 0 ? 0.0 : rounded, pattern);
}

QString Format(const QDate& date, const QString& pattern) {
    if (!date.isValid()) return {};
    if (isDatePattern(pattern)) return data::formatShortDate(date);
    return date.toString(pattern);
}

QString Format(const QVariant& value, const QString& pattern) {
    if (!value.isValid() || value.isNull()) return {};
    switch (value.typeId()) {
        case QMetaType::QDate:
            return Format(value.toDate(), pattern);
        case QMetaType::QDateTime:
            return Format(value.toDateTime().date(), pattern);
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Double:
        case QMetaType::Float:
            return Format(value.toDouble(), pattern);
        default:
            break;
    }
    // Text, and any type not listed above, is handled through its string.
    const QString text = value.toString();
    if (isDatePattern(pattern)) {
        // Dates are stored as ISO text; a text that is no date prints unchanged.
        const auto date = data::fromIsoDate(text);
        return date ? Format(*date, pattern) : text;
    }
    const auto number = data::parseNumber(text);
    return number ? Format(*number, pattern) : text;
}

}  // namespace hourcards
