/*
 * Checks the per-kind validation of entry-box texts, the conversions that read a box's text as a
 * value, and ControlloCampo, which warns through the recorded message box when a check fails. Each
 * test starts from default-constructed regional settings, under which dates read as
 * day/month/year.
 */
#include "recording/entryfield.h"

#include <gtest/gtest.h>

#include "data/regional.h"
#include "framework/corvanem.h"
#include "platform/messages.h"

using namespace recording;

namespace {

class EntryFieldTest : public ::testing::Test {
protected:
    // The regional settings are reset before every test, so that settings left by an earlier test
    // cannot change how dates are read.
    void SetUp() override { data::setRegional(data::RegionalSettings{}); }
};

}  // namespace

TEST_F(EntryFieldTest, EachKindAcceptsExactlyItsRange) {
    struct Case {
        FieldKind kind;
        const char* text;
        bool passes;
    };
    // ShortWholeNumber accepts exactly -32768..32767, and WholeNumber accepts exactly the 32-bit
    // signed range. Surrounding spaces, a plus sign and leading zeros pass. Inner spaces, letters,
    // a lone sign and a decimal comma fail. Dates follow the Gregorian leap rule and accept a day
    // or month without its leading zero. 01/01/0100 and 31/12/9999, the dates that fill empty
    // range ends in the fast deletion checks, both pass.
    const Case cases[] = {
        {FieldKind::ShortWholeNumber, "32767", true},
        {FieldKind::ShortWholeNumber, "32768", false},
        {FieldKind::ShortWholeNumber, "-32768", true},
        {FieldKind::ShortWholeNumber, "-32769", false},
        {FieldKind::WholeNumber, "2147483647", true},
        {FieldKind::WholeNumber, "2147483648", false},
        {FieldKind::WholeNumber, "-2147483648", true},
        {FieldKind::WholeNumber, "99999999999999999999999", false},
        {FieldKind::WholeNumber, " +12 ", true},
        {FieldKind::WholeNumber, "007", true},
        {FieldKind::WholeNumber, "1 2", false},
        {FieldKind::WholeNumber, "12a", false},
        {FieldKind::WholeNumber, "-", false},
        {FieldKind::WholeNumber, "1,5", false},
        {FieldKind::Date, "29/02/2004", true},
        {FieldKind::Date, "29/02/2003", false},
        {FieldKind::Date, "31/02/2003", false},
        {FieldKind::Date, "29/02/2000", true},   // divisible by 400
        {FieldKind::Date, "29/02/1900", false},  // divisible by 100 only
        {FieldKind::Date, "1/4/2024", true},
        {FieldKind::Date, "31/12/9999", true},
        {FieldKind::Date, "01/01/0100", true},
        {FieldKind::Date, "12/2004", false},
        {FieldKind::Date, "01/02/03/04", false},
        {FieldKind::Date, " ", false},
        // An empty box always passes.
        {FieldKind::WholeNumber, "", true},
        {FieldKind::ShortWholeNumber, "", true},
        {FieldKind::Date, "", true},
    };
    // Streaming the text names the failing case in the output.
    for (const Case& c : cases)
        EXPECT_EQ(passesFieldCheck(c.kind, QString::fromUtf8(c.text)), c.passes) << c.text;
}

TEST_F(EntryFieldTest, ConversionsGiveTheValueTheBoxIsReadAs) {
    // The leading zeros of "007" and the leading space of " -5" are dropped during conversion.
    EXPECT_EQ(wholeNumber(QStringLiteral("007")), 7);
    EXPECT_EQ(shortWholeNumber(QStringLiteral(" -5")), -5);
    EXPECT_EQ(dateValue(QStringLiteral("03/05/2004")), QDate(2004, 5, 3));
    // Two-digit years: 00-29 this century, 30-99 the last.
    EXPECT_EQ(dateValue(QStringLiteral("03/05/04")), QDate(2004, 5, 3));
    // Two-digit years pivot at 30: "04" becomes 2004 and "45" becomes 1945.
    EXPECT_EQ(dateValue(QStringLiteral("03/05/45")), QDate(1945, 5, 3));

    struct Case {
        const char* text;
        std::int64_t value;
    };
    // numericValue reads the leading run of digits after any spaces. "x12" gives 0 because it
    // starts with a letter. " 12a" gives 12 and "3/4" gives 3, because reading stops at the first
    // non-digit. "-5" gives 0 because a sign is not a digit. An empty text gives 0.
    const Case numeric[] = {{"04", 4},    {"00123", 123}, {"", 0},  {"x12", 0},
                            {" 12a", 12}, {"3/4", 3},     {"-5", 0}};
    for (const Case& c : numeric)
        EXPECT_EQ(numericValue(QString::fromUtf8(c.text)), c.value) << c.text;
}

// TitoloMsg is set first so that the recorded title can be checked. Passing texts, the empty date
// included, must leave the recorder empty.
TEST_F(EntryFieldTest, ControlloCampoWarnsOnlyAboutTextsThatDoNotConvert) {
    platform::MessageRecorder recorder;
    framework::corvaneM().TitoloMsg = QStringLiteral("Movimenti");
    EXPECT_TRUE(ControlloCampo(FieldKind::Date, QString()));
    EXPECT_TRUE(ControlloCampo(FieldKind::ShortWholeNumber, QStringLiteral("12")));
    EXPECT_TRUE(recorder.empty());

    // An impossible date yields exactly one warning with the exclamation icon.
    EXPECT_FALSE(ControlloCampo(FieldKind::Date, QStringLiteral("31/02/2003")));
    ASSERT_EQ(recorder.all().size(), 1u);
    EXPECT_EQ(recorder.last().text, QStringLiteral("Controllare la validita' dei dati inseriti"));
    EXPECT_EQ(recorder.last().title, QStringLiteral("Movimenti"));
    EXPECT_EQ(recorder.last().icon, platform::Icon::Exclamation);
}
