#pragma once

#include <QDate>
#include <QVariant>
#include <array>
#include <cstdint>
#include <optional>

#include "dailyhours/daysplit.h"
#include "data/database.h"

namespace dailyhours {

// The fields of an employee that the daily hours read (Dipendenti). A field
// without value is an invalid QVariant.
struct EmployeeRecord {
    QVariant Cognome;
    QVariant Ore;
    QVariant Minuti;
    std::array<bool, 5> weekdaysOff{};  // Lunedi .. Venerdi
    QVariant CodOr;
};

// The fields of a work schedule that the daily hours read (Orari).
struct ScheduleRecord {
    QVariant SabLav;
    QVariant DomLav;
    QVariant Pausa;
    QVariant ArrStr;
    QVariant ArrInSup;
    QVariant ArrOrd;
};

// The employee and the schedule, each read by its key; nullopt when there is
// no such row. A schedule code without value finds no schedule.
std::optional<EmployeeRecord> readEmployee(data::Database& db, std::int64_t number);
std::optional<ScheduleRecord> readSchedule(data::Database& db, const QVariant& code);

// The key a schedule code finds its schedule by; nullopt for a code without
// value, which finds none.
std::optional<std::int64_t> scheduleKey(const QVariant& code);
std::optional<ScheduleRecord> readSchedule(data::Database& db, std::int64_t key);

// The employee's contract day as Ore and Minuti hold it, 8 and 0 where a
// field has no value (or there is no employee). Which unit the second part
// counts is the reader's: hundredths for the computation, minutes for the
// fast month insert.
HourPair contractDay(const std::optional<EmployeeRecord>& employee);

// The schedule's overtime rounding; no schedule rounds nothing.
OvertimeRounding overtimeRounding(const std::optional<ScheduleRecord>& schedule);

// What the daily-hours computation takes of an employee and a schedule.
struct EmployeeSettings {
    HourPair contract{8, 0};         // hundredths of an hour
    std::array<bool, 7> restDays{};  // by weekday, Sunday first
    std::int64_t breakHours = 0;     // Orari.Pausa, taken off as whole hours
    OvertimeRounding rounding;       // on hundredths
    std::int64_t tolerance = 0;      // Orari.ArrOrd, against the shortfall count

    bool isRestWeekday(const QDate& day) const { return restDays[size_t(day.dayOfWeek() % 7)]; }
    bool operator==(const EmployeeSettings&) const = default;
};

// Monday to Friday are rest days only through the employee, Saturday and
// Sunday only through the schedule (a rest day unless the field is exactly
// "S"; a field without value or empty leaves a working day). Every value
// missing keeps its start value: an employee missing from Dipendenti works
// every weekday with a contract of 8 hours, without break or rounding.
EmployeeSettings resolveEmployeeSettings(const std::optional<EmployeeRecord>& employee,
                                         const std::optional<ScheduleRecord>& schedule);

}  // namespace dailyhours
