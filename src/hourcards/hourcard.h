#pragma once

// The hour card: one line per day of an employee's period with the day's
// five hour pairs and absence cause from OreDip, and the totals.
//
// The days come from the scratch table CartLav (one row per employee and
// day, made by fillCartLav) joined with OreDip, so a day without hours still
// has its line. Both cards (on screen and printed) read them so.
//
// The second field of a pair is read as hundredths of an hour: the sums carry
// at 100. A pair whose hours field is one letter is an absence code: shown,
// never counted.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <cstdint>
#include <vector>

#include "hourcards/hourpairs.h"

namespace data {
class Database;
}

namespace hourcards {

// The unit of the second field of a pair on the hour cards.
constexpr SecondUnit CardUnit = SecondUnit::Hundredths;

// One joined row: a day of an employee with its OreDip fields (all Null when
// the day has no OreDip row).
struct CardDay {
    QDate date;
    std::int64_t employee = 0;
    std::array<QVariant, 5> ora;  // Ora1 .. Ora5
    std::array<QVariant, 5> min;  // Min1 .. Min5
    QVariant causale;
};

// A field holds something: neither Null nor the empty text.
bool isPresent(const QVariant& field);

// What one day of the recovery pair (Ora5/Min5) adds to the recovery total,
// in hundredths: hours present and not a code give 100 x |hours| + |second|,
// negative when either is below 0 ("-1,30" and "0,-30" count -130 and -30,
// "-0,30" counts +30); only the second field gives its signed value; a code or
// an empty pair gives 0.
std::int64_t recoveryOfDay(const QVariant& ora, const QVariant& min);

// Running totals of a card: for pairs 1 to 4 the hours and the second fields
// (carried at 100 by carried()), and the signed recovery in hundredths.
struct CardTotals {
    std::array<double, 4> hours{};
    std::array<double, 4> seconds{};
    std::int64_t recovery = 0;

    // Adds one day: pairs 1 to 4 by their values, a code adding nothing, and
    // the day's recovery.
    void add(const CardDay& day);
    // The totals with each second-field sum of 100 or more carried into the
    // hours.
    CardTotals carried() const;
};

// --- The screen card -----------------------------------------------------------------

// The cells of a day line of the screen card (8 columns: day of the month,
// weekday label, pairs 1 to 5, cause; the cause cell is left out when the day
// has none).
QStringList hourCardDayCells(const CardDay& day);
// The cells of the totals line: "TOT.", an empty weekday, the totals of
// pairs 1 to 4 ("17,20") and the recovery total with its own sign ("-1,30").
QStringList hourCardTotalCells(const CardTotals& totals);

struct HourCard {
    std::vector<QStringList> lines;  // the day lines, then the totals line
};
// The lines of a card from its joined rows; no line at all when there are no
// rows.
HourCard buildHourCardLines(const std::vector<CardDay>& days);

// --- CartLav and the join ------------------------------------------------------------

// Empties CartLav and fills it with one row per employee (in the order given)
// and day from `first` to `last`, in one transaction. `cards` is the
// scratch connection (the company database attached).
void fillCartLav(data::Database& cards, const std::vector<std::int64_t>& employees,
                 const QDate& first, const QDate& last);
// CartLav joined with OreDip, by employee and day: every OreDip row of the
// day joins, whatever its Tipo.
std::vector<CardDay> readCardDays(data::Database& cards);

}  // namespace hourcards
