/*
 * Tests for replaying the order journal over a day range: movements with reason 97 open an order,
 * 98 reopen it and 99 close it, applied to the Ordini row keyed by year, number and counter. Each
 * test writes journal movements through the fixture's add, runs replay, then reads the row back
 * with order and checks both the JournalCounts and the stored fields. Chiuso holds -1 for closed
 * and 0 for open, as addOrder writes it.
 */
#include "calculation/orderjournal.h"

#include <gtest/gtest.h>

#include "companyfixture.h"

using namespace calculation;
using calctest::Mov;

namespace {

class OrderJournalTest : public calctest::CompanyFixture {
protected:
    // Writes an order row directly, without the journal, so tests can start from an existing
    // order; the defaults give the description and department that later checks expect unchanged.
    void addOrder(int year, int number, int progressive, const QString& day, bool closed,
                  const QString& description = "Telaio", const QString& department = "MEC") {
        db().exec(
            "INSERT INTO Ordini (Anno, Numero, Progressivo, Descrizione, Chiuso, Data, "
            "Reparto) VALUES (?, ?, ?, ?, ?, ?, ?)",
            {year, number, progressive, description, closed ? -1 : 0, day, department});
    }

    // Holds the columns the tests compare; closed keeps the raw Chiuso value, so -1 or 0.
    struct Order {
        QString description, department, day;
        int closed;
    };
    // Returns nullopt when no row has that key, which lets a test tell an added order from a
    // missing one.
    std::optional<Order> order(int year, int number, int progressive) {
        data::Statement st = db().prepare(
            "SELECT Descrizione, Reparto, Data, Chiuso FROM Ordini WHERE Anno = ? AND Numero = ? "
            "AND Progressivo = ?");
        st.bindAll({year, number, progressive});
        if (!st.step()) return std::nullopt;
        return Order{st.columnText(0), st.columnText(1), st.columnText(2), int(st.columnInt(3))};
    }

    // Defaults to all of January 2024, so events on 2023-12-31 or 2024-02-01 fall outside the
    // replay.
    JournalCounts replay(const QString& from = "2024-01-01", const QString& to = "2024-01-31") {
        return replayOrderJournal(db(), QDate::fromString(from, Qt::ISODate),
                                  QDate::fromString(to, Qt::ISODate));
    }
};

}  // namespace

TEST_F(OrderJournalTest, OpenedThenClosedAddsTheOrderAndClosesIt) {
    // Opening on the 5th with department ASS, closing on the 20th: one row added, then closed,
    // with a single blank as description and the opening day as its day.
    add({Mov{0, "2024-01-05", 9, 0, 97, 24, 500, 0, "ASS"},
         Mov{0, "2024-01-20", 9, 0, 99, 24, 500, 0}});
    const JournalCounts c = replay();
    EXPECT_EQ(c.events, 2);
    EXPECT_EQ(c.ordersAdded, 1);
    EXPECT_EQ(c.ordersClosed, 1);
    const auto o = order(24, 500, 0);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->description, " ");
    EXPECT_EQ(o->department, "ASS");
    EXPECT_EQ(o->day, "2024-01-05");
    EXPECT_EQ(o->closed, -1);
}

TEST_F(OrderJournalTest, ClosedThenReopenedEndsOpenOnTheReopeningDay) {
    addOrder(24, 501, 1, "2023-11-02", false);
    // Closed on the 10th and reopened on the 15th: the reopening day replaces the order's day
    // while description and department stay.
    add({Mov{0, "2024-01-10", 9, 0, 99, 24, 501, 1}, Mov{0, "2024-01-15", 8, 0, 98, 24, 501, 1}});
    replay();
    const auto o = order(24, 501, 1);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->closed, 0);
    EXPECT_EQ(o->day, "2024-01-15");
    EXPECT_EQ(o->description, "Telaio");
    EXPECT_EQ(o->department, "MEC");
}

TEST_F(OrderJournalTest, OpeningAnExistingOrderChangesNothing) {
    addOrder(24, 502, 0, "2023-11-02", true);
    // Opening an order already present counts as unchanged; the journal's department and day are
    // not copied onto it.
    add(Mov{0, "2024-01-10", 9, 0, 97, 24, 502, 0, "XYZ"});
    const JournalCounts c = replay();
    EXPECT_EQ(c.unchanged, 1);
    const auto o = order(24, 502, 0);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->description, "Telaio");
    EXPECT_EQ(o->department, "MEC");
    EXPECT_EQ(o->day, "2023-11-02");
    EXPECT_EQ(o->closed, -1);
}

TEST_F(OrderJournalTest, ClosingOrReopeningAMissingOrderAddsNothing) {
    add({Mov{0, "2024-01-10", 9, 0, 98, 24, 503, 0}, Mov{0, "2024-01-11", 9, 0, 99, 24, 504, 0}});
    const JournalCounts c = replay();
    EXPECT_EQ(c.unchanged, 2);
    EXPECT_EQ(count("SELECT count(*) FROM Ordini"), 0);
}

TEST_F(OrderJournalTest, OnlyTheRangesEventsSelectedByReasonAlone) {
    addOrder(24, 505, 0, "2023-11-02", false);
    addOrder(24, 506, 0, "2023-11-02", false);
    add(Mov{0, "2023-12-31", 9, 0, 99, 24, 505, 0});   // before the range
    add(Mov{0, "2024-02-01", 9, 0, 99, 24, 505, 0});   // after it
    add(Mov{12, "2024-01-31", 9, 0, 99, 24, 506, 0});  // an employee's movement with reason 99
    replay();
    // Order 505 stays open because both its closings fall outside January; 506 is closed by
    // employee 12's movement, since events are picked by reason and day, not by employee.
    EXPECT_EQ(order(24, 505, 0)->closed, 0);
    EXPECT_EQ(order(24, 506, 0)->closed, -1);
}

TEST_F(OrderJournalTest, EventsOfOneOrderInTheOrderTheyHappened) {
    addOrder(24, 507, 0, "2023-11-02", false);
    // Recorded out of order: the later reopening wins; the same minute keeps recording order.
    add({Mov{0, "2024-01-20", 8, 0, 98, 24, 507, 0}, Mov{0, "2024-01-10", 9, 0, 99, 24, 507, 0},
         Mov{0, "2024-01-25", 7, 0, 99, 24, 507, 0}, Mov{0, "2024-01-25", 7, 0, 98, 24, 507, 0}});
    // Sorted by day and time the events are close (10th), reopen (20th), then close and reopen in
    // the same minute of the 25th in recording order, so the order ends open with day 2024-01-25.
    replay();
    EXPECT_EQ(order(24, 507, 0)->closed, 0);
    EXPECT_EQ(order(24, 507, 0)->day, "2024-01-25");
    // The same range again gives the same rows.
    replay();
    // A second replay of the same range leaves the same state and still one row.
    EXPECT_EQ(order(24, 507, 0)->closed, 0);
    EXPECT_EQ(count("SELECT count(*) FROM Ordini"), 1);
}

TEST_F(OrderJournalTest, AnEventWithoutACounterIsOfCounterZero) {
    // Opened, closed, then reopened by an event stored without a counter: the
    // three events of one order, in the order they happened.
    add({Mov{0, "2024-01-05", 9, 0, 97, 24, 508, 0, "ASS"},
         Mov{0, "2024-01-07", 9, 0, 99, 24, 508, 0}});
    // Stored without Progressivo, this reopening still joins the counter-0 events of order 508, so
    // the order ends open on the 8th.
    db().exec(
        "INSERT INTO Movimenti (Progr, Dipendente, Data, Causale, Anno, Ordine, Ora, Minuti) "
        "VALUES (90, 0, '2024-01-08', 98, 24, 508, 9, 0)");
    const JournalCounts c = replay();
    EXPECT_EQ(c.events, 3);
    EXPECT_EQ(count("SELECT count(*) FROM Ordini"), 1);
    EXPECT_EQ(order(24, 508, 0)->closed, 0);
    EXPECT_EQ(order(24, 508, 0)->day, "2024-01-08");
}
