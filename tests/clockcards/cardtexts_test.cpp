/*
 * Tests the text helpers of the cards. SiglaGiorno gives a weekday label, and FormatoOre writes an
 * hour and minute in one of three card styles. cardHours classifies an OreLavoro Ora1 and Min1
 * pair as no hours, a number of hours or a code. totalHoursText writes a float total with a
 * decimal comma.
 */
#include "clockcards/cardtexts.h"

#include <gtest/gtest.h>

using namespace clockcards;

TEST(CardTexts, WeekdayLabelsCountFromSunday) {
    // 1 March 2004 is a Monday, so the seven labels run from Lun to Dom.
    const QDate monday(2004, 3, 1);
    const QStringList expected = {"Lun", "Mar", "Mer", "Gio", "Ven", "Sab", "Dom"};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(SiglaGiorno(monday.addDays(i)), expected[i]);
}

TEST(CardTexts, ClockTimesFollowTheCardsStyle) {
    struct Case {
        std::optional<std::int64_t> hour, minute;
        const char* employeeCard;
        const char* orderCard;
        const char* orderStatusCard;
    };
    const std::vector<Case> cases = {
        {8, 5, "8,05", "8.05", "8,05"},
        {17, 30, "17,30", "17.30", "17,30"},
        {24, 0, "24,00", "24.00", "24,00"},
        {0, 20, "", "0.20", "0,20"},
        {0, 0, "", "", ""},
        {std::nullopt, std::nullopt, "", "", ""},
        {std::nullopt, 30, "", "0.30", "0,30"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatoOre(c.hour, c.minute, employeeCardTime), c.employeeCard);
        EXPECT_EQ(FormatoOre(c.hour, c.minute, orderCardTime), c.orderCard);
        EXPECT_EQ(FormatoOre(c.hour, c.minute, orderStatusCardTime), c.orderStatusCard);
    }
}

TEST(CardTexts, HoursOfACardRow) {
    using K = CardHours::Kind;
    const QVariant null;
    struct Case {
        const char* what;
        QVariant ora1, min1;
        K kind;
        const char* text;
        double value;
    };
    const std::vector<Case> cases = {
        {"no hours row", null, null, K::None, "", 0},
        {"Min1 zero without Ora1", null, "0", K::None, "", 0},
        {"hundredths only", null, "30", K::Hours, "0,30", 0.3},
        {"hours and hundredths", "7", "5", K::Hours, "7,05", 7.05},
        {"zero hours still count", "0", "0", K::Hours, "0,00", 0},
        {"empty hundredths count as 0", "10", "", K::Hours, "10,00", 10},
        {"Null hundredths count as 0", "10", null, K::Hours, "10,00", 10},
        {"open work", "N ", "", K::Code, "N ", 0},
        {"a code typed by hand", "F", "12", K::Code, "F", 0},
        {"punctuation is no hours pair", "?!", "5", K::Code, "?!", 0},
        {"a fraction is no hours pair", "7.5", "0", K::Code, "7.5", 0},
    };
    for (const Case& c : cases) {
        const CardHours h = cardHours(c.ora1, c.min1);
        EXPECT_EQ(h.kind, c.kind) << c.what;
        EXPECT_EQ(h.text, c.text) << c.what;
        EXPECT_DOUBLE_EQ(h.value, c.value) << c.what;
        // counts() is true only for the Hours kind.
        EXPECT_EQ(h.counts(), c.kind == K::Hours) << c.what;
    }
}

TEST(CardTexts, TotalOfHoursKeepsSevenDigitsAndTheComma) {
    EXPECT_EQ(totalHoursText(15.25f), "15,25");
    // Whole totals print without decimals.
    EXPECT_EQ(totalHoursText(8.0f), "8");
    EXPECT_EQ(totalHoursText(0.0f), "0");
    EXPECT_EQ(totalHoursText(7.05f + 0.3f), "7,35");
    float sum = 0;
    for (int i = 0; i < 22; ++i) sum += 8.33f;
    // 22 × 8.33f added as floats is not exactly 183.26, because that value has no exact binary
    // form, yet the text still reads 183,26.
    EXPECT_EQ(totalHoursText(sum), "183,26");
}
