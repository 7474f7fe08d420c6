/*
 * Tests the checks behind the card selection forms. checkCardDates fills empty dates with the
 * first and last day of the processing month. It reports a reversed range or an unreadable date
 * with the message it is given, and returns the date texts. checkEmployeeCard turns the seven
 * employee-card boxes into a selection, or into a message.
 */
#include "clockcards/cardselection.h"

#include <gtest/gtest.h>

using namespace clockcards;

TEST(CardSelection, DefaultDatesAndTheirChecks) {
    const QString order = QStringLiteral("Intervallo tra date errato");
    const QString conv = QStringLiteral("Verificare che i dati siano inseriti correttamente");
    struct Case {
        QString first, last;
        QDate processing;
        QString message, firstText, lastText;
    };
    const std::vector<Case> cases = {
        {"", "", QDate(2004, 2, 15), "", "01/2/2004", "29/2/2004"},
        {"", "", QDate(2005, 2, 15), "", "01/2/2005", "28/2/2005"},
        {"", "", QDate(2004, 11, 3), "", "01/11/2004", "30/11/2004"},
        {"", "20/01/2004", QDate(2004, 2, 15), order, "01/2/2004", "20/01/2004"},
        {"32/13/2004", "", QDate(2004, 2, 15), conv, "32/13/2004", "29/2/2004"},
        {"05/02/2004", "05/02/2004", QDate(2004, 2, 15), "", "05/02/2004", "05/02/2004"},
    };
    for (const Case& c : cases) {
        const CardDatesCheck r = checkCardDates(c.first, c.last, c.processing, order, conv);
        EXPECT_EQ(r.message, c.message) << c.first.toStdString() << " " << c.last.toStdString();
        EXPECT_EQ(r.firstText, c.firstText);
        EXPECT_EQ(r.lastText, c.lastText);
    }
}

TEST(CardSelection, EmployeeCardOk) {
    const QDate feb2004(2004, 2, 10);
    auto check = [&](EmployeeCardBoxes b) { return checkEmployeeCard(b, feb2004); };
    EXPECT_EQ(check({"", "", "", "", "", "", ""}).message, "Inserire il dipendente");
    // An employee of "0" counts as no employee, and the dates stay empty because the check stops
    // first.
    EXPECT_EQ(check({"0", "", "", "", "", "", ""}).message, "Inserire il dipendente");
    EXPECT_EQ(check({"0", "", "", "", "", "", ""}).firstDate, "");  // dates untouched

    const EmployeeCardCheck late = check({"7", "", "", "", "15/03/2004", "", ""});
    EXPECT_EQ(late.message, "Intervallo tra date non corretto");
    EXPECT_EQ(late.lastDate, "29/2/2004");

    // An order number without its year is rejected.
    EXPECT_EQ(check({"7", "", "125", "", "", "", ""}).message, "Anno Ordine non Corretto");
    // 31 February is not a real date, so this message comes back instead of a range error.
    EXPECT_EQ(check({"7", "", "", "", "31/02/2004", "", ""}).message,
              "Controllare la validita' dei dati inseriti");

    // "007" reads as employee 7 and "04" as year 4. The progressive defaults to 0, and the empty
    // dates take all of February 2004 from the processing date of 10 February.
    const EmployeeCardCheck ok = check({"007", "04", "125", "", "", "", "MO"});
    ASSERT_TRUE(ok.ok);
    EXPECT_EQ(ok.selection.employee, 7);
    EXPECT_EQ(ok.selection.from, QDate(2004, 2, 1));
    EXPECT_EQ(ok.selection.to, QDate(2004, 2, 29));
    ASSERT_TRUE(ok.selection.order);
    EXPECT_EQ(ok.selection.order->year, 4);
    EXPECT_EQ(ok.selection.order->number, 125);
    EXPECT_EQ(ok.selection.order->progressive, 0);

    // Without an order number the selection carries no order, so the card covers every order.
    const EmployeeCardCheck anyOrder = check({"7", "04", "", "", "", "", ""});
    ASSERT_TRUE(anyOrder.ok);
    EXPECT_FALSE(anyOrder.selection.order);
}
