/*
 * Turns raw card values into the texts that the card grids and printouts show: weekday labels from
 * Qt's Monday-first day numbers, clock times in a card's style, the hours cell of a row from its
 * Ora1/Min1 pair, and the comma-decimal hours total. The helpers in the unnamed namespace serve
 * these functions. cardHours relies on plainWholeNumber to tell a numeric pair from a code.
 * FormatoOre and cardHours both pad minutes or hundredths with twoDigits.
 */
#include "clockcards/cardtexts.h"

namespace clockcards {

namespace {

bool isNull(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

// Digits only, blanks around them allowed, at least one digit.
std::optional<std::int64_t> plainWholeNumber(const QString& text) {
    const QString t = text.trimmed();
    // At most nine digits, so toLongLong always has room for the value: " 07 " gives 7, while
    // "7.5", "-3" or a blank text give nothing.
    if (t.isEmpty() || t.size() > 9) return std::nullopt;
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    return t.toLongLong();
}

bool holdsAsciiLetter(const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z')) return true;
    }
    return false;
}

QString twoDigits(std::int64_t n) {
    return QString::number(n).rightJustified(2, QLatin1Char('0'));
}

}  // namespace

QString SiglaGiorno(const QDate& date) {
    static const char* const labels[] = {"Lun", "Mar", "Mer", "Gio", "Ven", "Sab", "Dom"};
    if (!date.isValid()) return {};
    // QDate numbers Monday 1 to Sunday 7, so the index runs 0 to 6 over a list that starts at
    // Monday.
    return QString::fromLatin1(labels[date.dayOfWeek() - 1]);
}

QString FormatoOre(std::optional<std::int64_t> hour, std::optional<std::int64_t> minute,
                   const TimeStyle& style) {
    const std::int64_t h = hour.value_or(0);
    const std::int64_t m = minute.value_or(0);
    // In the employee style 0:20 gives the empty text. In the order style it gives "0.20", and
    // only 0:00 or two missing values give nothing.
    if (h == 0 && (style.hourZeroIsEmpty || m == 0)) return {};
    return QString::number(h) + style.separator + twoDigits(m);
}

CardHours cardHours(const QVariant& ora1, const QVariant& min1) {
    CardHours r;
    const QString minText = isNull(min1) ? QString() : min1.toString();
    const auto hundredths =
        minText.trimmed().isEmpty() ? std::optional<std::int64_t>(0) : plainWholeNumber(minText);
    if (isNull(ora1)) {
        if (!hundredths || *hundredths == 0) {
            if (!hundredths) {  // a hundredths text that is no number
                r.kind = CardHours::Kind::Code;
                r.text = minText;
            }
            return r;
        }
        r.kind = CardHours::Kind::Hours;
        r.text = QStringLiteral("0,") + twoDigits(*hundredths);
        // Min1 30 with no Ora1 gives the cell "0,30" and 0.3 hours.
        r.value = double(*hundredths) / 100.0;
        return r;
    }
    const QString hoursText = ora1.toString();
    const auto hours = plainWholeNumber(hoursText);
    if (holdsAsciiLetter(hoursText) || !hours || !hundredths) {
        r.kind = CardHours::Kind::Code;
        r.text = hoursText;
        return r;
    }
    r.kind = CardHours::Kind::Hours;
    r.text = QString::number(*hours) + QLatin1Char(',') + twoDigits(*hundredths);
    // The cell read back as a decimal number: hundredths above 99 (never
    // written by the calculation) read as the text shows them.
    r.value = QString(r.text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
    return r;
}

QString totalHoursText(float sum) {
    QString s = QString::number(double(sum), 'g', 7);
    // Only the decimal point is swapped: 15.25 becomes "15,25", and a whole sum such as 8 stays
    // "8".
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

}  // namespace clockcards
