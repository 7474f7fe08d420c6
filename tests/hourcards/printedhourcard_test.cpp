/*
 * Tests printedHourCardPages, which turns day rows and employee names into fixed-width page lines:
 * a heading, a line per day and a totals block. It also tests printedCardEmployees, which picks
 * the employees in a number range from the company database. The row helper fills a CardDay from
 * the same flat list of ten pair texts that the database rows use. The first three tests compare
 * whole lines or column slices at known offsets. The last test uses the database fixture.
 */
#include "hourcards/printedhourcard.h"

#include <gtest/gtest.h>

#include "hourcardfixture.h"

using hourcards::CardDay;
using hourcards::PrintedCardPage;
using hourcardtest::day;

namespace {

// Even indices go to ora and odd ones to min, both at i / 2, so pairs[8] and pairs[9] fill the
// fifth pair. Entries past the tenth are ignored.
CardDay row(std::int64_t employee, const char* iso, QVariantList pairs = {}, QVariant cause = {}) {
    CardDay d;
    d.date = day(iso);
    d.employee = employee;
    for (int i = 0; i < 10 && i < pairs.size(); ++i)
        (i % 2 == 0 ? d.ora : d.min)[size_t(i / 2)] = pairs[i];
    d.causale = cause;
    return d;
}

QStringList texts(const PrintedCardPage& page) {
    QStringList out;
    for (const auto& line : page) out << line.text;
    return out;
}

QString spaces(int n) {
    return QString(n, QLatin1Char(' '));
}

// A default QVariant, used where a pair field holds no value.
const QVariant Null;
// Matches the separator under the title, under the column heading and above the totals.
const QString Rule = QString(125, QLatin1Char('_'));

}  // namespace

// Ordinary hours 8,30 and 0,30 (the empty hour text counts 0) total 8,60, because the hundredths
// 60 stay below 100 and do not carry. The F in the second pair prints alone under ferie and adds
// nothing. The cause is cut to 25 characters plus a blank.
TEST(PrintedHourCard, HeadingDayLinesAndTotalsOfOneEmployee) {
    const std::vector<CardDay> days{
        row(12, "2024-03-04", {"8", "30", "F", Null, Null, Null, Null, Null, "-1", "30"},
            QStringLiteral("Visita medica specialistica lunga")),
        row(12, "2024-03-05", {"", "30", Null, Null, "10", "5"}),
        row(12, "2024-03-06"),
    };
    const auto pages =
        hourcards::printedHourCardPages(days, {{12, "Rossi", "Mario"}}, "ACME SRL", 80);
    ASSERT_EQ(pages.size(), 1u);
    const QStringList lines = texts(pages[0]);
    const QStringList expected{
        " ",
        "ACME SRL" + spaces(41) + "Stampa cartellino ore dipendenti" + spaces(28) + "Pag. 1",
        Rule,
        " ",
        "  Data   GdS Ore ord.Ore ferie Ore str.1 Ore str.2 Rec.        Causa assenza",
        Rule,
        " ",
        "Dipendente: 12    Rossi" + spaces(16) + "Mario",
        " ",
        "04/03/24 Lun  8,30     F" + spaces(29) + "-1,30" + spaces(5) +
            "Visita medica specialisti ",
        "05/03/24 Mar  0,30" + spaces(15) + "10,05 ",
        "06/03/24 Mer ",
        Rule,
        " ",
        "TOTALI" + spaces(7) + "  8,60" + spaces(4) + "  0,00" + spaces(4) + " 10,05" + spaces(4) +
            "  0,00" + spaces(4) + " -1,30",
    };
    EXPECT_EQ(lines, expected);
    for (size_t i = 0; i < pages[0].size(); ++i) EXPECT_EQ(pages[0][i].emphasis, i == 7) << i;
}

// Each 80-line page holds nine heading and employee lines and 73 day lines. The 366 days of 2024
// fill five pages (365 lines) and put one line on a sixth page, which also ends with the rule,
// blank and TOTALI lines. The ordinary total is 365 × 8 = 2920, plus 100 from the long day, giving
// 3020 hours and 30 hundredths.
TEST(PrintedHourCard, AYearOfOrdinaryHoursIsPrintedWholeOverSeveralPages) {
    std::vector<CardDay> days;
    for (QDate d = day("2024-01-01"); d <= day("2024-12-31"); d = d.addDays(1)) {
        CardDay c = row(7, "2024-01-01", {"8", "0"});
        c.date = d;
        days.push_back(c);
    }
    days[1].ora[0] = "100";  // a long day keeps all its digits
    days[1].min[0] = "30";
    const auto pages = hourcards::printedHourCardPages(days, {{7, "Verdi", {}}}, "ACME", 80);
    // 73 day lines a page with 80 lines: 366 days take six pages.
    ASSERT_EQ(pages.size(), 6u);
    for (size_t p = 0; p < pages.size(); ++p) {
        const QStringList lines = texts(pages[p]);
        EXPECT_TRUE(lines[1].endsWith("Pag. " + QString::number(p + 1))) << lines[1].toStdString();
        EXPECT_EQ(lines[7].trimmed(), "Dipendente: 7     Verdi");
        // Lines after the first nine are day lines, except the three totals lines that close the
        // last page.
        const int dayLines = int(lines.size()) - 9 - (p + 1 == pages.size() ? 3 : 0);
        EXPECT_EQ(dayLines, p + 1 == pages.size() ? 1 : 73) << p;
    }
    // Index 9 is the first day and index 10 the second; its 100 hours widen the field rather than
    // being cut.
    EXPECT_EQ(texts(pages[0])[10], "02/01/24 Mar 100,30 ");
    // 365 days of 8 hours and one of 100, 30 hundredths.
    EXPECT_EQ(texts(pages.back()).back().mid(13, 7), "3020,30");
}

// Pages are 60 lines here, yet each of the three employees gets a page of their own, numbered on
// from the previous one, and each page closes with its own totals.
TEST(PrintedHourCard, EveryEmployeeStartsANewPageAndPagesRunOn) {
    const std::vector<CardDay> days{
        row(1, "2024-03-04", {"7", "250"}),
        row(2, "2024-03-04", {Null, Null, Null, Null, Null, Null, Null, Null, "1", "30"}),
        row(2, "2024-03-05", {Null, Null, Null, Null, Null, Null, Null, Null, "0", "-45"}),
        row(2, "2024-03-06", {Null, Null, Null, Null, Null, Null, Null, Null, Null, "20"}),
        row(3, "2024-03-04", {"AB", "10", Null, Null, Null, Null, Null, Null, Null, "-130"}),
    };
    const auto pages = hourcards::printedHourCardPages(
        days, {{1, "Uno", "A"}, {2, "Due", "B"}, {3, "Tre", "C"}}, "ACME", 60);
    ASSERT_EQ(pages.size(), 3u);
    for (int p = 0; p < 3; ++p) {
        const QStringList lines = texts(pages[size_t(p)]);
        EXPECT_TRUE(lines[1].endsWith("Pag. " + QString::number(p + 1)));
        EXPECT_TRUE(lines[7].startsWith("Dipendente: " + QString::number(p + 1)));
        EXPECT_TRUE(lines.back().startsWith("TOTALI")) << p;
    }
    // Hundredths carry at 100: 7 hours and 250 make 9,50.
    EXPECT_EQ(texts(pages[0]).back().mid(13, 6), "  9,50");
    // Recovery 130 - 45 + 20 = 105; the second day prints as 0,-45.
    EXPECT_EQ(texts(pages[1])[10].mid(53, 5), "0,-45");
    // Offset 53 is where the Rec. column sits, on day lines and on the totals line alike.
    EXPECT_EQ(texts(pages[1]).back().mid(53, 6), "  1,05");
    // Two letters are no code: printed with the comma, counted 0; a negative
    // recovery total keeps its sign on the rest.
    EXPECT_EQ(texts(pages[2])[9].mid(13, 5), "AB,10");
    EXPECT_EQ(texts(pages[2]).back().mid(13, 6), "  0,10");
    EXPECT_EQ(texts(pages[2]).back().mid(53, 6), " -1,30");
}

// Adds the company database to the tests, for reading Dipendenti.
class PrintedHourCardSelection : public hourcardtest::HourCardFixture {};

// Employees 1 to 4 are asked for. Employee 2 left on the start day and is dropped, while 3, who
// left the day after, is kept. Employee 9 lies outside the range. A Null Nome comes back as an
// empty name.
TEST_F(PrintedHourCardSelection, EmployeesInServiceAfterTheStartDay) {
    employee(1, "Uno", "A");
    employee(2, "Due", {}, QStringLiteral("2024-03-01"));   // left on the start day
    employee(3, "Tre", "C", QStringLiteral("2024-03-02"));  // left the day after
    employee(4, "Quattro");
    employee(9, "Nove");
    const auto found =
        hourcards::printedCardEmployees(company(), 1, 4, day("2024-03-01"), day("2024-03-31"));
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].number, 1);
    EXPECT_EQ(found[1].number, 3);
    EXPECT_EQ(found[1].name, "C");
    EXPECT_EQ(found[2].number, 4);
    EXPECT_TRUE(found[2].name.isEmpty());
    // A range that holds only an employee who left on the start day gives an empty list.
    EXPECT_TRUE(
        hourcards::printedCardEmployees(company(), 2, 2, day("2024-03-01"), day("2024-03-31"))
            .empty());
}
