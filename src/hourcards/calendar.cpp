/*
 * Weekday numbering from Sunday, Italian day names, and month bounds checked for range.
 */
#include "hourcards/calendar.h"

#include "data/regional.h"

namespace hourcards {

int weekdayNumber(const QDate& date) {
    // Qt counts Monday as 1 and Sunday as 7.
    return date.dayOfWeek() % 7 + 1;
}

QString dayName(const QDate& date) {
    static const char* const names[] = {"Domenica", "Lunedi",  "Martedi", "Mercoledi",
                                        "Giovedi",  "Venerdi", "Sabato"};
    // An invalid date is turned away here before any name is looked up.
    if (!date.isValid()) return {};
    return QString::fromLatin1(names[weekdayNumber(date) - 1]);
}

QDate firstDayOfMonth(int year, int month) {
    if (year < 1 || year > 9999 || month < 1 || month > 12) return {};
    return QDate(year, month, 1);
}

QDate lastDayOfMonth(int year, int month) {
    const QDate first = firstDayOfMonth(year, month);
    // The range check in firstDayOfMonth keeps daysInMonth from being asked about months outside 1
    // to 12.
    return first.isValid() ? QDate(year, month, data::daysInMonth(year, month)) : QDate();
}

}  // namespace hourcards
