/*
 * Tests buildEmployeeCard end to end on the fixture's company data. It reads employee 7's
 * movements and OreLavoro hours in the range, makes a line per day and order plus a blank line for
 * each unmarked day, and totals the counted hours. It also writes the Cartellino and StaCart
 * tables of the scratch database. In these tests a line's cells are day, weekday, year, order,
 * progressive, ten time slots, hours, department and a "!!!" mark.
 */
#include "clockcards/employeecard.h"

#include <gtest/gtest.h>

#include "cardfixture.h"
#include "data/regional.h"

using namespace clockcards;
using cardtest::day;
using cardtest::Mov;

namespace {

class EmployeeCardTest : public cardtest::CardFixture {
protected:
    EmployeeCard build(const char* from, const char* to,
                       std::optional<calculation::OrderKey> order = {},
                       const QString& department = QStringLiteral("MO")) {
        EmployeeCardSelection s;
        s.employee = 7;
        s.from = day(from);
        s.to = day(to);
        s.order = order;
        // The department the card lines compare against when setting the "!!!" mark.
        s.employeeDepartment = department;
        return buildEmployeeCard(cards(), s);
    }
    QStringList printed(const QString& columns) {
        // Ordering by rowid returns StaCart rows in the order the builder inserted them.
        return rowsOf(QStringLiteral("SELECT ") + columns +
                      QStringLiteral(" FROM main.StaCart ORDER BY rowid"));
    }
};

}  // namespace

TEST_F(EmployeeCardTest, AWeekWithMarksOnOneDay) {
    addEmployee(7, "Rossi", "Mario", "MO");
    add({Mov{7, "2024-03-03", 8, 5}, Mov{7, "2024-03-03", 12, 30},
         Mov{7, "2024-03-03", 13, 0, 400, 24, 0, "AS"},
         Mov{7, "2024-03-03", 17, 0, 400, 24, 0, "AS"}});
    addHours(7, "2024-03-03", "4", "41");
    addHours(7, "2024-03-03", "4", "0", 400);

    // Seven days plus a second line for 3 March, which holds both order 345 and order 400, give 8
    // lines.
    const EmployeeCard card = build("2024-03-01", "2024-03-07");
    ASSERT_EQ(card.outcome, EmployeeCard::Outcome::Built);
    ASSERT_EQ(card.lines.size(), 8u);
    const QStringList first = {"1", "Ven", "", "", "", "", "", "", "",
                               "",  "",    "", "", "", "", "", "", ""};
    EXPECT_EQ(card.lines[0].cells, first);
    // 4,41 is the OreLavoro row for order 345. Department MO matches the selection, so the mark
    // cell is empty.
    EXPECT_EQ(card.lines[2].cells.join('|'), "3|Dom|24|345||8,05|12,30|||||||||4,41|MO|");
    // Department AS differs from the selection's MO, so the line carries "!!!".
    EXPECT_EQ(card.lines[3].cells.join('|'), "3|Dom|24|400||13,00|17,00|||||||||4,00|AS|!!!");
    EXPECT_EQ(card.lines[4].cells[0], "4");
    // Both hour lines fall on 3 March, yet the card counts 2, and the total is 4.41 + 4.00 = 8,41.
    EXPECT_EQ(card.rowsWithHours, 2);  // rows, not days
    EXPECT_EQ(card.daysText(), "2");
    EXPECT_EQ(card.hoursText(), "8,41");

    EXPECT_EQ(scratchCount("Cartellino"), 8);
    const QStringList rows = printed(QStringLiteral(
        "Dipendente, Cognome, Nome, RepTest, Data, GioSet, Anno, Ordine, Progressivo, Inizio1, "
        "Fine1, Inizio5, OraErr, TotOre, RepRiga"));
    ASSERT_EQ(rows.size(), 8);
    // The printed rows leave blank what the card's cells leave blank: the
    // order of a day without marks, a progressive 0.
    EXPECT_EQ(rows[0], "7|Rossi|Mario|MO|2024-03-01|Ven|<null>|<null>|<null>|||||0.0| ");
    EXPECT_EQ(rows[3], "7|Rossi|Mario|MO|2024-03-03|Dom|24|400|<null>|13,00|17,00|||4.0|AS");
}

TEST_F(EmployeeCardTest, NoMarksLeavesBothTablesEmpty) {
    addEmployee(7, "Rossi", "Mario", "MO");
    add(Mov{7, "2024-03-03", 8, 0});
    build("2024-03-01", "2024-03-07");
    // The first card leaves seven StaCart rows, which the next build must clear.
    ASSERT_EQ(scratchCount("StaCart"), 7);
    add(Mov{8, "2024-04-03", 8, 0});
    // Only employee 8 has a movement in April, so employee 7's card finds no marks and empties
    // both scratch tables.
    const EmployeeCard card = build("2024-04-01", "2024-04-30");
    EXPECT_EQ(card.outcome, EmployeeCard::Outcome::NoMarks);
    EXPECT_TRUE(card.lines.empty());
    EXPECT_EQ(scratchCount("Cartellino"), 0);
    EXPECT_EQ(scratchCount("StaCart"), 0);
}

TEST_F(EmployeeCardTest, AMonthWithMarksGivesARowForEveryDay) {
    addEmployee(7, "Rossi", "Mario", "MO");
    add({Mov{7, "2024-02-10", 8, 0}, Mov{7, "2024-02-10", 12, 0}});
    const EmployeeCard card = build("2024-02-01", "2024-02-29");
    // One marked day is enough to give a line for each of February 2004's 29 days, numbered 1 to
    // 29.
    ASSERT_EQ(card.lines.size(), 29u);
    for (size_t i = 0; i < card.lines.size(); ++i)
        EXPECT_EQ(card.lines[i].cells[0], QString::number(i + 1));
    // There are no OreLavoro rows, so both totals are 0 even with a marked day.
    EXPECT_EQ(card.daysText(), "0");  // no hours recorded
    EXPECT_EQ(card.hoursText(), "0");
}

TEST_F(EmployeeCardTest, OneOrderOnlyAndItsProgressive) {
    add({Mov{7, "2024-03-02", 8, 0}, Mov{7, "2024-03-02", 12, 0},
         Mov{7, "2024-03-03", 8, 0, 345, 24, 1}, Mov{7, "2024-03-04", 8, 0, 400}});
    // Filtering on order 24/345 progressive 0 keeps only 2 March. The progressive 1 movement and
    // the order 400 one fall outside, so their days get blank lines.
    const EmployeeCard card = build("2024-03-02", "2024-03-04", calculation::OrderKey{24, 345, 0});
    ASSERT_EQ(card.lines.size(), 3u);
    EXPECT_EQ(card.lines[0].cells[3], "345");
    EXPECT_EQ(card.lines[1].cells[3], "");  // progressive 1 is another order: a day row
    EXPECT_EQ(card.lines[2].cells[3], "");

    // Movements stored without a counter are of counter 0, in time order.
    company().exec(
        QStringLiteral("INSERT INTO Movimenti (Progr, Dipendente, Data, Anno, Ordine, Ora, Minuti) "
                       "VALUES (90, 7, '2024-03-02', 24, 345, 10, 0), "
                       "(91, 7, '2024-03-02', 24, 345, 11, 0)"));
    const EmployeeCard again = build("2024-03-02", "2024-03-02", calculation::OrderKey{24, 345, 0});
    ASSERT_EQ(again.lines.size(), 1u);
    // The fixture gave the 8:00 and 12:00 movements Progr 1 and 2, and the new ones have 90 and
    // 91. The slots still read 8, 10, 11, 12, so they follow the time.
    EXPECT_EQ(again.lines[0].cells.mid(4, 5), (QStringList{"", "8,00", "10,00", "11,00", "12,00"}));
}

TEST_F(EmployeeCardTest, DepartmentMarkComparesTrimmedTextWithLetterCase) {
    add({Mov{7, "2024-03-02", 8, 0, 345, 24, 0, " MO "},
         Mov{7, "2024-03-02", 9, 0, 400, 24, 0, "mo"},
         Mov{7, "2024-03-02", 10, 0, 401, 24, 0, "   "}});
    const EmployeeCard card = build("2024-03-02", "2024-03-02");
    ASSERT_EQ(card.lines.size(), 3u);
    // " MO " trimmed equals MO, so there is no mark and the cell keeps the untrimmed text. "mo"
    // differs only in letter case and still gets "!!!".
    EXPECT_EQ(card.lines[0].cells.mid(16), (QStringList{" MO ", ""}));
    EXPECT_EQ(card.lines[1].cells.mid(16), (QStringList{"mo", "!!!"}));
    // Blanks only is no department: carried over from the group before.
    EXPECT_EQ(card.lines[2].cells.mid(16), (QStringList{"mo", "!!!"}));
}

TEST_F(EmployeeCardTest, CodesAndMalformedPairsAreShownAndNotCounted) {
    add({Mov{7, "2024-03-02", 8, 0}, Mov{7, "2024-03-03", 8, 0}, Mov{7, "2024-03-04", 8, 0},
         Mov{7, "2024-03-05", 8, 0}});
    addHours(7, "2024-03-02", "N ", "");
    addHours(7, "2024-03-03", "?!", "5");
    addHours(7, "2024-03-04", "7", "5");
    addHours(7, "2024-03-05", QVariant(), "30");
    const EmployeeCard card = build("2024-03-02", "2024-03-05");
    ASSERT_EQ(card.lines.size(), 4u);
    EXPECT_EQ(card.lines[0].cells[15], "N ");
    EXPECT_EQ(card.lines[1].cells[15], "?!");
    // The codes "N " and "?!" fill the hours cell but do not count. Only 7,05 and 0,30 count,
    // giving two lines and 7,35.
    EXPECT_EQ(card.rowsWithHours, 2);
    EXPECT_EQ(card.hoursText(), "7,35");
    const QStringList rows = printed(QStringLiteral("OraErr, TotOre"));
    // In the printed table a code goes to OraErr with TotOre 0.0, and counted hours go to TotOre.
    EXPECT_EQ(rows, (QStringList{"N |0.0", "?!|0.0", "|7.05", "|0.3"}));
}

TEST_F(EmployeeCardTest, AMovementWithAnEmptyOrderKeyIsOrderZero) {
    // The movement has no Anno or Ordine.
    company().exec(
        QStringLiteral("INSERT INTO Movimenti (Progr, Dipendente, Data, Ora, Minuti) "
                       "VALUES (1, 7, '2024-03-02', 8, 0)"));
    const EmployeeCard card = build("2024-03-02", "2024-03-03");
    ASSERT_EQ(card.outcome, EmployeeCard::Outcome::Built);
    ASSERT_EQ(card.lines.size(), 2u);
    // The missing year and order print as blank cells, the same as order 0 does elsewhere, and
    // 8:00 fills the first slot.
    EXPECT_EQ(card.lines[0].cells.mid(2, 4), (QStringList{"", "", "", "8,00"}));
}
