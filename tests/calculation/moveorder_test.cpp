/*
 * Tests moveToOrder, which moves the movements of given entry/exit lines from one order to another
 * and rebuilds the hours of the days they touch. SetUp seeds two employees' movements on order
 * 24/345 and runs RicalcoloOreLavoro over Monday and Tuesday so OreLavoro starts in step with
 * them. request() builds a move from 24/345 to 24/<number> with empty progressives. hoursRows and
 * movementOrders take snapshots of the two tables so each test can compare them before and after.
 */
#include "calculation/moveorder.h"

#include <gtest/gtest.h>

#include "common/dberrors.h"
#include "companyfixture.h"

using namespace calculation;
using calctest::Mov;

namespace {

const QDate kMon(2024, 1, 8), kTue(2024, 1, 9);

class MoveOrderTest : public calctest::CompanyFixture {
protected:
    void SetUp() override {
        // Employee 5 on order 24/345: two pairs on Monday, one open pair on
        // Tuesday; employee 6 works the same order on Monday.
        add({Mov{5, "2024-01-08", 8, 0}, Mov{5, "2024-01-08", 12, 0}, Mov{5, "2024-01-08", 13, 0},
             Mov{5, "2024-01-08", 17, 30}, Mov{5, "2024-01-09", 8, 0}, Mov{5, "2024-01-09", 12, 21},
             Mov{6, "2024-01-08", 8, 0}, Mov{6, "2024-01-08", 16, 0}});
        // The seeded hours are Monday 4 and 4.5 hours and Tuesday open for employee 5, and 8 hours
        // for employee 6.
        RicalcoloOreLavoro(db(), Scope::days(kMon, kTue));
    }

    // The progressives are left empty; the test with a counterless movement shows they are matched
    // as counter 0.
    MoveRequest request(std::vector<MoveLine> lines, QString number = QStringLiteral("500")) {
        MoveRequest r;
        r.oldYear = QStringLiteral("24");
        r.oldNumber = QStringLiteral("345");
        r.oldProgressive = QString();
        r.newNumber = number;
        r.newYear = QStringLiteral("24");
        r.newProgressive = QString();
        r.lines = std::move(lines);
        return r;
    }

    // Every OreLavoro row, in key order.
    std::vector<std::string> hoursRows() {
        data::Statement st = db().prepare(QStringLiteral(
            "SELECT Dipend, Data, Anno, Ordine, Progressivo, Ora1, Min1 FROM OreLavoro ORDER BY "
            "Dipend, Data, Anno, Ordine, Progressivo"));
        std::vector<std::string> out;
        while (st.step()) {
            QStringList cells;
            for (int c = 0; c < st.columnCount(); ++c) cells << st.columnText(c);
            // Each row becomes its cells joined by '|', in the column order of the query.
            out.push_back(cells.join('|').toStdString());
        }
        return out;
    }
    std::vector<std::string> movementOrders() {
        data::Statement st = db().prepare(QStringLiteral(
            "SELECT Progr, Anno, Ordine, Progressivo FROM Movimenti ORDER BY Progr"));
        std::vector<std::string> out;
        while (st.step())
            out.push_back(QStringLiteral("%1:%2/%3/%4")
                              .arg(st.columnInt(0))
                              .arg(st.columnInt(1))
                              .arg(st.columnInt(2))
                              .arg(st.columnInt(3))
                              .toStdString());
        return out;
    }
};

}  // namespace

TEST_F(MoveOrderTest, MovedDaysEqualAFullCalculation) {
    // The Monday afternoon pair and the Tuesday pair of employee 5 move to order 500, two
    // movements each, so 4 moved and 2 days rebuilt.
    const MoveResult r = moveToOrder(db(), request({MoveLine{kMon, 5, 13, 0, std::pair{17, 30}},
                                                    MoveLine{kTue, 5, 8, 0, std::pair{12, 21}}}));
    ASSERT_EQ(r.status, MoveResult::Status::Moved);
    EXPECT_EQ(r.message, "Spostamento effettuato!");
    EXPECT_EQ(r.movementsMoved, 4);
    EXPECT_EQ(r.daysRebuilt, 2);
    EXPECT_EQ(r.newProgressive, "0");
    const auto afterMove = hoursRows();
    // 13:00 to 17:30 is 4 hours 30 minutes, 3000/60 = 50 hundredths; Tuesday 8:00 to 12:21 is 4
    // hours 21 minutes, 2100/60 = 35. Moving the Tuesday exit closes the day that was open under
    // 345.
    EXPECT_EQ(afterMove, (std::vector<std::string>{
                             "5|2024-01-08|24|345|0|4|0", "5|2024-01-08|24|500|0|4|50",
                             "5|2024-01-09|24|500|0|4|35", "6|2024-01-08|24|345|0|8|0"}));
    // A full recalculation of both days gives the same rows, so the move left nothing a
    // recalculation would change.
    RicalcoloOreLavoro(db(), Scope::days(kMon, kTue));
    EXPECT_EQ(hoursRows(), afterMove);
}

TEST_F(MoveOrderTest, AnOpenLineMovesItsEntryOnly) {
    add(Mov{7, "2024-01-08", 0, 0});  // a movement at 0:00 that belongs to no line
    add(Mov{7, "2024-01-08", 9, 0});
    // A line without an exit matches only its 9:00 entry; the 0:00 movement stays on 345, so the
    // day is open on both orders.
    const MoveResult r = moveToOrder(db(), request({MoveLine{kMon, 7, 9, 0, std::nullopt}}));
    ASSERT_EQ(r.status, MoveResult::Status::Moved);
    EXPECT_EQ(r.movementsMoved, 1);
    EXPECT_EQ(hours(7, "2024-01-08", 500), std::make_pair(QStringLiteral("N "), QString()));
    EXPECT_EQ(hours(7, "2024-01-08", 345), std::make_pair(QStringLiteral("N "), QString()));
}

TEST_F(MoveOrderTest, AMovementWithoutACounterMovesAsCounterZero) {
    // Both rows leave Progressivo unset, and the empty progressive of the request matches them.
    db().exec(
        "INSERT INTO Movimenti (Progr, Dipendente, Data, Causale, Anno, Ordine, Ora, Minuti) "
        "VALUES (50, 7, '2024-01-08', 0, 24, 345, 9, 0), "
        "(51, 7, '2024-01-08', 2, 24, 345, 10, 0)");
    const MoveResult r = moveToOrder(db(), request({MoveLine{kMon, 7, 9, 0, std::pair{10, 0}}}));
    ASSERT_EQ(r.status, MoveResult::Status::Moved);
    EXPECT_EQ(r.movementsMoved, 2);
    EXPECT_EQ(hours(7, "2024-01-08", 500),
              std::make_pair(QStringLiteral("1"), QStringLiteral("0")));
    // With both movements moved, order 345 keeps no row that day.
    EXPECT_FALSE(hours(7, "2024-01-08", 345));
}

TEST_F(MoveOrderTest, NothingMatchedChangesNothing) {
    // No movements on 10 January match, so that day is not rebuilt and its stored row stays.
    addHours(5, "2024-01-10", 345, "3", "0");  // would go if the day were rebuilt
    const auto before = hoursRows();
    const auto movesBefore = movementOrders();
    MoveRequest req = request({MoveLine{QDate(2024, 1, 10), 5, 8, 0, std::pair{12, 0}}});
    const MoveResult r = moveToOrder(db(), req);
    EXPECT_EQ(r.status, MoveResult::Status::NothingMoved);
    EXPECT_EQ(r.message, "Nessun movimento spostato");
    EXPECT_EQ(hoursRows(), before);
    EXPECT_EQ(movementOrders(), movesBefore);
}

TEST_F(MoveOrderTest, AFailurePartWayLeavesEverythingAsItWas) {
    // The trigger fails only the Tuesday insert, after Monday has already been rebuilt.
    db().exec(
        QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON OreLavoro WHEN NEW.Data = "
                       "'2024-01-09' BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    const auto before = hoursRows();
    const auto movesBefore = movementOrders();
    EXPECT_THROW(moveToOrder(db(), request({MoveLine{kMon, 5, 8, 0, std::pair{12, 0}},
                                            MoveLine{kTue, 5, 8, 0, std::pair{12, 21}}})),
                 data::DbError);
    // The throw leaves no transaction open, and both tables are as they were before the call.
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(hoursRows(), before);
    EXPECT_EQ(movementOrders(), movesBefore);
}

// Each bad request is refused with its message, and no movement has moved afterwards.
TEST_F(MoveOrderTest, ChecksBeforeAnythingChanges) {
    struct Case {
        const char* what;
        QString oldNumber, newNumber, newYear;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"no new number", "345", "", "24", "Ordine non valido"},
        {"no year", "345", "500", "", "Anno Ordine non Valido"},
        {"above 32767", "345", "32768", "24", "Ordine non valido"},
        {"not a number", "345", "5x", "24", "Ordine non valido"},
        {"card without order", "", "500", "24", "Ordine non valido"},
    };
    const auto movesBefore = movementOrders();
    for (const Case& c : cases) {
        MoveRequest req = request({MoveLine{kMon, 5, 8, 0, std::pair{12, 0}}}, c.newNumber);
        req.oldNumber = c.oldNumber;
        req.newYear = c.newYear;
        const MoveResult r = moveToOrder(db(), req);
        EXPECT_EQ(r.status, MoveResult::Status::Refused) << c.what;
        EXPECT_EQ(r.message, c.message) << c.what;
    }
    EXPECT_EQ(movementOrders(), movesBefore);
}
