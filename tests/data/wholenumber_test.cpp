/*
 * Checks wholeNumber, which turns a double or a text into an optional integer of the asked type. A
 * finite double is cut toward zero and kept only if the result fits the type. A text is kept only
 * if it is a whole number in range, with an optional sign and surrounding blanks. Everything else
 * gives nullopt.
 */
#include "data/wholenumber.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

using data::wholeNumber;
// Values with no whole number in them; each case below expects them refused.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Cutting toward zero decides the edges: 2147483647.9 becomes INT_MAX and is kept, 2147483648.0 is
// one past it and refused, and -2147483648.9 becomes INT_MIN.
TEST(WholeNumber, NumbersOutsideTheRangeOrNotFiniteAreRefused) {
    struct Case {
        double value;
        std::optional<int> expected;
    } cases[] = {
        {99999999999.0, std::nullopt},  // a language or window state field of a settings file
        {2147483647.0, 2147483647},
        {2147483647.9, 2147483647},
        {2147483648.0, std::nullopt},
        {-2147483648.0, -2147483647 - 1},
        {-2147483648.9, -2147483647 - 1},
        {-2147483649.0, std::nullopt},
        {4294967298.0, std::nullopt},  // would wrap to 2
        {1.9, 1},
        {-1.9, -1},
        {kNaN, std::nullopt},
        {kInf, std::nullopt},
        {-kInf, std::nullopt},
    };
    // The value is streamed so a failing case names its input.
    for (const auto& c : cases) EXPECT_EQ(wholeNumber<int>(c.value), c.expected) << c.value;
}

TEST(WholeNumber, SixtyFourBitBoundsAreExact) {
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    constexpr auto min = std::numeric_limits<std::int64_t>::min();
    // 2^63 is exact as a double but one past the int64 maximum, so it is refused, while -2^63
    // equals the minimum and is kept.
    EXPECT_EQ(wholeNumber<std::int64_t>(9223372036854775808.0), std::nullopt);  // 2^63
    EXPECT_EQ(wholeNumber<std::int64_t>(1e308), std::nullopt);
    EXPECT_EQ(wholeNumber<std::int64_t>(-9223372036854775808.0), min);
    // The largest double below 2^63.
    EXPECT_EQ(wholeNumber<std::int64_t>(9223372036854774784.0), max - 1023);
    // The same bounds hold for small types: 32768 is one past int16's maximum, and -1 is below an
    // unsigned type's zero.
    EXPECT_EQ(wholeNumber<std::int16_t>(32768.0), std::nullopt);
    EXPECT_EQ(wholeNumber<std::uint8_t>(-1.0), std::nullopt);
}

TEST(WholeNumber, TextMustBeAWholeNumberWithinRange) {
    struct Case {
        const char* text;
        std::optional<int> expected;
    } cases[] = {
        {"12", 12},
        {" -3 ", -3},
        {"+7", 7},
        {"0", 0},
        {"2147483647", 2147483647},
        {"2147483648", std::nullopt},
        {"99999999999", std::nullopt},
        {"-2147483649", std::nullopt},
        {"1.5", std::nullopt},
        {"1,5", std::nullopt},
        {"nan", std::nullopt},
        {"", std::nullopt},
        {"12abc", std::nullopt},
    };
    // Decimal points, commas, trailing letters, "nan" and empty text are refused whole, never read
    // in part.
    for (const auto& c : cases)
        EXPECT_EQ(wholeNumber<int>(QString::fromLatin1(c.text)), c.expected) << c.text;
    EXPECT_EQ(wholeNumber<std::int64_t>(QStringLiteral("9223372036854775808")), std::nullopt);
}

}  // namespace
