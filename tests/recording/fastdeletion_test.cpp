/*
 * Checks the fast deletion of movements and of order hours. checkMovementDeletion and
 * checkOrderHoursDeletion validate the boxes in a fixed order and write default values into empty
 * range ends as each range is reached. They return a FastDeletionCheck holding either a message or
 * a deletion, whose query text and SQL are compared. deleteRows then runs that deletion on the
 * fixture's database and returns the number of rows removed. When deleteRows fails partway, it
 * throws DbError, leaves every row in place and closes its transaction.
 */
#include "recording/fastdeletion.h"

#include <gtest/gtest.h>

#include "data/dberror.h"
#include "registerfixture.h"

using namespace recording;

namespace {

class FastDeletionTest : public rectest::RegisterFixture {};

// kVerify is the conversion message for movement boxes. kValidity is the one for order-hours
// boxes.
const QString kVerify = QStringLiteral("Verificare che i dati siano inseriti correttamente");
const QString kValidity = QStringLiteral("Controllare la validita' dei dati inseriti");

}  // namespace

// Each refused combination with its message, and what the boxes show after
// it: the empty ends of the ranges checked so far hold their values.
TEST_F(FastDeletionTest, MovementChecksRefuseInTheirOrder) {
    struct Case {
        MovementDeletionBoxes in;
        QString message;
        MovementDeletionBoxes after;
    };
    // The movement checks run in this order: the empty selection (a progressive alone does not
    // count as a selection), then the progressive, employee and date ranges, then a year without
    // an order number, then an order number without a year. Each case shows the earlier ranges
    // already filled with their defaults: progressives 0..999999, employees 0..99999, dates
    // 01/01/0100..31/12/9999. For example, "1x" fails conversion after its empty upper end has
    // already become 999999.
    const std::vector<Case> cases = {
        {{.progressive = "1"}, "Inserire almeno un parametro di selezione", {.progressive = "1"}},
        {{.progrFrom = "10", .progrTo = "9"},
         "Intervallo tra N.Prog errato",
         {.progrFrom = "10", .progrTo = "9"}},
        {{.employeeFrom = "13", .employeeTo = "12"},
         "Intervallo tra dipendenti errato",
         {"0", "999999", "13", "12"}},
        {{.dateFrom = "02/01/2004", .dateTo = "01/01/2004"},
         "Intervallo tra date errato",
         {"0", "999999", "0", "99999", "02/01/2004", "01/01/2004"}},
        {{.year = "4"},
         "N. Ordine Errato",
         {"0", "999999", "0", "99999", "01/01/0100", "31/12/9999", "4"}},
        {{.order = "123"},
         "Anno Ordine Errato",
         {"0", "999999", "0", "99999", "01/01/0100", "31/12/9999", "", "123"}},
        {{.progrFrom = "1x"}, kVerify, {"1x", "999999"}},
        {{.dateFrom = "31/02/2004"},
         kVerify,
         {"0", "999999", "0", "99999", "31/02/2004", "31/12/9999"}},
        {{.year = "4", .order = "1 2"},
         kVerify,
         {"0", "999999", "0", "99999", "01/01/0100", "31/12/9999", "4", "1 2"}},
    };
    for (const Case& c : cases) {
        // A copy is checked because the check writes into the boxes it is given.
        MovementDeletionBoxes boxes = c.in;
        const FastDeletionCheck check = checkMovementDeletion(boxes);
        EXPECT_FALSE(check.ok) << c.message.toStdString();
        EXPECT_EQ(check.message, c.message);
        const MovementDeletionBoxes& a = c.after;
        // The progressive box is left out of this comparison.
        EXPECT_EQ(QStringList({boxes.progrFrom, boxes.progrTo, boxes.employeeFrom, boxes.employeeTo,
                               boxes.dateFrom, boxes.dateTo, boxes.year, boxes.order}),
                  QStringList({a.progrFrom, a.progrTo, a.employeeFrom, a.employeeTo, a.dateFrom,
                               a.dateTo, a.year, a.order}))
            << c.message.toStdString();
    }
}

TEST_F(FastDeletionTest, OrderHoursChecksRefuseInTheirOrder) {
    struct Case {
        OrderHoursDeletionBoxes in;
        QString message;
        QStringList after;  // employees and dates
    };
    // For order hours, employees default to 0..99999. An order number without a year is refused
    // after the employees are filled but before the dates are written. A year without its number
    // is caught only after the dates are written. Like the movement checks, a bad text fails once
    // its range's empty end is filled, as with "a" and 30/02/2004.
    const std::vector<Case> cases = {
        {{.year = "4", .progressive = "1"},
         "Inserire almeno un parametro di selezione",
         {"", "", "", ""}},
        {{.employeeFrom = "5", .employeeTo = "4"},
         "Intervallo tra numeri errato",
         {"5", "4", "", ""}},
        // The employees are accepted, the dates not yet written.
        {{.order = "12"}, "Inserire Anno Ordine", {"0", "99999", "", ""}},
        {{.dateFrom = "02/01/2004", .dateTo = "01/01/2004"},
         "Intervallo tra date errato",
         {"0", "99999", "02/01/2004", "01/01/2004"}},
        {{.employeeFrom = "a"}, kValidity, {"a", "99999", "", ""}},
        {{.dateTo = "30/02/2004"}, kValidity, {"0", "99999", "01/01/0100", "30/02/2004"}},
        // A year without its number is refused before anything is deleted.
        {{.year = "4", .dateFrom = "01/01/2004"},
         "N. Ordine Errato",
         {"0", "99999", "01/01/2004", "31/12/9999"}},
    };
    for (const Case& c : cases) {
        OrderHoursDeletionBoxes boxes = c.in;
        const FastDeletionCheck check = checkOrderHoursDeletion(boxes);
        EXPECT_FALSE(check.ok);
        EXPECT_EQ(check.message, c.message);
        EXPECT_EQ(QStringList({boxes.employeeFrom, boxes.employeeTo, boxes.dateFrom, boxes.dateTo}),
                  c.after)
            << c.message.toStdString();
    }
}

// Empty boxes appear in the text with their defaults. The order-hours year "04" reads as 4,
// "00125" as 125, and the empty progressive as 0. The sql form has one placeholder for each of its
// seven values.
TEST_F(FastDeletionTest, QueriesReadAsTheRegistersShowThem) {
    MovementDeletionBoxes m{
        .employeeFrom = "12", .employeeTo = "12", .dateFrom = "01/03/2004", .dateTo = "31/03/2004"};
    const FastDeletionCheck mc = checkMovementDeletion(m);
    ASSERT_TRUE(mc.ok);
    EXPECT_EQ(mc.deletion.selectQuery().text,
              QStringLiteral("Select * from Movimenti Where Progr between 0 And 999999 And "
                             "Dipendente between 12 And 12 And Data between "
                             "DateValue('01/03/2004') And Datevalue('31/03/2004')"));

    OrderHoursDeletionBoxes h{.employeeFrom = "1",
                              .year = "04",
                              .order = "00125",
                              .dateFrom = "01/03/2004",
                              .dateTo = "31/03/2004"};
    const FastDeletionCheck hc = checkOrderHoursDeletion(h);
    ASSERT_TRUE(hc.ok);
    EXPECT_EQ(hc.deletion.selectQuery().text,
              QStringLiteral("Select * from OreLavoro Where Dipend Between 1 And 99999 And Data "
                             "between DateValue('01/03/2004') And Datevalue('31/03/2004')  And "
                             "Anno = 4 And Ordine = 125 And Progressivo = 0"));
    EXPECT_EQ(hc.deletion.selectQuery().sql,
              QStringLiteral("Select * from OreLavoro Where Dipend Between ? And ? And Data "
                             "between ? And ? And Anno = ? And Ordine = ? And Progressivo = ?"));
}

// A range deletes exactly the rows inside it, both ends included.
TEST_F(FastDeletionTest, RangesDeleteExactlyTheRowsInside) {
    // Rows 2 and 5 fall one day outside the range and rows 1 and 6 belong to other employees. Rows
    // 3, 4, 7 and 8 lie inside both ranges whatever their order or progressive, which gives the
    // expected count of 4.
    movement(1, 11, QStringLiteral("2004-03-01"));
    movement(2, 12, QStringLiteral("2004-02-29"));  // the day before
    movement(3, 12, QStringLiteral("2004-03-01"));  // first day
    movement(4, 12, QStringLiteral("2004-03-31"));  // last day
    movement(5, 12, QStringLiteral("2004-04-01"));  // the day after
    movement(6, 13, QStringLiteral("2004-03-15"));
    movement(7, 12, QStringLiteral("2004-03-10"), 4, 123, 1);  // another progressive
    movement(8, 12, QStringLiteral("2004-03-10"), 4, 124, 0);  // another order

    MovementDeletionBoxes boxes{
        .employeeFrom = "12", .employeeTo = "12", .dateFrom = "01/03/2004", .dateTo = "31/03/2004"};
    FastDeletionCheck check = checkMovementDeletion(boxes);
    ASSERT_TRUE(check.ok);
    EXPECT_EQ(deleteRows(db(), check.deletion), 4);
    EXPECT_EQ(column({"", "SELECT Progr FROM Movimenti ORDER BY Progr", {}}, "Progr"),
              ints({1, 2, 5, 6}));

    // Year and number with an empty progressive: progressive 0 only, a
    // movement stored without one among them.
    movement(9, 12, QStringLiteral("2004-03-10"), 4, 123, 0);
    movement(10, 12, QStringLiteral("2004-03-11"), 4, 123, 1);
    db().exec(
        QStringLiteral("INSERT INTO Movimenti (Progr, Dipendente, Data, Anno, Ordine) "
                       "VALUES (11, 12, '2004-03-12', 4, 123)"));
    // With the progressive left empty, the year and order match progressive 0 and the row stored
    // without a progressive. The expected count of six leaves only row 10, the one with
    // progressive 1.
    MovementDeletionBoxes order{.year = "04", .order = "123"};
    check = checkMovementDeletion(order);
    ASSERT_TRUE(check.ok);
    EXPECT_EQ(deleteRows(db(), check.deletion), 6);
    EXPECT_EQ(column({"", "SELECT Progr FROM Movimenti ORDER BY Progr", {}}, "Progr"), ints({10}));
}

TEST_F(FastDeletionTest, NothingMatchedDeletesNothingAndAFailureDeletesNothing) {
    movement(1, 12, QStringLiteral("2004-03-01"));
    movement(2, 12, QStringLiteral("2004-03-02"));
    // A progressive range starting at 50 matches none of the two rows, so zero rows are deleted
    // and none are lost.
    MovementDeletionBoxes none{.progrFrom = "50"};
    FastDeletionCheck check = checkMovementDeletion(none);
    ASSERT_TRUE(check.ok);
    EXPECT_EQ(deleteRows(db(), check.deletion), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Movimenti"), 2);

    // The second row cannot go: the first stays as well.
    db().exec(
        QStringLiteral("CREATE TRIGGER guasto BEFORE DELETE ON Movimenti WHEN old.Progr = 2 "
                       "BEGIN SELECT RAISE(ABORT, 'guasto'); END"));
    // The trigger aborts on row 2 only. Row 1 is still present afterwards and no transaction
    // remains open, so the deletion runs as a single unit that is rolled back on failure.
    MovementDeletionBoxes all{.employeeFrom = "12", .employeeTo = "12"};
    check = checkMovementDeletion(all);
    ASSERT_TRUE(check.ok);
    EXPECT_THROW(deleteRows(db(), check.deletion), data::DbError);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Movimenti"), 2);
    EXPECT_FALSE(db().inTransaction());
}

TEST_F(FastDeletionTest, OrderHoursRangeDeletesTheEmployeesOfTheRange) {
    hours(11, QStringLiteral("2004-03-01"), 5, "8", "0");
    hours(12, QStringLiteral("2004-03-01"), 5, "8", "0");
    hours(13, QStringLiteral("2004-03-01"), 5, "8", "0");
    hours(14, QStringLiteral("2004-03-01"), 5, "8", "0");
    // Both range ends are included: employees 12 and 13 go, and 11 and 14 stay.
    OrderHoursDeletionBoxes boxes{.employeeFrom = "12", .employeeTo = "13"};
    const FastDeletionCheck check = checkOrderHoursDeletion(boxes);
    ASSERT_TRUE(check.ok);
    EXPECT_EQ(deleteRows(db(), check.deletion), 2);
    EXPECT_EQ(column({"", "SELECT Dipend FROM OreLavoro ORDER BY Dipend", {}}, "Dipend"),
              ints({11, 14}));
}
