#pragma once

// Calendar facts the hour cards and the attendance sheets print. The length
// of a month is data::daysInMonth (regional.h), with the Gregorian rule; the
// short weekday labels ("Dom" .. "Sab") are clockcards::SiglaGiorno.

#include <QDate>
#include <QString>

namespace hourcards {

// The weekday counted with Sunday as day 1: 1 Sunday, 2 Monday ... 7 Saturday.
int weekdayNumber(const QDate& date);

// The full Italian name of the weekday, without accents: "Domenica",
// "Lunedi", "Martedi", "Mercoledi", "Giovedi", "Venerdi", "Sabato".
QString dayName(const QDate& date);

// The first and the last day of a month (invalid dates for a month outside
// 1 to 12 or a year outside 1 to 9999).
QDate firstDayOfMonth(int year, int month);
QDate lastDayOfMonth(int year, int month);

}  // namespace hourcards
