/*
 * Tests the helpers behind the printouts. Format lays out numbers, texts and dates by pattern, and
 * LineComposer places texts at 1-based columns. The calendar functions number weekdays and bound
 * months. Other helpers recognise absence codes, read pair fields as numbers and split signed
 * totals into hours and minutes or hundredths. The last test reads the company heading from
 * Ditta.dat. Each table-driven test runs every row and reports the input on failure.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QVariant>

#include "common/temparea.h"
#include "hourcards/calendar.h"
#include "hourcards/companyheading.h"
#include "hourcards/hourpairs.h"
#include "hourcards/linecomposer.h"
#include "hourcards/printformat.h"

namespace {

using hourcards::Format;

// '#' prints no zero digit, so 0 in "#####" is empty, while '0' forces a digit. Wide values are
// never cut. ".00" gives two decimals after a comma and no leading zero before it. Halves round
// away from zero (2.5 → 3, -2.5 → -3), and a value that rounds to zero drops its sign (-0.2 → 0).
TEST(PrintFormatTest, NumbersInThePatternsOfThePrintouts) {
    struct Case {
        double value;
        const char* pattern;
        const char* expected;
    };
    const Case cases[] = {
        {0, "#####", ""},         {12345, "#####", "12345"}, {7, "##", "7"},
        {123456, "##", "123456"},  // never cut
        {0, "###", ""},           {-3, "####", "-3"},        {0, "#0", "0"},
        {8, "#0", "8"},           {0, "##0", "0"},           {240, "##0", "240"},
        {5, "00", "05"},          {0, "00", "00"},           {-5, "00", "-05"},
        {-45, "00", "-45"},       {5, "#00", "05"},          {130, "#00", "130"},
        {0.3, "##.00", ",30"},    {7.45, "##.00", "7,45"},   {12.05, "##.00", "12,05"},
        {-0.3, "##.00", "-,30"},  {2.5, "#0", "3"},          {-2.5, "#0", "-3"},
        {0.005, "##.00", ",01"},  {-0.2, "#0", "0"},  // rounds to zero: no sign left
    };
    for (const Case& c : cases)
        EXPECT_EQ(Format(c.value, c.pattern), QString::fromUtf8(c.expected))
            << c.value << " in " << c.pattern;
}

// A null variant or Null text prints empty. Numeric text is formatted like the number after
// trimming (" 7 " in "00" gives 07, "0" in "##" gives nothing). Text that is not wholly a number,
// such as "AB" or "8x", comes back unchanged. "ddddd" gives dd/MM/yyyy from a QDate or from an ISO
// text; any other text comes back as it is, and an invalid QDate prints empty.
TEST(PrintFormatTest, FieldsTextsAndDates) {
    struct Case {
        QVariant value;
        const char* pattern;
        const char* expected;
    };
    const Case cases[] = {
        {QVariant(), "#####", ""},
        {QVariant(QMetaType(QMetaType::QString)), "#0", ""},  // Null text
        {QVariant(QStringLiteral("8")), "#0", "8"},
        {QVariant(QStringLiteral("0")), "##", ""},
        {QVariant(QStringLiteral("-1")), "#0", "-1"},
        {QVariant(QStringLiteral(" 7 ")), "00", "07"},
        {QVariant(QStringLiteral("AB")), "#0", "AB"},  // not a number: unchanged
        {QVariant(QStringLiteral("")), "#0", ""},
        {QVariant(QStringLiteral("8x")), "#0", "8x"},
        {QVariant(qint64(1234)), "#####", "1234"},
        {QVariant(QDate(2024, 3, 1)), "ddddd", "01/03/2024"},
        {QVariant(QStringLiteral("2024-02-29")), "ddddd", "29/02/2024"},  // stored form
        {QVariant(QStringLiteral("ieri")), "ddddd", "ieri"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Format(c.value, c.pattern), QString::fromUtf8(c.expected))
            << c.value.toString().toStdString() << " in " << c.pattern;
    EXPECT_EQ(Format(QDate(2023, 12, 5), "ddddd"), "05/12/2023");
    EXPECT_EQ(Format(QDate(), "ddddd"), "");
}

// at(c, text) pads with blanks up to column c. If the line already reaches past c, it ends that
// line and starts a new one padded to c. append writes right after the last text. In the title,
// "ACME SRL" ends at column 8, so 38 blanks bring the text to column 47; the line then ends at 73,
// so 49 blanks reach 123.
TEST(LineComposerTest, ItemsAtColumnsFollowTheColumnRule) {
    struct Case {
        const char* name;
        std::function<void(hourcards::LineComposer&)> print;
        QStringList expected;
    };
    const Case cases[] = {
        {"title of the vertical sheet",
         [](auto& l) {
             // "Ore lavorate periodo " fills columns 47 to 67, so column 68 is just reached and
             // "3" follows with no gap.
             l.at(1, "ACME SRL").at(47, "Ore lavorate periodo ").at(68, "3").append("/");
             l.append("2024").at(123, "Pag. ").at(128, "1").endLine();
         },
         {"ACME SRL" + QString(38, u' ') + "Ore lavorate periodo 3/2024" + QString(49, u' ') +
          "Pag. 1"}},
        {"a column just reached prints there",
         [](auto& l) { l.at(1, "abcd").at(5, "e").endLine(); },
         {"abcde"}},
        {"a column already passed goes to the next line",
         [](auto& l) { l.at(7, "Montecristoforo").at(21, "Anna").at(47, "12").endLine(); },
         {"      Montecristoforo", QString(20, u' ') + "Anna" + QString(22, u' ') + "12"}},
        {"a column below 1 counts as 1", [](auto& l) { l.at(0, "x").endLine(); }, {"x"}},
        {"blank lines hold a blank; an ended empty line is empty",
         [](auto& l) {
             l.blankLine();
             l.endLine();
             // blankLine adds one blank to whatever is pending and ends the line, so an empty
             // pending line becomes " ", while endLine on an empty line leaves "".
             l.at(3, "a").blankLine();
         },
         {" ", "", "  a "}},
    };
    for (const Case& c : cases) {
        hourcards::LineComposer line;
        c.print(line);
        EXPECT_EQ(line.takeLines(), c.expected) << c.name;
        // takeLines hands over the finished lines and empties the composer.
        EXPECT_FALSE(line.hasLines()) << c.name;
    }
}

// takeLines returns only finished lines. The pending line stays readable through current() until
// endLine, or a column already passed, finishes it.
TEST(LineComposerTest, TheLineBeingComposedStaysUntilItEnds) {
    hourcards::LineComposer line;
    line.at(10, "x");
    EXPECT_TRUE(line.takeLines().isEmpty());
    EXPECT_EQ(line.current(), QString(9, u' ') + "x");
    line.at(5, "y");  // passed: the first line is finished
    EXPECT_EQ(line.takeLines(), QStringList({QString(9, u' ') + "x"}));
    EXPECT_EQ(line.current(), "    y");
}

// weekdayNumber runs from 1 on Sunday to 7 on Saturday; the names are Italian and written without
// accents.
TEST(CalendarTest, WeekdaysFromSundayAndTheirNames) {
    struct Case {
        QDate date;
        int number;
        const char* name;
    };
    const Case cases[] = {
        {QDate(2024, 2, 1), 5, "Giovedi"},  {QDate(2024, 2, 5), 2, "Lunedi"},
        {QDate(2024, 2, 29), 5, "Giovedi"}, {QDate(2024, 3, 1), 6, "Venerdi"},
        {QDate(2024, 4, 6), 7, "Sabato"},   {QDate(2024, 4, 7), 1, "Domenica"},
        {QDate(2024, 4, 2), 3, "Martedi"},  {QDate(2024, 4, 3), 4, "Mercoledi"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hourcards::weekdayNumber(c.date), c.number) << c.date.toString().toStdString();
        EXPECT_EQ(hourcards::dayName(c.date), c.name) << c.date.toString().toStdString();
    }
}

// lastDayOfMonth follows the Gregorian leap rule, so 2100 is not a leap year. A month of 13, a
// year of 0 or a year of 24000 gives an invalid QDate rather than a clamped one.
TEST(CalendarTest, FirstAndLastDaysOfAMonth) {
    EXPECT_EQ(hourcards::lastDayOfMonth(2024, 2), QDate(2024, 2, 29));
    EXPECT_EQ(hourcards::lastDayOfMonth(2023, 2), QDate(2023, 2, 28));
    EXPECT_EQ(hourcards::lastDayOfMonth(2100, 2), QDate(2100, 2, 28));  // Gregorian
    EXPECT_EQ(hourcards::lastDayOfMonth(2024, 4), QDate(2024, 4, 30));
    EXPECT_EQ(hourcards::lastDayOfMonth(2024, 12), QDate(2024, 12, 31));
    EXPECT_EQ(hourcards::firstDayOfMonth(2024, 12), QDate(2024, 12, 1));
    EXPECT_FALSE(hourcards::lastDayOfMonth(2024, 13).isValid());
    EXPECT_FALSE(hourcards::firstDayOfMonth(0, 1).isValid());
    EXPECT_FALSE(hourcards::lastDayOfMonth(24000, 1).isValid());
}

// Only a single letter passes, in either case. An empty text, a blank, a digit, a sign, two
// characters, a letter followed by a blank and the accented à are all refused.
TEST(HourPairsTest, AbsenceCodesAreExactlyOneLetter) {
    for (const char* code : {"F", "E", "m", "Z", "a"})
        EXPECT_TRUE(hourcards::isAbsenceCode(code)) << code;
    for (const char* other : {"", " ", "AB", "A1", "8", "F ", "-", "à"})
        EXPECT_FALSE(hourcards::isAbsenceCode(QString::fromUtf8(other))) << other;
}

// fieldNumber reads the leading integer after any leading blanks, so " 8,30" gives 8. Null or text
// without a leading number gives 0, and a numeric variant gives its own value.
TEST(HourPairsTest, FieldNumbersByTheLeadingNumber) {
    EXPECT_EQ(hourcards::fieldNumber(QVariant()), 0);
    EXPECT_EQ(hourcards::fieldNumber(QVariant(QMetaType(QMetaType::QString))), 0);
    EXPECT_EQ(hourcards::fieldNumber(QString("30")), 30);
    EXPECT_EQ(hourcards::fieldNumber(QString("-1")), -1);
    EXPECT_EQ(hourcards::fieldNumber(QString(" 8,30")), 8);
    EXPECT_EQ(hourcards::fieldNumber(QString("F")), 0);
    EXPECT_EQ(hourcards::fieldNumber(qint64(45)), 45);
}

// splitSigned divides by 60 or 100 units per hour. The sign goes on the hours, or on the rest when
// the hours are 0: -90 minutes gives {-1, 30}, and -30 gives {0, -30}.
TEST(HourPairsTest, OneSignedSplitForMinutesAndHundredths) {
    using hourcards::SecondUnit;
    struct Case {
        std::int64_t total;
        SecondUnit unit;
        hourcards::SignedSplit expected;
    };
    const Case cases[] = {
        {0, SecondUnit::Minutes, {0, 0}},         {90, SecondUnit::Minutes, {1, 30}},
        {5, SecondUnit::Minutes, {0, 5}},         {1515, SecondUnit::Minutes, {25, 15}},
        {-90, SecondUnit::Minutes, {-1, 30}},     {-30, SecondUnit::Minutes, {0, -30}},
        {-60, SecondUnit::Minutes, {-1, 0}},      {130, SecondUnit::Hundredths, {1, 30}},
        {-130, SecondUnit::Hundredths, {-1, 30}}, {-30, SecondUnit::Hundredths, {0, -30}},
        {100, SecondUnit::Hundredths, {1, 0}},    {59, SecondUnit::Minutes, {0, 59}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hourcards::splitSigned(c.total, c.unit), c.expected)
            << c.total << " / " << hourcards::unitsPerHour(c.unit);
}

// The name comes from field 1, and the expected name is its first 40 characters. The top lines
// come from field 113 by their leading number: "2.6" rounds to 3, a negative or non-numeric value
// gives 0, and a value over 999 is held at 999.
TEST(CompanyHeadingTest, NameAndTopLinesFromTheCompanyDataFile) {
    testing_support::TempArea area;
    std::filesystem::create_directories(area.company());
    const auto file = area.company() / "Ditta.dat";
    // Writes a single CRLF-ended line of quoted, comma-separated fields, the layout the reader
    // expects.
    auto write = [&](QStringList fields) {
        QByteArray line;
        for (int i = 0; i < fields.size(); ++i)
            line += (i ? "," : "") + ("\"" + fields[i] + "\"").toUtf8();
        testing_support::writeFile(file, line + "\r\n");
    };
    struct Case {
        const char* top;
        int expected;
    };
    const Case cases[] = {{"", 0},   {"5", 5},   {" 6", 6},        {"2.6", 3},
                          {"-4", 0}, {"abc", 0}, {"12 righe", 12}, {"100000", 999}};
    for (const Case& c : cases) {
        // There are 154 fields, and index 112 is field 113.
        QStringList fields(154, QString());
        fields[0] = QString("Officine Meccaniche Riunite del Nord Est S.p.A.");
        fields[112] = QString::fromUtf8(c.top);
        write(fields);
        const auto heading = hourcards::readCompanyHeading(file);
        EXPECT_EQ(heading.topLines, c.expected) << c.top;
        EXPECT_EQ(heading.name, "Officine Meccaniche Riunite del Nord Est");
    }
    // A file too short for field 113 still gives the name; a missing one nothing.
    write({"Breve", "x"});
    EXPECT_EQ(hourcards::readCompanyHeading(file).name, "Breve");
    EXPECT_EQ(hourcards::readCompanyHeading(file).topLines, 0);
    // A missing file gives an empty name rather than an error.
    EXPECT_EQ(hourcards::readCompanyHeading(area.company() / "Manca.dat").name, "");
}

}  // namespace
