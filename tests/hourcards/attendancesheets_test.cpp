/*
 * Tests the vertical and horizontal attendance sheets through SheetFixture. The fixture sets up
 * the company, employees and hour rows, then exposes the printed document, the messages shown and
 * the scratch OreLav table. The vertical tests cover day lines, totals, page breaks, the sign of
 * recovery totals, runs with nothing to print and printer failure. The horizontal tests cover the
 * dayGrid cell rules, blocksPerPage, the block layout, sharing pages and failures.
 */
#include <gtest/gtest.h>

#include "data/regional.h"
#include "framework/corvanem.h"
#include "hourcards/horizontalsheet.h"
#include "hourcards/verticalsheet.h"
#include "platform/messages.h"
#include "platform/printer.h"
#include "sheetfixture.h"

namespace {

using hourcards::SheetOutcome;
using hourcards_testing::DayHours;
using hourcards_testing::SheetFixture;

// The text printed from a column (1 = the left margin) on, up to the next blank.
QString at(const QString& line, int column) {
    // For example, at("ab cd", 4) is "cd", while at("ab cd", 3) is "" because the text starts with
    // a blank. The column must therefore point at a cell's first character.
    return line.mid(column - 1).section(u' ', 0, 0);
}

// The year defaults to 2024, so day(4, 1) is 1 April 2024.
QDate day(int m, int d, int y = 2024) {
    return QDate(y, m, d);
}

// The 133-underscore rule the vertical sheet prints under its page top and above its totals.
const QString Rule133 = QString(133, u'_');

// --- Vertical sheet ------------------------------------------------------------------------

class VerticalSheetTest : public ::testing::Test {
protected:
    // gtest builds a new fixture for every TEST_F, so each test starts with an empty company and
    // printer.
    SheetOutcome run(qint64 first, qint64 last, int year, int month) {
        return hourcards::printVerticalSheet(f.company, f.scratch,
                                             f.request(first, last, year, month));
    }
    SheetFixture f;
};

TEST_F(VerticalSheetTest, AnEmployeesMonthWithItsDayLinesAndTotals) {
    f.employee(7, "Rossi", "Mario", 123);
    // Each hours list holds up to five hour/minute pairs in the order ordinary, holiday, overtime
    // 1, overtime 2, recovery. Missing pairs read as zero. A cell prints hours, then a comma and
    // the minutes unless they are 0 or empty, so "7","5" gives "7,5" and "8","0" gives "8".
    f.hours(7, {day(4, 1), {"8", "15"}});
    f.hours(7, {day(4, 2), {"8", "50"}});
    f.hours(7, {day(4, 3), {"8", "10"}});
    f.hours(7, {day(4, 4), {"F", "0", "8", "0"}});
    f.hours(7, {day(4, 5), {"7", "5", "0", "0", "0", "0", "0", "0", "1", "30"}});
    f.hours(7, {day(4, 8), {"8", "0", "0", "0", "2", "", "0", "0", "0", "-30"}});
    f.hours(7, {day(4, 9), {"8", "0"}, QVariant(), 2});  // not of type 1: not read
    ASSERT_EQ(run(1, 99999, 2024, 4), SheetOutcome::Printed);
    EXPECT_TRUE(f.env.messages.empty());
    EXPECT_TRUE(f.document().ended);

    const QStringList lines = f.lines();
    // The count is the blank line, the page top, its rule and heads, the employee block, the
    // column heads, one line per April day (days[d - 1] is day d), and the three closing lines
    // with the totals last.
    ASSERT_EQ(lines.size(), 1 + 1 + 3 + 5 + 2 + 30 + 3);
    EXPECT_EQ(lines[0], "");  // ImpostaStampa's blank line
    EXPECT_EQ(lines[2], "Ditta di prova" + QString(32, u' ') + "Ore lavorate periodo 4/2024" +
                            QString(49, u' ') + "Pag. 1");
    EXPECT_EQ(lines[3], Rule133);
    EXPECT_EQ(lines[5], "Cognome e Nome" + QString(30, u' ') + "Matricola   Data nascita    " +
                            "Data assunzione    Qualifica" + QString(15, u' ') + "Org.   N. ord.");
    EXPECT_EQ(lines[7], "Rossi" + QString(15, u' ') + "Mario" + QString(21, u' ') + "123" +
                            QString(9, u' ') + "17/05/1980" + QString(8, u' ') + "04/01/2010" +
                            QString(5, u' ') + "Operaio" + QString(17, u' ') + "A1" +
                            QString(7, u' ') + "7");
    EXPECT_EQ(lines[10],
              "  Data          Giorno         Ordinarie      Ferie      "
              "Straordinarie 1      Straordinarie 2      Recupero");
    const QStringList days = lines.mid(12, 30);
    struct Expect {
        int day;
        const char* name;
        std::array<const char*, 5> cells;
    };
    const Expect expected[] = {
        {1, "Lunedi", {"8,15", "0", "0", "0", "0"}},
        {2, "Martedi", {"8,50", "0", "0", "0", "0"}},
        {4, "Giovedi", {"F", "8", "0", "0", "0"}},
        {5, "Venerdi", {"7,5", "0", "0", "0", "1,30"}},
        {6, "Sabato", {"0", "0", "0", "0", "0"}},
        {7, "Domenica", {"0", "0", "0", "0", "0"}},
        {8, "Lunedi", {"8", "0", "2", "0", "0,-30"}},
        {9, "Martedi", {"0", "0", "0", "0", "0"}},
    };
    // The 1-based start columns of the Ordinarie, Ferie, Straordinarie 1, Straordinarie 2 and
    // Recupero cells, used for both the day lines and the totals.
    const int columns[] = {34, 47, 62, 83, 104};
    for (const Expect& e : expected) {
        const QString& line = days[e.day - 1];
        EXPECT_EQ(at(line, 1), QString("%1/04/2024").arg(e.day, 2, 10, QChar('0')))
            << line.toStdString();
        EXPECT_EQ(at(line, 17), e.name) << line.toStdString();
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(at(line, columns[k]), e.cells[k]) << line.toStdString();
    }
    EXPECT_EQ(lines[42], Rule133);
    const QString& totals = lines[44];
    EXPECT_EQ(at(totals, 1), "Totale");
    // 39 hours and 80 minutes; holiday 8; recovery 90 - 30 minutes.
    const char* totalCells[] = {"40,20", "8", "2", "0", "1"};
    // Ordinary hours are 8+8+8+7+8 = 39; day 4's "F" adds nothing. The 80 minutes carry as 1 h 20,
    // giving "40,20". The net 60 recovery minutes print as a bare "1".
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(at(totals, columns[k]), totalCells[k]) << totals.toStdString();

    // OreLav holds the month: a row per day, zeros where OreDip has none.
    EXPECT_EQ(f.scratch.scalar("SELECT COUNT(*) FROM OreLav").toInt(), 30);
    // Day 9's row is of type 2, so OreLav keeps that day at zero.
    EXPECT_EQ(f.scratch.scalar("SELECT Ora1 || '/' || Min1 FROM OreLav WHERE Data = '2024-04-09'")
                  .toString(),
              "0/0");
}

TEST_F(VerticalSheetTest, AContinuationPageCarriesItsPageTopAndColumnHeads) {
    // US fanfold: 60 counted lines a page; 30 blank lines at each page top.
    f.usePrinter(platform::paper::FanfoldUS);
    f.ditta("Ditta di prova", "30");
    f.employee(1, "Bianchi", "Anna");
    f.hours(1, {day(3, 4), {"8", "0"}});
    ASSERT_EQ(run(1, 1, 2024, 3), SheetOutcome::Printed);
    const auto& pages = f.document().pages;
    // March's 31 days do not fit on one fanfold page: page 1 ends at day 21, and days 22 to 31 and
    // the totals move to page 2.
    ASSERT_EQ(pages.size(), 2u);
    const QStringList first = SheetFixture::trimmed(pages[0].texts());
    const QStringList second = SheetFixture::trimmed(pages[1].texts());
    // Page 1: the block, the heads and days 1 to 21.
    ASSERT_EQ(first.size(), 1 + 30 + 1 + 3 + 5 + 2 + 21);
    EXPECT_TRUE(first[40].startsWith("  Data")) << first[40].toStdString();
    EXPECT_TRUE(first.last().startsWith("21/03/2024")) << first.last().toStdString();
    // Page 2: its blank line, the page top with page 2, the heads, days 22 to 31, the totals.
    ASSERT_EQ(second.size(), 1 + 30 + 1 + 3 + 2 + 10 + 3);
    // Page 2 repeats the blank lines of the page top before its own header with "Pag. 2".
    for (int i = 0; i <= 31; ++i) EXPECT_EQ(second[i], "") << i;
    EXPECT_TRUE(second[32].endsWith("Pag. 2")) << second[32].toStdString();
    EXPECT_EQ(second[33], Rule133);
    EXPECT_TRUE(second[35].startsWith("  Data          Giorno")) << second[35].toStdString();
    EXPECT_TRUE(second[37].startsWith("22/03/2024")) << second[37].toStdString();
    EXPECT_TRUE(second[46].startsWith("31/03/2024")) << second[46].toStdString();
    EXPECT_EQ(at(second.last(), 34), "8");
    // The column heads are printed once per page and never elsewhere.
    int heads = 0;
    for (const QString& line : first + second) heads += line.startsWith("  Data") ? 1 : 0;
    EXPECT_EQ(heads, 2);
}

TEST_F(VerticalSheetTest, NegativeRecoveryTotalsKeepTheirSign) {
    f.employee(1, "Verdi", "Luca");
    f.employee(2, "Neri", "Sara");
    f.employee(3, "Gialli", "Piero");
    // -30 minutes and -1 hour: -90 minutes.
    f.hours(1, {day(4, 1), {"8", "0", "0", "0", "0", "0", "0", "0", "0", "-30"}});
    f.hours(1, {day(4, 2), {"8", "0", "0", "0", "0", "0", "0", "0", "-1", "0"}});
    f.hours(2, {day(4, 1), {"8", "0", "0", "0", "0", "0", "0", "0", "0", "-30"}});
    // 1 h 30 back and -1 h: 30 minutes; then 5 minutes more.
    f.hours(3, {day(4, 1), {"8", "0", "0", "0", "0", "0", "0", "0", "1", "30"}});
    f.hours(3, {day(4, 2), {"8", "0", "0", "0", "0", "0", "0", "0", "-1", "0"}});
    f.hours(3, {day(4, 3), {"8", "0", "0", "0", "0", "0", "0", "0", "0", "5"}});
    ASSERT_EQ(run(1, 3, 2024, 4), SheetOutcome::Printed);
    const auto& pages = f.document().pages;
    ASSERT_EQ(pages.size(), 3u);  // each employee on a page of his own
    // Employee 1 has -30 min and -1 h, giving -90 min and "-1,30". Employee 2 keeps "0,-30".
    // Employee 3 has 90 - 60 + 5 = 35 min, giving "0,35". A negative remainder is shown on the
    // minutes when the hours are zero.
    const char* recovery[] = {"-1,30", "0,-30", "0,35"};
    for (int p = 0; p < 3; ++p) {
        const QStringList lines = SheetFixture::trimmed(pages[size_t(p)].texts());
        EXPECT_TRUE(lines[p == 0 ? 2 : 2].endsWith(QString("Pag. %1").arg(p + 1)))
            << lines[2].toStdString();
        EXPECT_EQ(at(lines.last(), 1), "Totale");
        EXPECT_EQ(at(lines.last(), 104), recovery[p]) << p;
    }
    // Day 2's -1 hour with 0 minutes prints as the bare "-1".
    EXPECT_EQ(at(SheetFixture::trimmed(pages[0].texts())[13], 104), "-1");
}

TEST_F(VerticalSheetTest, RunsThatFindNothingToPrintOpenNoPrintJob) {
    f.employee(1, "Verdi", "Luca");
    // An employee whose leaving date is the month's last day is not selected, so this range finds
    // no employees.
    f.employee(2, "Bruni", "Ada", QVariant(), "2024-04-30");  // left on the month's last day
    f.hours(2, {day(4, 2), {"8", "0"}});
    // This stray row shows that runs ending in NoEmployees or NoHours do not clear OreLav.
    f.scratch.exec("INSERT INTO OreLav (Dipend, Data) VALUES (9, '2024-03-01')");

    EXPECT_EQ(run(2, 2, 2024, 4), SheetOutcome::NoEmployees);
    EXPECT_EQ(run(1, 1, 2024, 4), SheetOutcome::NoHours);
    EXPECT_EQ(run(1, 1, 24, 4), SheetOutcome::NoHours);  // a two-digit year reaches no row
    EXPECT_EQ(f.env.messages.texts(),
              QStringList({"Non ci sono dipendenti da elaborare", "Non ci sono ore da elaborare",
                           "Non ci sono ore da elaborare"}));
    // The previous run's rows stay.
    EXPECT_EQ(f.scratch.scalar("SELECT COUNT(*) FROM OreLav").toInt(), 1);

    // OreLav read back empty: "Non ci sono dati da stampare", and still no job.
    f.scratch.exec("DELETE FROM OreLav");
    f.env.messages.clear();
    // printOreLav is called directly on the emptied table, with an empty third argument, to reach
    // the NoData outcome.
    EXPECT_EQ(hourcards::printOreLav(f.scratch, f.request(1, 1, 2024, 4), {}),
              SheetOutcome::NoData);
    EXPECT_EQ(f.env.messages.texts(), QStringList({"Non ci sono dati da stampare"}));
    for (const auto& m : f.env.messages.all()) {
        EXPECT_EQ(m.title, "Stampa presenze");
        EXPECT_EQ(m.icon, platform::Icon::Exclamation);
    }
    // None of the outcomes above started a print job.
    EXPECT_TRUE(platform::printer().documents().empty());
    EXPECT_FALSE(platform::printer().documentOpen());
}

TEST_F(VerticalSheetTest, APrinterFailureMidRunIsReportedAndTheJobAbandoned) {
    // With a third usePrinter argument of 20 the run fails mid-job. The error is reported as a
    // message, and the document is aborted rather than ended.
    f.usePrinter(platform::paper::A4, platform::Portrait, 20);
    f.employee(1, "Verdi", "Luca");
    f.hours(1, {day(4, 1), {"8", "0"}});
    EXPECT_EQ(run(1, 1, 2024, 4), SheetOutcome::Failed);
    EXPECT_EQ(f.env.messages.texts(),
              QStringList({"Errore # 482 verificato: Errore di stampa su Laser"}));
    EXPECT_FALSE(platform::printer().documentOpen());
    EXPECT_TRUE(f.document().aborted);
    EXPECT_FALSE(f.document().ended);
}

// --- Horizontal sheet ----------------------------------------------------------------------

TEST(HorizontalGridTest, MarksCodesAndHoursOfAMonth) {
    using hourcards::SheetHoursRow;
    // Builds a row from a flat hour/minute list, filling the four pairs with "0" where the list is
    // short. The cause becomes the day's note.
    auto row = [](int d, QVariantList pairs, QVariant cause = QVariant()) {
        SheetHoursRow r;
        r.day = QDate(2024, 4, d);
        for (int k = 0; k < 4; ++k) {
            r.hours[size_t(k)] = 2 * k < pairs.size() ? pairs[2 * k] : QVariant(QString("0"));
            r.minutes[size_t(k)] =
                2 * k + 1 < pairs.size() ? pairs[2 * k + 1] : QVariant(QString("0"));
        }
        r.cause = cause;
        return r;
    };
    const std::vector<SheetHoursRow> rows = {
        row(1, {"8", "0"}),
        row(2, {"7", "45"}),
        row(3, {"0", "30"}),
        row(4, {"0", "00"}),
        row(5, {" ", "15"}),
        row(6, {"0", "0", "0", "0", "2", "0"}),            // Saturday, overtime 1
        row(7, {"0", "0", "0", "0", "0", "0", "5", "0"}),  // Sunday, overtime 2
        row(8, {"0", "0", "8", "0"}),                      // holiday only
        row(9, {"E", "0", "M", "0", "T", "0", "I", "0"}),
        row(10, {"X", "0", "", ""}),
        row(11, {QVariant(), "30"}),
        row(12, {"8", "0"}, "Malattia"),
        row(13, {"2", "0"}),
        row(13, {"6", "0"}),  // a later row of the day overwrites
    };
    // grid.rows is indexed by [row - 1][day - 1], with rows in the same pair order as
    // SheetHoursRow.
    const hourcards::DayGrid grid = hourcards::dayGrid(2024, 4, rows);
    struct Cell {
        int row, day;
        const char* text;
        int hours, minutes;
    };
    const Cell cells[] = {
        {1, 1, "", 8, 0},      {1, 2, "", 7, 45},     {1, 3, "", 0, 30},     {1, 4, "/", 0, 0},
        {1, 5, "/", 0, 0},     {2, 5, "", 0, 0},      {1, 6, "", 0, 0},      {2, 6, "/", 0, 0},
        {3, 6, "", 2, 0},      {4, 6, "/", 0, 0},     {1, 7, "D", 0, 0},     {3, 7, "D", 0, 0},
        {4, 7, "", 5, 0},      {1, 8, "", 0, 0},      {2, 8, "", 8, 0},      {1, 9, "Error", 0, 0},
        {2, 9, "Mlt  ", 0, 0}, {3, 9, "Mtr  ", 0, 0}, {4, 9, "Inf  ", 0, 0}, {1, 10, "X", 0, 0},
        {2, 10, "", 0, 0},     {1, 11, "", 0, 30},    {1, 13, "", 6, 0},     {1, 15, "/", 0, 0},
        {1, 20, "/", 0, 0},    {4, 20, "/", 0, 0},    {1, 21, "D", 0, 0},    {1, 31, "/", 0, 0},
        {2, 31, "", 0, 0},     {1, 30, "/", 0, 0},
    };
    for (const Cell& c : cells) {
        const hourcards::DayCell& cell = grid.rows[size_t(c.row - 1)][size_t(c.day - 1)];
        EXPECT_EQ(cell.text, c.text) << "row " << c.row << " day " << c.day;
        EXPECT_EQ(cell.hours, c.hours) << "row " << c.row << " day " << c.day;
        EXPECT_EQ(cell.minutes, c.minutes) << "row " << c.row << " day " << c.day;
    }
    // notes is 0-based, so index 11 is day 12.
    EXPECT_EQ(grid.notes[11], "Malattia");
    EXPECT_EQ(grid.notes[10], "");
}

TEST(HorizontalGridTest, BlocksPerPageFromTheTopLines) {
    const std::pair<int, int> cases[] = {{0, 6},  {5, 6},  {6, 5},   {55, 1},
                                         {65, 1}, {66, 1}, {200, 1}, {-4, 6}};
    // 0 to 5 top lines allow 6 blocks a page, 6 allow 5, and 55 or more allow one. A negative
    // value behaves like 0.
    for (const auto& [top, blocks] : cases) EXPECT_EQ(hourcards::blocksPerPage(top), blocks) << top;
}

class HorizontalSheetTest : public ::testing::Test {
protected:
    SheetOutcome run(qint64 first, qint64 last, int year, int month) {
        return hourcards::printHorizontalSheet(f.company, f.request(first, last, year, month));
    }
    SheetFixture f;
};

TEST_F(HorizontalSheetTest, ABlockOfThirteenLinesInLandscape) {
    f.employee(4, "Montecristoforo", "Giovanna", 88);
    f.hours(4, {day(4, 15), {"5", "50"}});
    f.hours(4, {day(4, 16), {"5", "60"}, "Permesso"});
    f.hours(4, {day(4, 17), {"0", "60"}});
    ASSERT_EQ(run(1, 10, 2024, 4), SheetOutcome::Printed);
    EXPECT_EQ(f.env.messages.texts(), QStringList({"Stampa inviata correttamente"}));
    EXPECT_EQ(f.env.messages.last().icon, platform::Icon::Information);
    EXPECT_TRUE(f.document().ended);
    // Printed in landscape, the printer's own orientation back afterwards.
    EXPECT_EQ(platform::printer().orientation(), platform::Portrait);
    EXPECT_LT(f.document().pages[0].lines[5].size, 7.1);  // 217 columns fitted to the paper

    const QStringList lines = f.lines();
    // The surname reaches column 21: the first name and the rest go to the next line.
    ASSERT_EQ(lines.size(), 1 + 13 + 1);
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(at(lines[2], 7), "Cognome");
    EXPECT_EQ(at(lines[2], 130), "Periodo");
    // A surname reaching column 21 takes the whole line, so the first name and the other fields
    // shift to the next line.
    EXPECT_EQ(lines[4], "      Montecristoforo");
    EXPECT_EQ(at(lines[5], 21), "Giovanna");
    EXPECT_EQ(at(lines[5], 47), "88");
    EXPECT_EQ(at(lines[5], 78), "04/01/2010");
    EXPECT_EQ(at(lines[5], 124), "4");
    EXPECT_EQ(lines[5].mid(130), "4 /2024");  // month at 131, "/" at 133
    EXPECT_EQ(at(lines[7], 7), "Giorni");
    EXPECT_EQ(at(lines[7], 25), "1");
    EXPECT_EQ(at(lines[7], 205), "31");
    EXPECT_EQ(at(lines[7], 212), "Totali");
    EXPECT_EQ(lines[7].size(), 217);
    const QString& ordinary = lines[9];
    EXPECT_EQ(ordinary.mid(6, 13), "Ore Ordinarie");
    // A day's ordinary cell starts at column 6 * day + 18, so day 1 is at 24 and day 31 at 204.
    EXPECT_EQ(at(ordinary, 6 * 1 + 18), "/");
    EXPECT_EQ(at(ordinary, 6 * 6 + 18), "/");  // Saturday
    EXPECT_EQ(at(ordinary, 6 * 7 + 18), "D");  // Sunday
    EXPECT_EQ(at(ordinary, 6 * 15 + 18), "5,50");
    EXPECT_EQ(at(ordinary, 6 * 16 + 18), "5,60");
    // Zero hours print as nothing before the comma. A single cell does not carry its minutes:
    // "5,60" stays as it is.
    EXPECT_EQ(at(ordinary, 6 * 17 + 18), ",60");
    EXPECT_EQ(at(ordinary, 6 * 31 + 18), "/");  // past the month's end
    // 10 hours and 170 minutes.
    EXPECT_EQ(ordinary.mid(210), "12 ,50");
    EXPECT_EQ(lines[10].mid(210), "0  ,00");
    EXPECT_EQ(at(lines[13], 7), "Note");
    // A day's note is cut to its first three characters under that day's column.
    EXPECT_EQ(at(lines[13], 6 * 16 + 18), "Per");
    EXPECT_EQ(lines[14], "      " + QString(200, u'_'));
}

TEST_F(HorizontalSheetTest, ATopMarginWithRoomForOneEmployeeGivesAPageEach) {
    f.ditta("Ditta di prova", "55");
    // The fourth argument runs 9, 8, 7, and the pages come out in that ascending order. Employees
    // with no hours still get a block.
    for (int n = 1; n <= 3; ++n) f.employee(n, QString("Dip%1").arg(n), "X", 10 - n);
    f.hours(2, {day(4, 15), {"8", "0"}});
    ASSERT_EQ(run(1, 3, 2024, 4), SheetOutcome::Printed);
    const auto& pages = f.document().pages;
    ASSERT_EQ(pages.size(), 3u);
    const char* byPayroll[] = {"Dip3", "Dip2", "Dip1"};
    for (int p = 0; p < 3; ++p) {
        const QStringList lines = SheetFixture::trimmed(pages[size_t(p)].texts());
        // With 55 top lines only one 13-line block fits, so each page has its blank line, the top
        // lines and one block.
        ASSERT_EQ(lines.size(), 1 + 55 + 13) << p;
        for (int i = 0; i <= 56; ++i) EXPECT_EQ(lines[i], "") << p << "/" << i;
        EXPECT_EQ(at(lines[59], 7), byPayroll[p]);
    }
}

TEST_F(HorizontalSheetTest, SeveralBlocksShareAPage) {
    for (int n = 1; n <= 7; ++n) f.employee(n, QString("Dip%1").arg(n), "X", n);
    f.hours(1, {day(4, 15), {"8", "0"}});
    ASSERT_EQ(run(1, 7, 2024, 4), SheetOutcome::Printed);
    const auto& pages = f.document().pages;
    ASSERT_EQ(pages.size(), 2u);
    // The default top allows six blocks, so the seventh employee starts a second page.
    EXPECT_EQ(pages[0].lines.size(), 1u + 6 * 13);
    EXPECT_EQ(pages[1].lines.size(), 1u + 13);
}

TEST_F(HorizontalSheetTest, NothingToPrintAndPrinterFailures) {
    f.employee(1, "Verdi", "Luca");
    EXPECT_EQ(run(5, 9, 2024, 4), SheetOutcome::NoEmployees);
    EXPECT_EQ(run(1, 1, 2024, 4), SheetOutcome::NoHours);
    EXPECT_TRUE(platform::printer().documents().empty());

    f.hours(1, {day(4, 2), {"8", "0"}});
    f.usePrinter(platform::paper::A4, platform::Portrait, 8);
    f.env.messages.clear();
    EXPECT_EQ(run(1, 1, 2024, 4), SheetOutcome::Failed);
    EXPECT_EQ(f.env.messages.texts(),
              QStringList({"Errore # 482 verificato: Errore di stampa su Laser"}));
    EXPECT_TRUE(f.document().aborted);
    EXPECT_FALSE(platform::printer().documentOpen());
    // The printer's portrait orientation is restored even when the job fails.
    EXPECT_EQ(platform::printer().orientation(), platform::Portrait);
}

}  // namespace
