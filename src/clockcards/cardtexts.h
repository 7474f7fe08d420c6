#pragma once

// The texts of the time cards: weekday labels, clock times, the hours of a
// card row and the totals.

#include <QDate>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>

namespace clockcards {

// SiglaGiorno: the weekday label of a date, "Dom", "Lun", "Mar", "Mer",
// "Gio", "Ven", "Sab".
QString SiglaGiorno(const QDate& date);

// How a card writes a clock time.
struct TimeStyle {
    QChar separator;
    // True: a slot shows no time when its hour is Null or 0 (the employee and
    // marks cards, where 0:20 shows nothing). False: only when both hour and
    // minute are Null or 0 (the order cards, where 0:30 shows 0.30).
    bool hourZeroIsEmpty = true;
};
inline constexpr TimeStyle employeeCardTime{QLatin1Char(','), true};
inline constexpr TimeStyle orderCardTime{QLatin1Char('.'), false};
inline constexpr TimeStyle orderStatusCardTime{QLatin1Char(','), false};

// FormatoOre: the hour without leading zeros, the separator and the minute on
// two digits (8,05 or 8.05), or the empty text for a slot without a time.
QString FormatoOre(std::optional<std::int64_t> hour, std::optional<std::int64_t> minute,
                   const TimeStyle& style);

// The hours of a card row, from the hours pair Ora1/Min1 of its OreLavoro row
// (both Null when there is none):
//   - Ora1 Null and Min1 Null or 0: no hours (shown empty, not counted);
//   - Ora1 Null, Min1 not 0: 0 hours and Min1 hundredths ("0,30");
//   - Ora1 holding a letter ("N " marks open work): a code, shown as stored,
//     not counted;
//   - Ora1 holding a whole number: hours and Min1 hundredths ("7,05"), a Null
//     or empty Min1 counting as 0;
//   - anything else (punctuation, a fraction) is not an hours pair: it is
//     shown as a code and not counted, like a letter code.
struct CardHours {
    enum class Kind { None, Code, Hours };
    Kind kind = Kind::None;
    QString text;      // the cell: "", the code, or "H,CC"
    double value = 0;  // decimal hours (Kind::Hours)
    bool counts() const { return kind == Kind::Hours; }
};
CardHours cardHours(const QVariant& ora1, const QVariant& min1);

// A sum of hours as the employee card's total shows it: comma, no thousands
// separator, at most seven significant digits, no trailing zeros ("15,25",
// "8", "0"). The sum is kept in single precision, as it is added up.
QString totalHoursText(float sum);

}  // namespace clockcards
