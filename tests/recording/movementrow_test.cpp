/*
 * Tests movement numbering and the movement row check. nextMovementNumber is checked against the
 * whole Movimenti table, not against any selection shown. checkMovementRow is fed a
 * MovementRowBoxes value; it reports the first failing check with its message, and it may rewrite
 * fields in the value it is given.
 */
#include "recording/movementrow.h"

#include <gtest/gtest.h>

#include <functional>

#include "recording/selectionbar.h"
#include "registerfixture.h"

using namespace recording;

namespace {
class MovementRowTest : public rectest::RegisterFixture {};
}  // namespace

TEST_F(MovementRowTest, NewNumberIsTheHighestOfTheWholeTablePlusOne) {
    // An empty table starts numbering at 1.
    EXPECT_EQ(nextMovementNumber(db()), 1);
    // Movements 1 to 10 for employee 12 on one date.
    for (int p = 1; p <= 10; ++p) movement(p, 12, QStringLiteral("2004-03-01"));
    // A selection showing only 3 to 5 does not change the number.
    const SelectionOutcome shown = movementSelection({.progr = "3"});
    ASSERT_TRUE(shown.ok());
    EXPECT_EQ(nextMovementNumber(db()), 11);
    // Deleting the highest makes its number the next; a gap below is never filled.
    db().exec(QStringLiteral("DELETE FROM Movimenti WHERE Progr IN (4, 10)"));
    EXPECT_EQ(nextMovementNumber(db()), 10);
}

TEST(MovementRowCheckTest, EachCheckRefusesWithItsMessageInOrder) {
    // A row that passes every check: hour 25 and minute 75 are accepted, and order 32767 is the
    // highest allowed.
    const MovementRowBoxes good{.adding = true,
                                .progr = "5",
                                .storedProgr = "",
                                .employee = "12",
                                .hour = "25",
                                .minute = "75",
                                .order = "32767",
                                .year = "4"};
    struct Case {
        const char* what;
        std::function<void(MovementRowBoxes&)> change;
        QString message;
    };
    // Each case changes one field of the passing row, except the last, which shows that checks run
    // in a fixed order.
    const std::vector<Case> cases = {
        {"empty number", [](auto& b) { b.progr.clear(); }, "N. Progr. non valido"},
        {"number 0", [](auto& b) { b.progr = "0"; }, "N. Progr. non valido"},
        {"pasted number", [](auto& b) { b.progr = "5a"; }, "N. Progr. non valido"},
        {"changed number of a stored movement",
         [](auto& b) { b.adding = false, b.progrChanged = true, b.storedProgr = "4"; },
         "Non e' possibile variare il N. Progr."},
        {"empty employee", [](auto& b) { b.employee.clear(); }, "Dipendente non valido"},
        {"empty hour", [](auto& b) { b.hour.clear(); }, "Ora non valida"},
        {"empty order", [](auto& b) { b.order.clear(); }, "Ordine non valido"},
        {"pasted order", [](auto& b) { b.order = "1-2"; }, "Ordine non valido"},
        {"order too high", [](auto& b) { b.order = "32768"; }, "Numero ordine troppo alto"},
        {"empty year", [](auto& b) { b.year.clear(); }, "Anno Ordine non Valido"},
        // The first failing check speaks.
        {"employee and hour empty", [](auto& b) { b.employee.clear(), b.hour.clear(); },
         "Dipendente non valido"},
    };
    for (const Case& c : cases) {
        // A fresh copy per case, so no change leaks into the next.
        MovementRowBoxes b = good;
        c.change(b);
        const RowCheck check = checkMovementRow(b);
        EXPECT_FALSE(check.ok) << c.what;
        EXPECT_EQ(check.message, c.message) << c.what;
    }

    // Hour 25 and minute 75 pass; an empty minute and an empty reopening
    // counter become 0, a typed counter stays.
    MovementRowBoxes b = good;
    b.progressive = "3";
    EXPECT_TRUE(checkMovementRow(b).ok);
    EXPECT_EQ(b.progressive, QStringLiteral("3"));
    b.minute.clear();
    b.progressive.clear();
    EXPECT_TRUE(checkMovementRow(b).ok);
    EXPECT_EQ(b.minute, QStringLiteral("0"));
    EXPECT_EQ(b.progressive, QStringLiteral("0"));

    // A changed number of a stored movement is put back.
    b = good;
    // The changed number 9 is put back to the stored 4 and the change flag is cleared.
    b.adding = false, b.progr = "9", b.progrChanged = true, b.storedProgr = "4";
    checkMovementRow(b);
    EXPECT_EQ(b.progr, QStringLiteral("4"));
    EXPECT_FALSE(b.progrChanged);
    // A new movement may take any number.
    b = good;
    // When adding, a changed number is not refused.
    b.progrChanged = true;
    EXPECT_TRUE(checkMovementRow(b).ok);
}
