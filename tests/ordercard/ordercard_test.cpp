/*
 * Checks buildOrderCard and writeOrderCardPrint on movements seeded through CardFixture. build()
 * selects order 24/345/0 in department MO, optionally for one employee, and joined() flattens each
 * card line into its cells for comparison. A card line pairs an entry with the next clocking of
 * the same employee and day; a lone entry gives a line with no exit and 0,00 hours. Building fills
 * the scratch table Cartellino, and the print test builds first, then writes StaCart.
 */
#include "ordercard/ordercard.h"

#include <gtest/gtest.h>

#include "clockcards/cardfixture.h"

using namespace ordercard;
using cardtest::day;
using cardtest::Mov;

namespace {

class OrderCardTest : public cardtest::CardFixture {
protected:
    // Order 24/345/0 worked by two employees over three days; employee 2 has
    // an odd day (an entry without exit) and the 0:00 and 0:30 clockings.
    void twoEmployeesThreeDays() {
        addEmployee(1, "Rossi", "Mario", "MO");
        // The surname has blanks around it: the card shows "2 Neri", while the print keeps " Neri
        // ".
        addEmployee(2, " Neri ", QVariant(), "AS");
        // The 9:00 clocking on order 400 falls outside the selection, and the employee-0 movement
        // with reason 97 appears on no line. Employee 2's lone 13:00 on 6 March is an open pair.
        add({Mov{1, "2024-03-04", 8, 5, 345, 24, 0, "MO", "MO"},
             Mov{1, "2024-03-04", 12, 30, 345, 24, 0, "MO", "MO"},
             Mov{2, "2024-03-04", 13, 0, 345, 24, 0, "MO", "AS"},
             Mov{2, "2024-03-04", 13, 25, 345, 24, 0, "MO", "AS"},
             Mov{1, "2024-03-05", 22, 0, 345, 24, 0, "MO", "MO"},
             Mov{1, "2024-03-05", 24, 0, 345, 24, 0, "MO", "MO"},
             Mov{2, "2024-03-06", 8, 0, 345, 24, 0, "MO", "AS"},
             Mov{2, "2024-03-06", 12, 0, 345, 24, 0, "MO", "AS"},
             Mov{2, "2024-03-06", 13, 0, 345, 24, 0, "MO", "AS"},
             Mov{1, "2024-03-06", 0, 30, 345, 24, 0, "MO", "MO"},
             Mov{1, "2024-03-06", 1, 0, 345, 24, 0, "MO", "MO"},
             Mov{1, "2024-03-06", 9, 0, 400, 24, 0, "MO", "MO"},
             Mov{0, "2024-03-04", 7, 0, 345, 24, 0, "MO", QVariant(), 97}});
    }
    // The order is given as year, number and counter.
    OrderCard build(std::optional<std::int64_t> employee = {}) {
        OrderCardSelection s;
        s.order = {24, 345, 0};
        s.employee = employee;
        s.orderDepartment = QStringLiteral("MO");
        return buildOrderCard(cards(), s);
    }
    static std::vector<std::string> joined(const OrderCard& card) {
        std::vector<std::string> out;
        for (const OrderCardLine& l : card.lines) out.push_back(l.cells.join('|').toStdString());
        return out;
    }
};

}  // namespace

TEST_F(OrderCardTest, SlotsAndLinesOfTwoEmployeesOverThreeDays) {
    twoEmployeesThreeDays();
    const OrderCard card = build();
    ASSERT_EQ(card.outcome, OrderCard::Outcome::Built);
    // One row for each of: day 4 (employees 1 and 2), day 5 (employee 1) and day 6 (employees 1
    // and 2).
    EXPECT_EQ(scratchCount("Cartellino"), 5);  // one row per day and employee
    EXPECT_EQ(joined(card), (std::vector<std::string>{
                                "04/03/2024|Lun|1 Rossi Mario|8.05|12.30|4,42|MO|",
                                "04/03/2024|Lun|2 Neri|13.00|13.25|0,42|AS|!!!",
                                "05/03/2024|Mar|1 Rossi Mario|22.00|24.00|2,00|MO|",
                                "06/03/2024|Mer|1 Rossi Mario|0.30|1.00|0,50|MO|",
                                "06/03/2024|Mer|2 Neri|8.00|12.00|4,00|AS|!!!",
                                "06/03/2024|Mer|2 Neri|13.00||0,00|AS|!!!",
                            }));
    EXPECT_EQ(card.daysText(), "3");
    // Hours are decimal, not minutes: 8.05 to 12.30 is 265 minutes, shown as 4,42, and 0.30 to
    // 1.00 is 0,50.
    EXPECT_EQ(card.hoursText(), "11,33");  // 265/60 + 25/60 + 2 + 0.5 + 4
    // The sixth line is employee 2's 13:00 entry, which has no exit.
    const OrderCardLine& open = card.lines[5];
    EXPECT_EQ(open.employee, 2);
    EXPECT_EQ(open.entry.hour, 13);
    EXPECT_FALSE(open.exit);
}

TEST_F(OrderCardTest, OneEmployeeOnlyAndAnOrderWithoutMovements) {
    twoEmployeesThreeDays();
    // Employee 2 alone has three lines over two days, 4 and 6 March.
    const OrderCard one = build(2);
    EXPECT_EQ(one.lines.size(), 3u);
    EXPECT_EQ(one.daysText(), "2");

    OrderCardSelection none;
    none.order = {24, 999, 0};
    // An order with no movements gives NoMovements and leaves Cartellino empty, even though the
    // earlier build had filled it.
    const OrderCard empty = buildOrderCard(cards(), none);
    EXPECT_EQ(empty.outcome, OrderCard::Outcome::NoMovements);
    EXPECT_EQ(scratchCount("Cartellino"), 0);
}

TEST_F(OrderCardTest, AMovementWithoutACounterIsOnTheCardOfCounterZero) {
    add(Mov{1, "2024-03-04", 8, 0});
    // This raw movement sets no Causale, counter or departments. It pairs with the fixture
    // clocking into 8–12 under counter 0, and with no employee row added, the employee cell shows
    // only the number 1.
    company().exec(
        QStringLiteral("INSERT INTO Movimenti (Progr, Dipendente, Data, Anno, Ordine, Ora, Minuti) "
                       "VALUES (90, 1, '2024-03-04', 24, 345, 12, 0)"));
    EXPECT_EQ(joined(build()), (std::vector<std::string>{"04/03/2024|Lun|1|8.00|12.00|4,00|MO|"}));
}

TEST_F(OrderCardTest, AClockingAtMidnightIsAnEmptySlot) {
    add({Mov{1, "2024-03-04", 0, 0}, Mov{1, "2024-03-04", 8, 0}, Mov{1, "2024-03-04", 9, 0}});
    const OrderCard card = build();
    // Pair 1 starts at 0:00: no line, its exit is not shown; pair 2 is open.
    EXPECT_EQ(joined(card), (std::vector<std::string>{"04/03/2024|Lun|1|9.00||0,00|MO|"}));
    // The day still counts, even though its only line is the open 9:00 entry.
    EXPECT_EQ(card.daysText(), "1");
}

TEST_F(OrderCardTest, PrintedRowsOnePerPairShowingATime) {
    twoEmployeesThreeDays();
    build();
    // Six printed rows, one per pair, the same as the card lines.
    const auto rows =
        writeOrderCardPrint(cards(), {24, 345, 0}, QStringLiteral("MO"), clockcards::orderCardTime);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(scratchCount("StaCart"), 6);
    data::Statement st = cards().db().prepare(QStringLiteral(
        "SELECT Anno, Ordine, Progressivo, RepTest, Data, Dipendente, Cognome, Nome, RepRiga, "
        "Inizio1, Fine1, Inizio2, GioSet, OraErr, TotOre FROM main.StaCart ORDER BY "
        "rowid"));
    std::vector<std::string> out;
    while (st.step()) {
        QStringList cells;
        for (int c = 0; c < st.columnCount(); ++c)
            cells << (st.isNull(c) ? QStringLiteral("<null>") : st.columnText(c));
        out.push_back(cells.join('|').toStdString());
    }
    EXPECT_EQ(out[0],
              "24|345|0|MO|2024-03-04|1|Rossi|Mario|MO|8.05|12.30|<null>|<null>|<null>|"
              "4.41666666666667");  // 265 / 60 in double precision
    EXPECT_EQ(out[1],
              "24|345|0|MO|2024-03-04|2| Neri ||AS|13.00|13.25|<null>|<null>|<null>|"
              "0.416666666666667");
    // The open pair has an empty exit and a TotOre of 0.0.
    EXPECT_EQ(out[5], "24|345|0|MO|2024-03-06|2| Neri ||AS|13.00||<null>|<null>|<null>|0.0");

    // orderStatusCardTime writes 24:00 with a comma, where orderCardTime wrote 24.00 with a dot;
    // row 2 is employee 1's 22–24 pair on 5 March.
    const auto comma = writeOrderCardPrint(cards(), {24, 345, 0}, QStringLiteral("MO"),
                                           clockcards::orderStatusCardTime);
    EXPECT_EQ(comma[2].exits[0], QStringLiteral("24,00"));
}
