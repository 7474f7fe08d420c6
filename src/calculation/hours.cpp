/*
 * Turns clock readings and stored hours pairs into numbers. DurataCoppia gives the minutes of one
 * entry/exit pair, and minutesToHours splits a minutes total into whole hours and truncated
 * hundredths. isOpenWorkMarker recognises the marker by its lone letter, and ValoreOre classifies
 * an hours pair as nothing, a code or an amount. The QVariant overload only turns both fields into
 * UTF-8 texts and passes them to the string_view overload, which holds all the rules.
 */
#include "calculation/hours.h"

#include <cmath>

#include "data/jetsql.h"
#include "data/wholenumber.h"

namespace calculation {

std::int64_t DurataCoppia(std::int64_t entryHour, std::int64_t entryMinute, std::int64_t exitHour,
                          std::int64_t exitMinute) {
    const std::int64_t entry = entryHour * 60 + entryMinute;
    const std::int64_t exit = exitHour * 60 + exitMinute;
    // An exit at or before the entry gives 0, never a negative value: 9:00 to 17:15 is 1035 - 540
    // = 495, and 9:30 to 9:30 is 0.
    return exit > entry ? exit - entry : 0;
}

HoursHundredths minutesToHours(std::int64_t totalMinutes) {
    HoursHundredths h;
    h.hours = totalMinutes / 60;
    // Integer division truncates: 359 minutes give 5 hours and 59 * 100 / 60 = 98 hundredths, not
    // 98.33.
    h.hundredths = int((totalMinutes % 60) * 100 / 60);
    return h;
}

bool isOpenWorkMarker(const QString& hoursField) {
    qsizetype end = hoursField.size();
    while (end > 0 && hoursField.at(end - 1) == QLatin1Char(' ')) --end;
    // Only trailing spaces are dropped, so " N" and "NN" are not the marker; an empty text fails
    // because end is 0 before at(0) is reached.
    return end == 1 && hoursField.at(0) == QLatin1Char('N');
}

HoursValue ValoreOre(std::string_view hours, bool hoursIsNull, std::string_view second) {
    HoursValue v;
    if (hoursIsNull || hours.empty()) return v;
    for (const char c : hours) {
        // A single ASCII letter anywhere makes the whole field a code, so "8a" is kept as stored
        // rather than read as 8.
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            v.kind = HoursValue::Kind::Code;
            v.code = QString::fromUtf8(hours.data(), qsizetype(hours.size()));
            return v;
        }
    }
    const double whole = data::vbValUtf8(hours), second100 = data::vbValUtf8(second);
    // The hours are scaled to hundredths before rounding, while the second field already holds
    // hundredths: "7" and "25" give 700 + 25 = 725.
    const auto wholeHundredths = data::wholeNumber<std::int64_t>(std::round(whole * 100.0));
    const auto secondHundredths = data::wholeNumber<std::int64_t>(std::round(second100));
    std::int64_t sum = 0;
    if (!wholeHundredths || !secondHundredths ||
        __builtin_add_overflow(*wholeHundredths, *secondHundredths, &sum)) {
        // Beyond what any amount of hours can be: shown as stored, counts nothing.
        v.kind = HoursValue::Kind::Code;
        v.code = QString::fromUtf8(hours.data(), qsizetype(hours.size()));
        return v;
    }
    v.kind = HoursValue::Kind::Hours;
    // hours keeps the double sum for display; hundredths is the exact figure that totals add up.
    v.hours = whole + second100 / 100.0;
    v.hundredths = sum;
    return v;
}

HoursValue ValoreOre(const QVariant& hoursField, const QVariant& secondField) {
    const bool hoursIsNull = !hoursField.isValid() || hoursField.isNull();
    const QByteArray hours = hoursIsNull ? QByteArray() : hoursField.toString().toUtf8();
    const QByteArray second = secondField.isValid() && !secondField.isNull()
                                  ? secondField.toString().toUtf8()
                                  : QByteArray();
    return ValoreOre(std::string_view(hours.constData(), size_t(hours.size())), hoursIsNull,
                     std::string_view(second.constData(), size_t(second.size())));
}

}  // namespace calculation
