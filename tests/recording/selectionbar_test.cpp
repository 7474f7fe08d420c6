/*
 * Tests the selection bars of the movement and order-hours registers. movementSelection and
 * orderHoursSelection turn a bar's boxes into a SelectionOutcome. It holds two bound queries, one
 * for the grid on MovimentiA or OreLavoroA and one for editing on Movimenti or OreLavoro, or else
 * a failure when a box does not convert. SelectionBarState tracks whether the grid is shown and
 * enabled, whether inserting is allowed and which button is the default. Rows inserted through the
 * fixture let each case check the rows its bound query selects.
 */
#include "recording/selectionbar.h"

#include <gtest/gtest.h>

#include "registerfixture.h"

using namespace recording;

namespace {

class SelectionBarTest : public rectest::RegisterFixture {};

// Every movement query ends with this ordering, so the expected Progr values are listed in
// ascending order.
const QString kMovOrder = QStringLiteral(" Order by Progr");

}  // namespace

// Each box of the movement bar alone, all together, none, and leading zeros:
// the text the register shows, and the rows its bound query selects.
TEST_F(SelectionBarTest, MovementBarBuildsTheShownQueryAndBindsItsValues) {
    // The five movements are chosen so that each box alone picks a different subset. Movement 3
    // has employee 0, year 5 and reason 97. Movement 2 has progressive 1 and terminal 7 on the
    // fourth of May. Movement 120 is on order 124, and movement 121 belongs to employee 16.
    movement(1, 15, QStringLiteral("2004-05-03"), 4, 123, 0, 0, 0);
    movement(2, 15, QStringLiteral("2004-05-04"), 4, 123, 1, 7, 2);
    movement(3, 0, QStringLiteral("2004-05-03"), 5, 9, 0, 0, 97);
    movement(120, 15, QStringLiteral("2004-05-03"), 4, 124, 0, 0, 0);
    movement(121, 16, QStringLiteral("2004-05-03"), 4, 123, 0, 0, 0);
    struct Case {
        MovementBar bar;
        QString clause;  // after "Select * from MovimentiA"
        std::vector<int> progrs;
    };
    // Progr filters with >= while the other boxes filter with =. Leading zeros are dropped from
    // numbers (04 becomes 4, 00123 becomes 123). A zero box still forms a clause, so employee 0
    // finds movement 3 only. The last case fills MovementBar's fields in declaration order.
    const std::vector<Case> cases = {
        {{}, kMovOrder, {1, 2, 3, 120, 121}},
        {{.progr = "120"}, " Where Progr >= 120" + kMovOrder, {120, 121}},
        {{.progr = "0"}, " Where Progr >= 0" + kMovOrder, {1, 2, 3, 120, 121}},
        {{.employee = "15"}, " Where Dipendente = 15" + kMovOrder, {1, 2, 120}},
        {{.employee = "0"}, " Where Dipendente = 0" + kMovOrder, {3}},
        {{.year = "04"}, " Where Anno = 4" + kMovOrder, {1, 2, 120, 121}},
        {{.order = "00123"}, " Where Ordine = 123" + kMovOrder, {1, 2, 121}},
        {{.progressive = "1"}, " Where Progressivo = 1" + kMovOrder, {2}},
        {{.terminal = "7"}, " Where Terminale = 7" + kMovOrder, {2}},
        {{.date = "04/05/2004"}, " Where Data = DateValue('04/05/2004')" + kMovOrder, {2}},
        {{.reason = "97"}, " Where Causale = 97" + kMovOrder, {3}},
        {{.progr = "120", .employee = "15", .date = "03/05/2004"},
         " Where Progr >= 120 And Dipendente = 15 And Data = DateValue('03/05/2004')" + kMovOrder,
         {120}},
        {{"1", "15", "04", "123", "0", "0", "3/5/2004", "0"},
         " Where Progr >= 1 And Dipendente = 15 And Anno = 4 And Ordine = 123 And Progressivo = 0 "
         "And Terminale = 0 And Data = DateValue('3/5/2004') And Causale = 0" +
             kMovOrder,
         {1}},
    };
    for (const Case& c : cases) {
        const SelectionOutcome out = movementSelection(c.bar);
        ASSERT_TRUE(out.ok()) << c.clause.toStdString();
        // The grid and edit queries share the clause and differ only in their table, and both must
        // select the same rows.
        EXPECT_EQ(out.queries.grid.text, "Select * from MovimentiA" + c.clause);
        EXPECT_EQ(out.queries.edit.text, "Select * from Movimenti" + c.clause);
        QVariantList expected;
        for (int p : c.progrs) expected << p;
        EXPECT_EQ(column(out.queries.grid, QStringLiteral("Progr")), expected)
            << c.clause.toStdString();
        EXPECT_EQ(column(out.queries.edit, QStringLiteral("Progr")), expected)
            << c.clause.toStdString();
    }
}

// A movement stored without a reopening counter is listed and edited under
// counter 0, and the list shows it as 0.
TEST_F(SelectionBarTest, AMovementWithoutACounterIsSelectedAsCounterZero) {
    // Movement 1 has counter 1. Movement 2 is inserted without a Progressivo value.
    movement(1, 15, QStringLiteral("2004-05-03"), 4, 123, 1);
    db().exec(
        QStringLiteral("INSERT INTO Movimenti (Progr, Dipendente, Data, Anno, Ordine) "
                       "VALUES (2, 15, '2004-05-03', 4, 123)"));
    // Only movement 2 matches counter 0, while movement 1, with counter 1, does not.
    const SelectionOutcome out = movementSelection({.progressive = "0"});
    ASSERT_TRUE(out.ok());
    EXPECT_EQ(out.queries.grid.text,
              QStringLiteral("Select * from MovimentiA Where Progressivo = 0") + kMovOrder);
    EXPECT_EQ(column(out.queries.edit, QStringLiteral("Progr")), ints({2}));
    EXPECT_EQ(column(out.queries.grid, QStringLiteral("Progr")), ints({2}));
    EXPECT_EQ(column(out.queries.grid, QStringLiteral("Progressivo")), ints({0}));
}

TEST_F(SelectionBarTest, ValuesNeverBecomeSqlText) {
    // The shown text holds the typed values. The sql binds them as parameters, with the date
    // turned from day/month/year into 2004-05-03.
    const SelectionOutcome out = movementSelection({.employee = "15", .date = "03/05/2004"});
    ASSERT_TRUE(out.ok());
    EXPECT_EQ(
        out.queries.edit.sql,
        QStringLiteral("Select * from Movimenti Where Dipendente = ? And Data = ? Order by Progr"));
    EXPECT_EQ(out.queries.edit.params, (QVariantList{15, QStringLiteral("2004-05-03")}));
}

TEST_F(SelectionBarTest, BoxesThatDoNotConvertStopTheSelection) {
    using F = SelectionOutcome::Failure;
    struct Case {
        MovementBar bar;
        F failure;
    };
    // Number boxes that do not parse fail as NotANumber, and so does 2147483648, one past the
    // largest int. An impossible day such as 31/02 fails as Rejected.
    const Case cases[] = {
        {{.progr = "12x"}, F::NotANumber},
        {{.employee = "2147483648"}, F::NotANumber},
        {{.order = "1 2"}, F::NotANumber},
        {{.date = "31/02/2004"}, F::Rejected},
        // Boxes read as a numeric value never fail.
        {{.year = "x", .terminal = "?"}, F::None},
    };
    for (const Case& c : cases) EXPECT_EQ(movementSelection(c.bar).failure, c.failure);
}

TEST_F(SelectionBarTest, OrderHoursBarBuildsItsQueries) {
    employee(12, QStringLiteral("Rossi"));
    // Employee 12 has three rows, two in 2004 (March and April) and one in March 2005. Employee 13
    // has one row in March 2004.
    hours(12, QStringLiteral("2004-03-01"), 5, "8", "0");
    hours(12, QStringLiteral("2004-04-01"), 5, "8", "0");
    hours(12, QStringLiteral("2005-03-01"), 6, "8", "0");
    hours(13, QStringLiteral("2004-03-02"), 5, "8", "0");
    const QString order = QStringLiteral(" Order by Dipend, Ordine, Data");
    struct Case {
        OrderHoursBar bar;
        QString clause;
        int rows;
    };
    // Unlike the movement bar, this bar keeps the order box's leading zeros in the text (00005),
    // while month 03 becomes 3. The row counts follow from the four rows above: order 5, month 3
    // and year 2004 each match three of them.
    const std::vector<Case> cases = {
        {{}, order, 4},
        {{.employee = "12", .year = "2004", .month = "3"},
         " Where Dipend = 12 And Year(Data) = 2004 And Month(Data) = 3" + order,
         1},
        {{.order = "00005"}, " Where Ordine = 00005" + order, 3},
        {{.month = "03"}, " Where Month(Data) = 3" + order, 3},
        {{.year = "2004"}, " Where Year(Data) = 2004" + order, 3},
    };
    for (const Case& c : cases) {
        const SelectionOutcome out = orderHoursSelection(c.bar);
        ASSERT_TRUE(out.ok());
        EXPECT_EQ(out.queries.grid.text, "Select * from OreLavoroA" + c.clause);
        EXPECT_EQ(out.queries.edit.text, "Select * from OreLavoro" + c.clause);
        EXPECT_EQ(column(out.queries.grid, QStringLiteral("Dipend")).size(), c.rows)
            << c.clause.toStdString();
        EXPECT_EQ(column(out.queries.edit, QStringLiteral("Dipend")).size(), c.rows);
    }
    // A non-numeric employee box stops this bar too.
    EXPECT_EQ(orderHoursSelection({.employee = "1a"}).failure,
              SelectionOutcome::Failure::NotANumber);
}

TEST(SelectionBarStateTest, ChangesWithdrawTheListAndMoveTheDefaultButton) {
    using S = SelectionBarState::State;
    using D = SelectionBarState::DefaultButton;
    // The movement bar starts with no selection and refuses inserts until the selection is
    // confirmed. Confirming enables the grid and makes Recall the default.
    SelectionBarState movements(true);
    EXPECT_EQ(movements.state(), S::NoSelection);
    EXPECT_FALSE(movements.insertAllowed());
    movements.confirmed();
    EXPECT_TRUE(movements.gridEnabled());
    EXPECT_TRUE(movements.insertAllowed());
    EXPECT_EQ(movements.defaultButton(), D::Recall);
    // Recalling a row keeps the grid in sight but disables it and forbids inserts while the row is
    // open.
    movements.rowRecalled();
    EXPECT_TRUE(movements.gridVisible());
    EXPECT_FALSE(movements.gridEnabled());
    EXPECT_FALSE(movements.insertAllowed());
    movements.backToList();
    movements.lookupStarted();  // withdrawn, the default button stays
    EXPECT_FALSE(movements.gridVisible());
    EXPECT_EQ(movements.defaultButton(), D::Recall);
    // Only a changed box moves the default to Ok. Starting a lookup withdrew the grid without
    // moving it.
    movements.boxChanged();
    EXPECT_EQ(movements.defaultButton(), D::Ok);

    // Built with false, the bar starts with no default button. After a confirm, a box change hides
    // the grid while Recall stays the default.
    SelectionBarState orderHours(false);
    EXPECT_EQ(orderHours.defaultButton(), D::None);
    orderHours.confirmed();
    orderHours.boxChanged();
    EXPECT_FALSE(orderHours.gridVisible());
    EXPECT_EQ(orderHours.defaultButton(), D::Recall);
}
