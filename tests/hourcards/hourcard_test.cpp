/*
 * Tests how an hour card is built. hourCardDayCells turns one day's five hour-and-hundredth pairs
 * into text cells, and recoveryOfDay gives the signed value of the fifth pair. CardTotals sums
 * days for hourCardTotalCells. The build tests go through the database: fillCartLav fills the
 * CartLav scratch table for an employee and a month, readCardDays reads it back, and
 * buildHourCardLines gives one line per row plus a totals line.
 */
#include "hourcards/hourcard.h"

#include <gtest/gtest.h>

#include "hourcardfixture.h"

using hourcards::CardDay;
using hourcards::CardTotals;
using hourcardtest::day;

namespace {

// An invalid QVariant, standing for a null column value.
const QVariant Null;

// Pairs alternate ora and min over five pairs, and entries past the list stay null. The employee
// is always 7.
CardDay cardDay(const char* iso, QVariantList pairs, QVariant cause = {}) {
    CardDay d;
    d.date = day(iso);
    d.employee = 7;
    for (int i = 0; i < 10; ++i) {
        const QVariant v = i < pairs.size() ? pairs[i] : QVariant();
        (i % 2 == 0 ? d.ora : d.min)[size_t(i / 2)] = v;
    }
    d.causale = cause;
    return d;
}

struct CellCase {
    const char* name;
    QVariantList pairs;
    QStringList expected;  // cells 2..6
};

}  // namespace

// Cells 0 and 1 are the day of the month and its weekday, 2 to 6 hold one pair each, and a cause
// cell is added only when there is a cause. A null hundredth leaves "8,", and an empty hour shows
// as 0. A numeric 5 is padded to 05. A one-letter hour such as F shows alone, and a negative
// hundredth with no hour keeps its sign after the comma.
TEST(HourCardLines, PairCellsFollowThePairAndRecoveryRules) {
    const QString empty;
    const CellCase cases[] = {
        {"no OreDip row", {}, {empty, empty, empty, empty, empty}},
        {"hours and hundredths", {"8", "30"}, {"8,30", empty, empty, empty, empty}},
        {"hours without second field", {"8", Null}, {"8,", empty, empty, empty, empty}},
        {"second field alone", {"", "30"}, {"0,30", empty, empty, empty, empty}},
        {"second field stored as a number", {"8", 5}, {"8,05", empty, empty, empty, empty}},
        {"holiday code", {Null, Null, "F", "50"}, {empty, "F", empty, empty, empty}},
        {"two letters are no code", {"AB", "10"}, {"AB,10", empty, empty, empty, empty}},
        {"recovery positive",
         {Null, Null, Null, Null, Null, Null, Null, Null, "1", "30"},
         {empty, empty, empty, empty, "1,30"}},
        {"recovery negative hours",
         {Null, Null, Null, Null, Null, Null, Null, Null, "-1", "30"},
         {empty, empty, empty, empty, "-1,30"}},
        {"recovery negative second field alone",
         {Null, Null, Null, Null, Null, Null, Null, Null, Null, "-30"},
         {empty, empty, empty, empty, "0,-30"}},
        {"recovery second field alone, one digit",
         {Null, Null, Null, Null, Null, Null, Null, Null, "", "5"},
         {empty, empty, empty, empty, "0,05"}},
    };
    for (const CellCase& c : cases) {
        const QStringList cells = hourcards::hourCardDayCells(cardDay("2024-02-01", c.pairs));
        ASSERT_GE(cells.size(), 7) << c.name;
        EXPECT_EQ(cells[0], "1") << c.name;
        EXPECT_EQ(cells[1], "Gio") << c.name;
        EXPECT_EQ(cells.mid(2, 5), c.expected) << c.name;
        EXPECT_EQ(cells.size(), 7) << c.name << ": no cause cell without a cause";
    }
}

TEST(HourCardLines, CauseIsCutToFortyCharacters) {
    const QString cause = QString(45, QLatin1Char('x'));
    const QStringList cells = hourcards::hourCardDayCells(cardDay("2024-04-07", {}, cause));
    ASSERT_EQ(cells.size(), 8);
    EXPECT_EQ(cells[1], "Dom");
    EXPECT_EQ(cells[7], cause.left(40));
}

// The value is hours times 100 plus the hundredths, made negative when either part is a negative
// number: 1 and -5 give -105. "-0" is no negative number, so -0 and 30 give 30. A letter or a null
// counts as 0.
TEST(HourCardLines, RecoveryOfADayKeepsItsSign) {
    const struct {
        QVariant ora, min;
        std::int64_t expected;
    } cases[] = {
        {"1", "30", 130}, {"-1", "30", -130}, {"0", "-30", -30}, {Null, "-30", -30},
        {"-0", "30", 30}, {"", "20", 20},     {"F", "30", 0},    {Null, Null, 0},
        {"2", Null, 200}, {"1", "-5", -105},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hourcards::recoveryOfDay(c.ora, c.min), c.expected)
            << c.ora.toString().toStdString() << "/" << c.min.toString().toStdString();
}

// Hundredths carry into hours at 100. 45 + 75 = 120 gives 8 + 8 + 1 = 17,20, and 99 + 151 = 250
// gives 3 + 4 + 2 = 9,50, while the F pair adds nothing. Recovery shows its sign on the hours
// part, or on the hundredths when there are no whole hours, as in 0,-30.
TEST(HourCardLines, TotalsCarryAtAHundredAndShowTheRecoveryWithItsOwnSign) {
    CardTotals t;
    t.add(cardDay("2024-02-01", {"8", "45"}));
    t.add(cardDay("2024-02-02", {"8", "75", "F", "99"}));
    QStringList cells = hourcards::hourCardTotalCells(t);
    EXPECT_EQ(cells.mid(0, 4), (QStringList{"TOT.", "", "17,20", "0,00"}));

    CardTotals carry;
    carry.add(cardDay("2024-02-01", {Null, Null, "3", "99"}));
    carry.add(cardDay("2024-02-02", {Null, Null, "4", "151"}));
    EXPECT_EQ(hourcards::hourCardTotalCells(carry)[3], "9,50");
    CardTotals ninetyNine;
    ninetyNine.add(cardDay("2024-02-01", {"", "99"}));
    EXPECT_EQ(hourcards::hourCardTotalCells(ninetyNine)[2], "0,99");

    const struct {
        std::int64_t sum;
        const char* shown;
    } recovery[] = {{130, "1,30"},  {-130, "-1,30"}, {30, "0,30"},
                    {-30, "0,-30"}, {0, "0,00"},     {105, "1,05"}};
    for (const auto& r : recovery) {
        CardTotals rt;
        rt.recovery = r.sum;
        const QStringList c = hourcards::hourCardTotalCells(rt);
        ASSERT_EQ(c.size(), 7);
        EXPECT_EQ(c[6], r.shown) << r.sum;
    }
}

class HourCardBuild : public hourcardtest::HourCardFixture {
protected:
    // The month's last day is the first plus daysInMonth minus 1, so March 2024 runs from the 1st
    // to the 31st.
    hourcards::HourCard build(int employee, int year, int month) {
        const QDate first(year, month, 1);
        hourcards::fillCartLav(cards().db(), {employee}, first,
                               first.addDays(first.daysInMonth() - 1));
        return hourcards::buildHourCardLines(hourcards::readCardDays(cards().db()));
    }
};

// Rows of employee 8 and of March stay out of the card. The F day shows its cause in an eighth
// cell, and the fifth pair fills the last column.
TEST_F(HourCardBuild, AMonthWithCodesHolidaysAndRecoveryOfBothSigns) {
    addDay({7, "2024-02-01", {"8", "50", Null, Null, "1", "25"}});
    addDay({7, "2024-02-02", {"F"}, QStringLiteral("Malattia")});
    addDay({7, "2024-02-05", {"8", Null, "", "50", Null, Null, "2", Null, "1", "30"}});
    addDay({7, "2024-02-06", {"7", "50", Null, Null, Null, Null, Null, Null, "-2", "0"}});
    addDay({7, "2024-02-07", {"0", "0", Null, Null, Null, Null, Null, Null, Null, "-45"}});
    addDay({8, "2024-02-01", {"9", "0"}});  // another employee
    addDay({7, "2024-03-01", {"9", "0"}});  // another month

    const hourcards::HourCard card = build(7, 2024, 2);
    ASSERT_EQ(card.lines.size(), 30u);  // 29 days of a leap February and the totals
    EXPECT_EQ(card.lines[0], (QStringList{"1", "Gio", "8,50", "", "1,25", "", ""}));
    EXPECT_EQ(card.lines[1], (QStringList{"2", "Ven", "F", "", "", "", "", "Malattia"}));
    EXPECT_EQ(card.lines[2], (QStringList{"3", "Sab", "", "", "", "", ""}));
    EXPECT_EQ(card.lines[4], (QStringList{"5", "Lun", "8,", "0,50", "", "2,", "1,30"}));
    EXPECT_EQ(card.lines[5], (QStringList{"6", "Mar", "7,50", "", "", "", "-2,00"}));
    EXPECT_EQ(card.lines[6], (QStringList{"7", "Mer", "0,00", "", "", "", "0,-45"}));
    EXPECT_EQ(card.lines[28][0], "29");
    // Ordinary 23 h + 100 carried; recovery 130 - 200 - 45 = -115.
    EXPECT_EQ(card.lines[29], (QStringList{"TOT.", "", "24,00", "0,50", "1,25", "2,00", "-1,15"}));

    // A second build leaves the same card and the same scratch rows.
    EXPECT_EQ(build(7, 2024, 2).lines, card.lines);
    // CartLav holds 29 rows, one per day of February 2024, after the second fill, so the rows are
    // not added to on top of the first fill.
    EXPECT_EQ(cards().db().scalar(QStringLiteral("SELECT COUNT(*) FROM CartLav")).toInt(), 29);
}

// A card has one line per CartLav row plus totals: 28 + 1 in February 2023, 30 + 1 in April and 31
// + 1 in March. Two rows for 10 April, the second added with 2 as its last field, give two lines
// for that day and totals of 4 + 2 = 6,00.
TEST_F(HourCardBuild, MonthLengthsAndTwoRowsOfOneDay) {
    EXPECT_EQ(build(7, 2023, 2).lines.size(), 29u);
    EXPECT_EQ(build(7, 2024, 4).lines.size(), 31u);
    EXPECT_EQ(build(7, 2024, 3).lines.size(), 32u);

    addDay({7, "2024-04-10", {"4", "0"}});
    addDay({7, "2024-04-10", {"2", "0"}, {}, 2});
    const hourcards::HourCard card = build(7, 2024, 4);
    ASSERT_EQ(card.lines.size(), 32u);
    EXPECT_EQ(card.lines[9][0], "10");
    EXPECT_EQ(card.lines[10][0], "10");
    EXPECT_EQ(card.lines.back()[2], "6,00");
}
