/*
 * Works out what the rows of the hours entry show. Each duration is formatted from a count of
 * minutes, and the total is summed back from the text already shown. leaveExitMinutes takes the
 * whole array of rows because a crossing of midnight writes into the next row as well.
 */
#include "orderstatus/hoursrows.h"

#include "data/regional.h"

namespace orderstatus {

namespace {

// These are 1440 and 1 minutes.
constexpr std::int64_t kMidnight = clockMinutes(24, 0);
constexpr std::int64_t kAfterMidnight = clockMinutes(0, 1);

std::optional<std::int64_t> timeField(const QString& text) {
    const auto value = data::parseWholeNumber(text);
    // A negative box counts as not a number, so a row holding "-5" is left as it is.
    if (!value || *value < 0) return std::nullopt;
    return *value;
}

// For an entry at 22:00 this gives 1440 - 1320 = 120 minutes, shown as "02,00".
void endAtMidnight(EntryRow& row, std::int64_t entry) {
    row.toHour = QStringLiteral("24");
    row.toMinute = QStringLiteral("0");
    row.hours = durationText(kMidnight - entry);
}

}  // namespace

QString durationText(std::int64_t minutes) {
    return data::formatNumberPattern(double(minutes) / 60.0, QStringLiteral("00.00"));
}

// The sum uses the rounded text of each row; a box that does not parse adds 0.
QString totalText(const EntryRows& rows) {
    double total = 0;
    for (const EntryRow& row : rows)
        if (!row.hours.isEmpty()) total += data::parseNumber(row.hours).value_or(0);
    return data::formatNumberPattern(total, QStringLiteral("00.00"));
}

std::optional<QString> entryDateProblem(const QString& text) {
    if (text.isEmpty() || data::parseShortDate(text)) return std::nullopt;
    return QStringLiteral("Data non Valida");
}

QString noRoomMessage() {
    return QStringLiteral("Lo spazio per l'inserimento è esaurito modificare le ore di lavoro");
}

std::optional<QString> leaveExitMinutes(EntryRows& rows, int i, const QDate& today) {
    EntryRow& row = rows[std::size_t(i)];
    const auto fromHour = timeField(row.fromHour), fromMinute = timeField(row.fromMinute);
    const auto toHour = timeField(row.toHour), toMinute = timeField(row.toMinute);
    if (!fromHour || !fromMinute || !toHour || !toMinute) return std::nullopt;
    const std::int64_t entry = clockMinutes(*fromHour, *fromMinute);
    const std::int64_t exit = clockMinutes(*toHour, *toMinute);
    // For 08:00 to 12:30: 750 - 480 = 270 minutes, shown as "04,50".
    if (entry < exit) {
        row.hours = durationText(exit - entry);
        return std::nullopt;
    }
    // An entry of 0:00 with an exit of 0:00 also ends here, as a full 24 hours.
    if (exit == 0) {
        endAtMidnight(row, entry);
        return std::nullopt;
    }
    if (i + 1 >= kEntryRows) {
        endAtMidnight(row, entry);
        return noRoomMessage();
    }
    // A date box that is not empty but does not parse keeps its text, yet the next row is dated
    // from today.
    QDate day = data::parseShortDate(row.date).value_or(today);
    if (row.date.isEmpty()) row.date = data::formatShortDate(day);
    EntryRow& next = rows[std::size_t(i + 1)];
    next.date = data::formatShortDate(day.addDays(1));
    next.fromHour = QStringLiteral("0");
    next.fromMinute = QStringLiteral("1");
    next.toHour = row.toHour;
    next.toMinute = row.toMinute;
    // For 22:00 to 6:00: the next row runs 0:01 to 6:00, which is 359 minutes, shown as "05,98".
    next.hours = durationText(exit - kAfterMidnight);
    // This runs after the exit was copied into the next row, because it overwrites the row's exit
    // boxes.
    endAtMidnight(row, entry);
    return std::nullopt;
}

}  // namespace orderstatus
