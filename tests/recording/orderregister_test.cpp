/*
 * Tests two order-register helpers. checkOrderNumber validates the order number box and, when a
 * saved row's number was changed, puts the stored number back. sortedOrders appends an Order By to
 * a bound base query and keeps its parameter values.
 */
#include "recording/orderregister.h"

#include <gtest/gtest.h>

using namespace recording;

TEST(OrderRegisterTest, NumberGuardRefusesEmptyZeroAndChangedNumbers) {
    struct Case {
        OrderNumberBox box;
        QString message;  // empty: passes
        QString shownAfter;
    };
    // Each case gives the box before the check, the refusal message expected and the number the
    // box shows afterwards. An empty number is refused and left empty, and 00000 is refused but
    // left as typed.
    const Case cases[] = {
        {{.number = "123", .stored = "123"}, "", "123"},
        {{.number = "", .stored = "123"}, "Numero non valido", ""},
        {{.number = "00000", .stored = "0"}, "Numero non valido", "00000"},
        {{.number = "124", .changed = true, .stored = "123"},
         "Non e' possibile variare il numero",
         "123"},
        // A row being added may take its number.
        {{.adding = true, .number = "124", .changed = true}, "", "124"},
    };
    for (const Case& c : cases) {
        OrderNumberBox box = c.box;
        const RowCheck check = checkOrderNumber(box);
        EXPECT_EQ(check.ok, c.message.isEmpty()) << c.message.toStdString();
        EXPECT_EQ(check.message, c.message);
        EXPECT_EQ(box.number, c.shownAfter);
        // After any case, the changed flag stays set only on a row being added, so the check
        // clears it on a stored row whose number was changed.
        EXPECT_FALSE(box.changed && !box.adding);
    }
}

TEST(OrderRegisterTest, SortsKeepTheBaseQueryAndItsValues) {
    const BoundQuery base{QStringLiteral("Select * from Ordini Where Anno = 5 "),
                          QStringLiteral("Select * from Ordini Where Anno = ? "),
                          {5}};
    // The lower-case key comes out as the column name Progressivo, appended after the base text's
    // own trailing space, hence the two spaces before Order By.
    const auto byProgressive = sortedOrders(base, QStringLiteral("progressivo"));
    ASSERT_TRUE(byProgressive);
    EXPECT_EQ(byProgressive->text,
              QStringLiteral("Select * from Ordini Where Anno = 5  Order By Progressivo"));
    EXPECT_EQ(byProgressive->params, QVariantList{5});
    // A sort key carrying a second statement gives an empty result rather than a query with that
    // text appended.
    EXPECT_FALSE(sortedOrders(base, QStringLiteral("Numero; DROP TABLE Ordini")));
}
