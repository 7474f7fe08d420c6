/*
 * Tests employeesInRange and runMarksCards on the card fixture's database. The tests cover the
 * employees a number range selects, the StaCart rows written for each employee before the print
 * callback runs, and how a database error ends a run. Each callback reads StaCart as it stands at
 * that moment, so each captured text holds one employee's card. The expected rows show how marks
 * of several orders on one day share the mark slots.
 */
#include "clockcards/markscards.h"

#include <gtest/gtest.h>

#include "cardfixture.h"

using namespace clockcards;
using cardtest::day;
using cardtest::Mov;

namespace {

class MarksCardsTest : public cardtest::CardFixture {
protected:
    // Rows in rowid order, so they compare in the order the run wrote them, with the columns the
    // expectations list.
    QStringList printed() {
        return rowsOf(QStringLiteral(
            "SELECT Dipendente, Data, GioSet, Inizio1, Fine1, Inizio2, Fine2, OraErr, TotOre, "
            "Anno, RepRiga FROM main.StaCart ORDER BY rowid"));
    }
};

}  // namespace

TEST_F(MarksCardsTest, ThreeEmployeesTheMiddleOneWithoutMarks) {
    addEmployee(1, "Bianchi", "Anna", "MO");
    addEmployee(2, "Neri", QVariant(), QVariant());
    addEmployee(3, "Verdi", "Luca", "AS");
    // Employee 9 lies outside the range 0 to 5, so only three employees are selected.
    addEmployee(9, "Fuori", "Range", "AS");
    add({Mov{1, "2024-03-04", 8, 0, 7}, Mov{1, "2024-03-04", 12, 0, 7},
         Mov{1, "2024-03-04", 13, 0, 3}, Mov{1, "2024-03-04", 17, 0, 3},
         Mov{3, "2024-03-05", 0, 20}, Mov{3, "2024-03-05", 24, 0}});
    addHours(1, "2024-03-04", "4", "0", 7);
    addHours(1, "2024-03-04", "N ", "", 3);
    // The hours texts "23" and "66" come out as 23.66 in TotOre. Of employee 3's two marks on the
    // 5th, only 24,00 appears, in the Fine1 slot.
    addHours(3, "2024-03-05", "23", "66");

    const std::vector<CardEmployee> employees = employeesInRange(cards(), 0, 5);
    ASSERT_EQ(employees.size(), 3u);
    std::vector<std::string> cardsPrinted;
    // The callback runs once per employee in range order, so e.number (1, 2, 3) equals the number
    // of cards captured so far.
    runMarksCards(cards(), employees, day("2024-03-04"), day("2024-03-05"),
                  [&](const CardEmployee& e) {
                      cardsPrinted.push_back(printed().join(QLatin1Char('\n')).toStdString());
                      EXPECT_EQ(e.number, cardsPrinted.size());
                  });
    ASSERT_EQ(cardsPrinted.size(), 3u);
    // Two orders with hours on the 4th: two rows repeating the day's marks,
    // by order; the lower order number's marks take the first slots.
    EXPECT_EQ(cardsPrinted[0],
              QStringList({"1|2024-03-04|Lun|13,00|17,00|8,00|12,00|N |0.0|<null>|<null>",
                           "1|2024-03-04|Lun|13,00|17,00|8,00|12,00||4.0|<null>|<null>",
                           "1|2024-03-05|Mar||||||0.0|<null>|<null>"})
                  .join(QLatin1Char('\n'))
                  .toStdString());
    // An employee with no marks or hours still gets one empty row for each day of the period.
    EXPECT_EQ(cardsPrinted[1], QStringList({"2|2024-03-04|Lun||||||0.0|<null>|<null>",
                                            "2|2024-03-05|Mar||||||0.0|<null>|<null>"})
                                   .join(QLatin1Char('\n'))
                                   .toStdString());
    EXPECT_EQ(cardsPrinted[2], QStringList({"3|2024-03-04|Lun||||||0.0|<null>|<null>",
                                            "3|2024-03-05|Mar||24,00||||23.66|<null>|<null>"})
                                   .join(QLatin1Char('\n'))
                                   .toStdString());
    // After the run Cartellino holds the last employee's card.
    EXPECT_EQ(scratchCount("Cartellino"), 2);
    // Cartellino is left with the last employee's two days, so its lowest Dipend is 3.
    EXPECT_EQ(
        cards().db().scalar(QStringLiteral("SELECT min(Dipend) FROM main.Cartellino")).toInt(), 3);
}

TEST_F(MarksCardsTest, AnEmptyRangeHasNoEmployee) {
    addEmployee(1, "Bianchi", "Anna", "MO");
    EXPECT_TRUE(employeesInRange(cards(), 2, 99999).empty());
}

// The callback drops StaCart after the first card, so writing the second employee's card throws
// DbError. Only employee 1's callback runs.
TEST_F(MarksCardsTest, ADatabaseErrorStopsTheRunAfterTheCardsPrinted) {
    addEmployee(1, "Bianchi", "Anna", "MO");
    addEmployee(2, "Neri", "Ugo", "MO");
    const std::vector<CardEmployee> employees = employeesInRange(cards(), 1, 2);
    std::vector<std::int64_t> done;
    EXPECT_THROW(runMarksCards(cards(), employees, day("2024-03-04"), day("2024-03-04"),
                               [&](const CardEmployee& e) {
                                   done.push_back(e.number);
                                   cards().db().exec(QStringLiteral("DROP TABLE main.StaCart"));
                               }),
                 data::DbError);
    EXPECT_EQ(done, (std::vector<std::int64_t>{1}));
}
