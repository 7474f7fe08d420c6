#pragma once

// What the rows of the hours entry show while the user types: each row's
// duration, the split of a row that runs past midnight into the next row,
// and the total. Times are whole hours and minutes that carry (24:00 is the
// midnight that ends the row's day, 25:00 is 01:00 of the next day).

#include <QDate>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace orderstatus {

// One row's boxes, as typed or filled.
struct EntryRow {
    QString date;                  // TextData
    QString fromHour, fromMinute;  // TextOra1, TextMin1
    QString toHour, toMinute;      // TextOra2, TextMin2
    QString hours;                 // TextOre
};
constexpr int kEntryRows = 5;
using EntryRows = std::array<EntryRow, kEntryRows>;

// Minutes from the start of the day of a clock time, with the carry.
constexpr std::int64_t clockMinutes(std::int64_t hour, std::int64_t minute) {
    return hour * 60 + minute;
}

// A duration in hours with two decimals and at least two whole digits, in
// the regional format: 90 minutes give "01,50", -1 minute "-00,02".
QString durationText(std::int64_t minutes);

// The total of the rows' durations as they are shown (read back as numbers),
// in the same format.
QString totalText(const EntryRows& rows);

// The date of a row's box: empty passes; any other text must be a date, else
// this warning.
std::optional<QString> entryDateProblem(const QString& text);

// Leaving row i's exit-minutes box. Nothing happens while one of the row's
// four time boxes holds no whole number. An exit later than the entry: the
// row's duration. An exit of 0:00 is the midnight that ends the day: the exit
// becomes 24:00, with its duration. Any other exit not after the entry ran
// past midnight: row i ends at 24:00 and the next row, overwritten, takes the
// next day from 00:01 to the exit typed (the day of an empty date box is
// `today`); in the last row there is no room: the row ends at 24:00 and the
// warning is returned.
std::optional<QString> leaveExitMinutes(EntryRows& rows, int i, const QDate& today);

// The warning of a crossing of midnight in the last row.
QString noRoomMessage();

}  // namespace orderstatus
