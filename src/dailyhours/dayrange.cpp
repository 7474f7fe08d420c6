/*
 * Turns dates into DayRange text bounds: monthDays and yearDays pick the first and last day, and
 * daysBetween writes them as ISO texts.
 */
#include "dailyhours/dayrange.h"

#include "data/regional.h"

namespace dailyhours {

DayRange daysBetween(const QDate& first, const QDate& last) {
    return {data::isoDate(first), data::isoDate(last) + QLatin1Char('~')};
}

DayRange monthDays(int year, int month) {
    return daysBetween(QDate(year, month, 1), QDate(year, month, data::daysInMonth(year, month)));
}

DayRange yearDays(int year) {
    return daysBetween(QDate(year, 1, 1), QDate(year, 12, 31));
}

}  // namespace dailyhours
