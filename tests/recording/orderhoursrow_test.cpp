/*
 * Tests how order hours are added and how an order-hours row is checked and defaulted.
 * totalHundredths turns hours and hundredths text pairs into one integer count of hundredths, and
 * hoursTotalText formats it; Totali does the same over a Recordset without moving its current row.
 * checkOrderHoursRow refuses the first failing field and may rewrite its input, and Imposta gives
 * the defaults for a new row.
 */
#include "recording/orderhoursrow.h"

#include <gtest/gtest.h>

#include <functional>

#include "data/recordset.h"
#include "registerfixture.h"

using namespace recording;

namespace {
class OrderHoursRowTest : public rectest::RegisterFixture {};

// Wraps a UTF-8 literal in a text QVariant, so each case reads like the stored column values.
QVariant t(const char* s) {
    return QString::fromUtf8(s);
}
}  // namespace

TEST_F(OrderHoursRowTest, TotalAddsHoursAndHundredthsExactly) {
    struct Case {
        const char* what;
        std::vector<HoursPair> rows;
        QString shown;
    };
    // Only pairs whose hours text is a plain number count. "N", "F" and "8x" drop their whole row,
    // hundredths included, and so does a null hours value. For example, 99 + 1 + 50 hundredths
    // make 150, shown as "1,5".
    const std::vector<Case> cases = {
        {"no rows", {}, "0"},
        {"hours and the open-work marker",
         {{t("8"), t("50")}, {t("7"), t("75")}, {t("N "), t("")}},
         "16,25"},
        {"the marker without its blank", {{t("8"), t("0")}, {t("N"), t("")}}, "8"},
        {"a code alone", {{t("F"), t("50")}}, "0"},
        {"a text holding a letter", {{t("8x"), t("50")}, {t("1"), t("0")}}, "1"},
        {"no hours", {{QVariant(), t("50")}, {t("2"), t("5")}}, "2,05"},
        {"hundredths carried over",
         {{t("0"), t("99")}, {t("0"), t("1")}, {t("0"), t("50")}},
         "1,5"},
        // Ten rows of 0,10 are 1 exactly, not 0,9999999.
        {"many small parts", std::vector<HoursPair>(10, HoursPair{t("0"), t("10")}), "1"},
        {"large totals keep every digit",
         std::vector<HoursPair>(1000, HoursPair{t("9999"), t("99")}), "9999990"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hoursTotalText(totalHundredths(c.rows)), c.shown) << c.what;
}

TEST_F(OrderHoursRowTest, TotaliWalksTheListAndKeepsItsCurrentRow) {
    hours(12, QStringLiteral("2004-03-01"), 5, "8", "50");
    hours(12, QStringLiteral("2004-03-02"), 5, "7", "75");
    hours(12, QStringLiteral("2004-03-03"), 5, "N ", "");
    data::Recordset rs(db(), QStringLiteral("Select * from OreLavoro Order by Data"));
    // Moves to the second row, so the test can check that Totali restores that position.
    rs.moveNext();
    const data::Bookmark second = rs.bookmark();
    EXPECT_EQ(Totali(rs), QStringLiteral("16,25"));
    EXPECT_EQ(rs.bookmark(), second);

    data::Recordset empty(db(), QStringLiteral("Select * from OreLavoro Where Dipend = 99"));
    // An empty recordset totals "0".
    EXPECT_EQ(Totali(empty), QStringLiteral("0"));
}

TEST(OrderHoursRowCheckTest, EachCheckRefusesWithItsMessageInOrder) {
    // A stored row that passes: employee and date equal their stored values.
    const OrderHoursRowBoxes good{.adding = false,
                                  .employee = "12",
                                  .storedEmployee = "12",
                                  .date = "09/12/2003",
                                  .storedDate = "09/12/2003",
                                  .year = "3",
                                  .order = "125",
                                  .progressive = "0",
                                  .hours = "8",
                                  .hundredths = "50"};
    struct Case {
        const char* what;
        std::function<void(OrderHoursRowBoxes&)> change;
        QString message;
    };
    // One field changed per case; for a stored row, a changed employee or date is refused.
    const std::vector<Case> cases = {
        {"empty employee", [](auto& b) { b.employee.clear(); }, "Dipendente non valido"},
        {"changed employee", [](auto& b) { b.employee = "13", b.employeeChanged = true; },
         "Non e' possibile variare il dipendente"},
        {"empty date", [](auto& b) { b.date.clear(); }, "Data non valida"},
        {"changed date", [](auto& b) { b.date = "10/12/2003", b.dateChanged = true; },
         "Non e' possibile variare la data"},
        {"order too high", [](auto& b) { b.order = "32768"; }, "Numero ordine troppo alto"},
        {"pasted order", [](auto& b) { b.order = "12a"; }, "Ordine non valido"},
        {"empty year", [](auto& b) { b.year.clear(); }, "Anno Ordine non Valido"},
        {"no hours", [](auto& b) { b.hours.clear(), b.hundredths.clear(); },
         "Inserire le ore lavorate"},
        {"zero hours", [](auto& b) { b.hours = "0", b.hundredths = "0"; },
         "Inserire le ore lavorate"},
    };
    for (const Case& c : cases) {
        OrderHoursRowBoxes b = good;
        c.change(b);
        const RowCheck check = checkOrderHoursRow(b);
        EXPECT_FALSE(check.ok) << c.what;
        EXPECT_EQ(check.message, c.message) << c.what;
    }

    // A stored row gets its employee and date back.
    OrderHoursRowBoxes b = good;
    b.employee = "13", b.employeeChanged = true;
    checkOrderHoursRow(b);
    EXPECT_EQ(b.employee, QStringLiteral("12"));
    EXPECT_FALSE(b.employeeChanged);
    // A new row may take any employee and date; empty parts get their zeros.
    b = good;
    b.adding = true, b.employee = "13", b.employeeChanged = true, b.date = "10/12/2003",
    b.dateChanged = true, b.order.clear(), b.progressive.clear(), b.hundredths.clear();
    EXPECT_TRUE(checkOrderHoursRow(b).ok);
    // Order, reopening counter and hundredths left empty become "0"; the hours stay "8".
    EXPECT_EQ(QStringList({b.order, b.progressive, b.hours, b.hundredths}),
              QStringList({"0", "0", "8", "0"}));
    // "00" hours with "0" hundredths passes: the test compares the texts.
    b = good;
    b.hours = "00", b.hundredths = "0";
    EXPECT_TRUE(checkOrderHoursRow(b).ok);
    // 32767 is the highest order accepted.
    b.order = "32767";
    EXPECT_TRUE(checkOrderHoursRow(b).ok);
}

TEST(OrderHoursImpostaTest, NewRowTakesTheLastRowInContinuousInsert) {
    // Resets the regional settings, which the date and year texts expected below depend on.
    data::setRegional(data::RegionalSettings{});
    const QDate processing(2004, 3, 15);
    // The first row after a selection: the bar's employee and the processing date.
    NewRowDefaults first = Imposta({}, {}, QStringLiteral("12"), {}, processing);
    EXPECT_EQ(first.employee, QStringLiteral("12"));
    EXPECT_EQ(first.date, QStringLiteral("15/03/2004"));
    EXPECT_EQ(first.year, QStringLiteral("04"));
    // The next row in continuous insert: the saved row's employee and date.
    NewRowDefaults next = Imposta(QStringLiteral("13"), QStringLiteral("02/03/2004"),
                                  QStringLiteral("12"), {}, processing);
    EXPECT_EQ(next.employee, QStringLiteral("13"));
    EXPECT_EQ(next.date, QStringLiteral("02/03/2004"));
    EXPECT_EQ(next.year, QStringLiteral("04"));
    // No employee in the bar leaves the box empty.
    EXPECT_TRUE(Imposta({}, {}, {}, {}, processing).employee.isEmpty());
}
