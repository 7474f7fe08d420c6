#include "calculation/hours.h"

#include <cmath>

#include "data/jetsql.h"

namespace calculation {

std::int64_t DurataCoppia(std::int64_t entryHour, std::int64_t entryMinute, std::int64_t exitHour,
                          std::int64_t exitMinute) {
    const std::int64_t entry = entryHour * 60 + entryMinute;
    const std::int64_t exit = exitHour * 60 + exitMinute;
    return exit > entry ? exit - entry : 0;
}

HoursHundredths minutesToHours(std::int64_t totalMinutes) {
    HoursHundredths h;
    h.hours = totalMinutes / 60;
    h.hundredths = int((totalMinutes % 60) * 100 / 60);
    return h;
}

bool isOpenWorkMarker(const QString& hoursField) {
    qsizetype end = hoursField.size();
    while (end > 0 && hoursField.at(end - 1) == QLatin1Char(' ')) --end;
    return end == 1 && hoursField.at(0) == QLatin1Char('N');
}

HoursValue ValoreOre(const QVariant& hoursField, const QVariant& secondField) {
    HoursValue v;
    if (!hoursField.isValid() || hoursField.isNull()) return v;
    const QString hours = hoursField.toString();
    if (hours.isEmpty()) return v;
    for (const QChar c : hours) {
        const char16_t u = c.unicode();
        if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z')) {
            v.kind = HoursValue::Kind::Code;
            v.code = hours;
            return v;
        }
    }
    const QString second =
        secondField.isValid() && !secondField.isNull() ? secondField.toString() : QString();
    v.kind = HoursValue::Kind::Hours;
    const double whole = data::vbVal(hours), second100 = data::vbVal(second);
    v.hours = whole + second100 / 100.0;
    v.hundredths = std::llround(whole * 100.0) + std::llround(second100);
    return v;
}

}  // namespace calculation
