#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

#include "dailyhours/daysplit.h"
#include "data/database.h"

namespace dailyhours {

// ---- the day boxes ---------------------------------------------------------------

constexpr int kDayBoxes = 31;
constexpr int kDaysPerRow = 10;

// Which of the frame's days are shown for a month and year (each read as a
// number): days 29 to 31 as the month has them by the Gregorian rule, and
// 31 days for a month out of range, which the month check refuses.
struct DayLayout {
    int dayCount = 31;
    bool shows(int day) const { return day >= 1 && day <= dayCount; }
};
DayLayout dayLayout(int month, int year);

// Where the caption and the two boxes of a day stand: ten days to a row.
struct DayPlace {
    int row = 0;
    int column = 0;
};
DayPlace dayPlace(int day);

// ---- the day rule ----------------------------------------------------------------

// What one day's boxes hold: hours (or a one-letter code) and minutes.
struct TypedDay {
    QString hours;
    QString minutes;
};

// How the confirmation takes a day's hours box.
enum class DayEntry {
    Empty,    // passed over: an existing row stays as it was
    Holiday,  // "F" (capital only): the contract day as holiday hours
    Code,     // one other letter: an absence code in Ora1
    Hours,    // whole hours, with whole minutes (an empty minutes box is 0)
    Invalid   // anything else: the confirmation refuses the month
};
DayEntry dayEntry(const TypedDay& day);

// The ten hour fields (Ora1, Min1, ... Ora5, Min5) that a day that is not
// Empty or Invalid writes. Times are in minutes: the contract day from
// Dipendenti, the rounding from the schedule. On Saturday and Sunday (rest
// day) the typed time goes whole into band 2; on another day up to the
// contract it is stored as typed, above it the contract day goes into pair 1
// and the excess into band 1 with its minutes rounded, nothing carried.
// Typed hours are stored as typed ("08" stays "08"), every number else as
// plain digits.
QStringList monthInsertFields(const TypedDay& day, bool restDay, const HourPair& contract,
                              const OvertimeRounding& rounding);

// ---- the confirmation ------------------------------------------------------------

// The boxes of the frame.
struct MonthInsertBoxes {
    QString employee;
    QString year;
    QString month;
    std::array<TypedDay, kDayBoxes> days;  // day d at index d - 1
};

// The box a refusal puts the focus on.
enum class MonthInsertFocus { None, Employee, Year, Month, DayHours, DayMinutes };

// The checks of a confirmation, in order: employee number, year (100 to
// 9999), month, an employee that Dipendenti has, then every shown day's boxes.
// On a refusal `message` is the warning, `focus` (and `focusDay`) the box;
// nothing is written.
struct MonthInsertCheck {
    bool ok = false;
    QString message;
    MonthInsertFocus focus = MonthInsertFocus::None;
    int focusDay = 0;
    std::int64_t employee = 0;
    int year = 0;
    int month = 0;
    int dayCount = 0;
};
MonthInsertCheck checkMonthInsert(data::Database& db, const MonthInsertBoxes& boxes);

// The checks of the single boxes as they change: the warning, or empty.
QString checkYearBox(const QString& year);    // on every change
QString checkMonthBox(const QString& month);  // when the box is left

// Writes the month of a passed check in one transaction: each shown day with
// hours edits the employee's type-1 row of that day (its Causale kept) or
// adds one. All days or, on a failure, none. Fills the empty minutes box of a
// day with hours with "0", as the frame shows it afterwards. The count of
// days written.
std::int64_t runMonthInsert(data::Database& db, const MonthInsertCheck& check,
                            MonthInsertBoxes& boxes);

}  // namespace dailyhours
