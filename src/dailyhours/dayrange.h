#pragma once

#include <QDate>
#include <QString>

namespace dailyhours {

// A range of days as conditions on a date field kept as ISO text:
// from <= Data <= through. `through` follows the last day's text with "~",
// which sorts after a time of day written after the date.
struct DayRange {
    QString from;
    QString through;
};
DayRange daysBetween(const QDate& first, const QDate& last);
// The last year a date of the rows can have: the windows' year boxes take
// four digits.
inline constexpr int kLastYear = 9999;

// The days of a month (1 to 12) and of a year (1 to kLastYear).
DayRange monthDays(int year, int month);
DayRange yearDays(int year);

}  // namespace dailyhours
