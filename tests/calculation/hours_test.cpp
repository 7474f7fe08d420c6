/*
 * Tests the hour helpers: minutes turned into whole hours plus hundredths, the minutes of one
 * entry/exit pair, the open-work marker, parsing a stored hours/hundredths pair, the days of a
 * month, a month's first and last day as text, and checking a typed date range. Several tests are
 * tables whose failing case is named by the value streamed after each expectation. The month test
 * feeds PeriodoMese's texts back through checkDateRange, so both must agree on the day/month/year
 * text form.
 */
#include "calculation/hours.h"

#include <gtest/gtest.h>

#include "calculation/period.h"

using namespace calculation;

// Hundredths are the leftover minutes times 100 over 60, rounded down: 59 gives 5900/60 = 98.33,
// so 98, and 63 is 1 hour plus 3 minutes, so 300/60 = 5. The text has no leading zero, so five
// hundredths reads "5", not "05".
TEST(MinutesToHours, TotalsAsTheHourTablesKeepThem) {
    struct Case {
        int minutes;
        QString ora1;
        QString min1;
    };
    const Case cases[] = {
        {0, "0", "0"},    {21, "0", "35"},  {30, "0", "50"},  {59, "0", "98"},
        {61, "1", "1"},   {480, "8", "0"},  {600, "10", "0"}, {63, "1", "5"},
        {359, "5", "98"}, {465, "7", "75"}, {483, "8", "5"},  {1440, "24", "0"},
    };
    for (const Case& c : cases) {
        const HoursHundredths h = minutesToHours(c.minutes);
        EXPECT_EQ(h.hoursText(), c.ora1) << c.minutes;
        EXPECT_EQ(h.hundredthsText(), c.min1) << c.minutes;
    }
}

TEST(MinutesToHours, ExactWhereSinglePrecisionLosesAHundredth) {
    // Minutes that make an exact number of hundredths: minutes / 60 in single
    // precision falls just below it and would give one hundredth less.
    const std::pair<int, int> cases[] = {{21, 35}, {27, 45}, {39, 65}, {42, 70}, {54, 90},
                                         {57, 95}, {69, 15}, {78, 30}, {123, 5}};
    // Each pair is minutes and the expected hundredths of the part below the hour: 69 minutes is 1
    // hour 9 minutes, 900/60 = 15, and 123 is 2 hours 3 minutes, 300/60 = 5.
    for (const auto& [minutes, hundredths] : cases)
        EXPECT_EQ(minutesToHours(minutes).hundredths, hundredths) << minutes;
}

// The result is exit minus entry, both taken as hour*60+minute, and floored at zero. So 25:75 is
// simply 1575 minutes, and 25:75 to 26:00 is 1560-1575, a negative that counts as 0.
TEST(DurataCoppia, MinutesOfOnePair) {
    struct Case {
        int h1, m1, h2, m2;
        std::int64_t minutes;
    };
    const Case cases[] = {
        {8, 0, 12, 0, 240},   // an ordinary pair
        {8, 0, 8, 21, 21},    // minutes only
        {22, 0, 24, 0, 120},  // exit at the midnight that ends the day
        {0, 0, 6, 0, 360},    // the next day starts at hour 0
        {8, 0, 8, 0, 0},      // same minute
        {17, 0, 8, 0, 0},     // exit before entry counts nothing, never negative
        {25, 75, 26, 0, 0},   // out-of-range clock times are minutes of the day too
        {0, 0, 25, 75, 1575},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DurataCoppia(c.h1, c.m1, c.h2, c.m2), c.minutes)
            << c.h1 << ":" << c.m1 << "-" << c.h2 << ":" << c.m2;
}

// Only "N " or a bare "N" is the marker: case matters, and a leading blank or a second letter
// disqualifies it.
TEST(OpenWorkMarker, RecognisedByItsLetter) {
    EXPECT_EQ(openWorkMarker(), QStringLiteral("N "));
    EXPECT_TRUE(isOpenWorkMarker("N "));
    EXPECT_TRUE(isOpenWorkMarker("N"));
    EXPECT_FALSE(isOpenWorkMarker("n"));
    EXPECT_FALSE(isOpenWorkMarker("NN"));
    EXPECT_FALSE(isOpenWorkMarker(" N"));
    EXPECT_FALSE(isOpenWorkMarker("8"));
    EXPECT_FALSE(isOpenWorkMarker(""));
}

TEST(ValoreOre, CodesCountNothingAndHundredthsAreHundredths) {
    using Kind = HoursValue::Kind;
    // An absent or empty first part is no value at all, whatever the second part holds.
    EXPECT_EQ(ValoreOre(QVariant(), "5").kind, Kind::None);
    EXPECT_EQ(ValoreOre("", "5").kind, Kind::None);
    const HoursValue marker = ValoreOre("N ", "");
    EXPECT_EQ(marker.kind, Kind::Code);
    EXPECT_EQ(marker.code, "N ");
    // A first part that is not a number is kept as a code; the second part is then not looked at,
    // even when it is null.
    EXPECT_EQ(ValoreOre("F", QVariant()).kind, Kind::Code);
    EXPECT_EQ(ValoreOre("0", "0").kind, Kind::Hours);  // zero hours, not a code
    EXPECT_DOUBLE_EQ(ValoreOre("0", "0").hours, 0.0);
    // The second part is hundredths, not a decimal fraction: "5" is 0.05 and "50" is 0.5.
    EXPECT_DOUBLE_EQ(ValoreOre("0", "5").hours, 0.05);
    EXPECT_DOUBLE_EQ(ValoreOre("0", "50").hours, 0.5);
    EXPECT_DOUBLE_EQ(ValoreOre("7", "75").hours, 7.75);
    // Values no hours can be, as another program may have stored them: each
    // part alone beyond 64 bits of hundredths, or only their sum.
    const char* big = "99999999999999999999";
    // The total in hundredths is hours*100 plus the second part; in the last pair
    // 92233720368547750*100 + 99999 is past the largest 64-bit value, though each part alone fits.
    // On overflow the value turns into a code holding the first part, with zero hundredths.
    for (auto [hours, second] : {std::pair{big, big}, std::pair{big, "0"}, std::pair{"1", big},
                                 std::pair{"92233720368547750", "99999"}}) {
        const HoursValue v = ValoreOre(hours, second);
        EXPECT_EQ(v.kind, Kind::Code) << hours << " " << second;
        EXPECT_EQ(v.hundredths, 0);
        EXPECT_EQ(v.code, hours);
    }
    // 90000000000000000*100 + 5 still fits in 64 bits, so it stays exact.
    EXPECT_EQ(ValoreOre("90000000000000000", "5").hundredths, 9000000000000000005);
    // A leading blank is accepted, and a null second part counts as zero hundredths.
    EXPECT_DOUBLE_EQ(ValoreOre(" 8", QVariant()).hours, 8.0);
    // A None value still reads as zero hours.
    EXPECT_DOUBLE_EQ(ValoreOre("", "").hours, 0.0);
}

TEST(GiorniMese, DaysOfTheMonth) {
    EXPECT_EQ(GiorniMese(1, 2023), 31);
    EXPECT_EQ(GiorniMese(4, 2024), 30);
    EXPECT_EQ(GiorniMese(2, 2024), 29);
    EXPECT_EQ(GiorniMese(2, 2023), 28);
    EXPECT_EQ(GiorniMese(2, 2000), 29);
    // Gregorian: century years are leap years only when divisible by 400.
    EXPECT_EQ(GiorniMese(2, 2100), 28);
    EXPECT_EQ(GiorniMese(2, 1900), 28);
    EXPECT_EQ(GiorniMese(12, 2024), 31);
}

// The first day is written with a two-digit day but an unpadded month, as "01/4/2024".
TEST(PeriodoMese, FirstAndLastDayOfTheMonth) {
    struct Case {
        QDate date;
        QString first, last;
    };
    const Case cases[] = {
        {QDate(2024, 4, 17), "01/4/2024", "30/4/2024"},
        {QDate(2024, 2, 1), "01/2/2024", "29/2/2024"},
        {QDate(2023, 2, 28), "01/2/2023", "28/2/2023"},
        {QDate(2024, 12, 5), "01/12/2024", "31/12/2024"},
        {QDate(2024, 10, 31), "01/10/2024", "31/10/2024"},
        {QDate(2100, 2, 10), "01/2/2100", "28/2/2100"},
    };
    for (const Case& c : cases) {
        const MonthPeriod p = PeriodoMese(c.date);
        EXPECT_EQ(p.first, c.first);
        EXPECT_EQ(p.last, c.last);
        // The texts read back as the same days.
        const RangeCheck r = checkDateRange(p.first, p.last);
        ASSERT_TRUE(r.ok) << p.first.toStdString();
        EXPECT_EQ(r.from, QDate(c.date.year(), c.date.month(), 1));
        EXPECT_EQ(r.to, QDate(c.date.year(), c.date.month(), c.date.daysInMonth()));
    }
}

// Each case names the message expected, or passes when it is empty; both empty reports the start
// date first.
TEST(CheckDateRange, ChecksInTheWindowsOrder) {
    struct Case {
        QString start, end;
        QString message;  // empty: passes
    };
    const Case cases[] = {
        {"", "", "Inserire data iniziale"},
        {"01/01/2024", "", "Inserire data finale"},
        {"", "31/01/2024", "Inserire data iniziale"},
        {"   ", "31/01/2024",
         "Controllare la validita' dei dati inseriti"},  // blanks are not empty
        {"01/01/2024", "31/02/2024", "Controllare la validita' dei dati inseriti"},
        {"pippo", "31/01/2024", "Controllare la validita' dei dati inseriti"},
        {"02/01/2024", "01/01/2024", "Intervallo tra date errato"},
        {"01/01/2024", "01/01/2024", ""},  // one day
        {"01/1/2024", "31/1/2024", ""},
    };
    for (const Case& c : cases) {
        const RangeCheck r = checkDateRange(c.start, c.end);
        EXPECT_EQ(r.ok, c.message.isEmpty()) << c.start.toStdString() << " " << c.end.toStdString();
        EXPECT_EQ(r.message, c.message);
    }
    // A passing check also hands back both dates as parsed.
    const RangeCheck r = checkDateRange("05/03/2024", "20/03/2024");
    EXPECT_EQ(r.from, QDate(2024, 3, 5));
    EXPECT_EQ(r.to, QDate(2024, 3, 20));
}
