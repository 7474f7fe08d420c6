/*
 * Tests RiempiCartellino and addDayRows, which lay clock movements into card rows of five entry
 * and exit pairs. Movements go into a row per day and order on the employee card, per day and
 * employee on the order card, and into an existing day row on the marks card. Within a row they
 * fill the ten slots in the order given, without sorting. A group whose first movement has no
 * department takes the department of the group before it. addDayRows then appends a blank row for
 * each day of a range that has no row yet.
 */
#include "clockcards/cardslots.h"

#include <gtest/gtest.h>

#include "cardfixture.h"

using namespace clockcards;
using cardtest::day;

namespace {

ClockMovement mov(const char* iso, int hour, int minute, int order = 345,
                  std::optional<QString> repOrd = QStringLiteral("MO"), std::int64_t employee = 7) {
    ClockMovement m;
    m.day = day(iso);
    m.employee = employee;
    m.year = 24;
    m.order = order;
    m.progressive = 0;
    m.hour = hour;
    m.minute = minute;
    m.orderDepartment = repOrd;
    m.employeeDepartment = repOrd;
    return m;
}

// The rules describe a card for employee 7 on order 24/345. Rows passed in are kept and filled, as
// the marks card does with its day rows.
std::vector<CardRow> lay(const std::vector<ClockMovement>& movements, CardKind kind,
                         std::vector<CardRow> rows = {}) {
    SlotRules rules;
    rules.kind = kind;
    rules.cardEmployee = 7;
    rules.year = 24;
    rules.order = 345;
    RiempiCartellino(rows, movements, rules);
    return rows;
}

// The slots as "h:m" texts, "-" for Null.
std::vector<std::string> times(const CardRow& r) {
    std::vector<std::string> out;
    for (const Slot& s : r.times) {
        // A slot reads "-" only when both parts are Null. A slot with one part missing shows that
        // part as -1.
        if (!s.hour && !s.minute)
            out.push_back("-");
        else
            out.push_back(std::to_string(s.hour.value_or(-1)) + ":" +
                          std::to_string(s.minute.value_or(-1)));
    }
    return out;
}

}  // namespace

TEST(CardSlots, MovementsFillThePairsByPosition) {
    struct Case {
        const char* what;
        int count;
        std::vector<std::string> expected;
    };
    // With three movements, entry 1, exit 1 and entry 2 get 8, 9 and 10. Exit 2 and pair 3 become
    // 0:0, while pairs 4 and 5 stay Null.
    const std::vector<Case> cases = {
        {"three: exit 2 and pair 3 are 0, pairs 4 and 5 untouched",
         3,
         {"8:0", "9:0", "10:0", "0:0", "0:0", "0:0", "-", "-", "-", "-"}},
        {"ten fill the five pairs",
         10,
         {"8:0", "9:0", "10:0", "11:0", "12:0", "13:0", "14:0", "15:0", "16:0", "17:0"}},
        {"the 11th and 12th leave no trace",
         12,
         {"8:0", "9:0", "10:0", "11:0", "12:0", "13:0", "14:0", "15:0", "16:0", "17:0"}},
    };
    for (const Case& c : cases) {
        std::vector<ClockMovement> ms;
        // The i-th movement is at hour 8 + i, so twelve movements run from 8 to 19 but only 8 to
        // 17 fit the ten slots.
        for (int i = 0; i < c.count; ++i) ms.push_back(mov("2024-03-04", 8 + i, 0));
        const auto rows = lay(ms, CardKind::Employee);
        ASSERT_EQ(rows.size(), 1u) << c.what;
        EXPECT_EQ(times(rows[0]), c.expected) << c.what;
    }
}

TEST(CardSlots, ValuesAreCopiedAsTheyStand) {
    ClockMovement nullMinute = mov("2024-03-04", 22, 0);
    nullMinute.minute.reset();
    const auto rows =
        lay({mov("2024-03-04", 22, 0), mov("2024-03-04", 24, 0), nullMinute}, CardKind::Employee);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].exit(1), (Slot{24, 0}));
    EXPECT_EQ(rows[0].entry(2), (Slot{22, std::nullopt}));
}

TEST(CardSlots, EmployeeCardGroupsByDayAndOrderAndCarriesTheDepartment) {
    // Day 1: order 345 (RepOrd empty: nothing before it), then order 400 (AS).
    // Day 2: order 345 with an empty RepOrd takes AS from the group before,
    // even though a later movement of the group says MO.
    const auto rows =
        lay({mov("2024-03-04", 8, 0, 345, QString()), mov("2024-03-04", 12, 0, 345, QString()),
             mov("2024-03-04", 13, 0, 400, QStringLiteral("AS")),
             mov("2024-03-04", 17, 0, 400, QStringLiteral("AS")),
             mov("2024-03-05", 8, 0, 345, std::nullopt),
             mov("2024-03-05", 12, 0, 345, QStringLiteral("MO"))},
            CardKind::Employee);
    // Three rows result: 4 March order 345, 4 March order 400, and 5 March order 345. An empty
    // QString department counts as none for the first row.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].order, 345);
    EXPECT_FALSE(rows[0].department);
    EXPECT_EQ(rows[1].order, 400);
    EXPECT_EQ(rows[1].department, QStringLiteral("AS"));
    EXPECT_EQ(rows[2].day, day("2024-03-05"));
    EXPECT_EQ(rows[2].department, QStringLiteral("AS"));
    // Index 1 is exit 1, so the later MO movement still fills its slot while the row keeps AS.
    EXPECT_EQ(times(rows[2])[1], "12:0");
}

TEST(CardSlots, MarksCardTakesADayWholeLowerOrderFirst) {
    std::vector<CardRow> dayRows;
    // Creates the blank rows for 4 and 5 March that the marks card fills.
    addDayRows(dayRows, day("2024-03-04"), day("2024-03-05"), 7);
    // The query sorts by order number, then time: order 3 before order 7.
    const auto rows = lay({mov("2024-03-04", 13, 0, 3), mov("2024-03-04", 17, 0, 3),
                           mov("2024-03-04", 8, 0, 7), mov("2024-03-04", 12, 0, 7)},
                          CardKind::Marks, dayRows);
    // No row is added: the four movements fill pairs 1 and 2 of the 4 March row in the order
    // given. The row keeps order 0 and no department, and 5 March stays blank.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(times(rows[0]), (std::vector<std::string>{"13:0", "17:0", "8:0", "12:0", "0:0", "0:0",
                                                        "-", "-", "-", "-"}));
    EXPECT_EQ(rows[0].order, 0);
    EXPECT_FALSE(rows[0].department);
    EXPECT_EQ(times(rows[1])[0], "-");
}

TEST(CardSlots, OrderCardGroupsByDayAndEmployeeOnTheCardsOrder) {
    ClockMovement noDept = mov("2024-03-04", 8, 0, 345, std::nullopt, 9);
    const auto rows = lay({mov("2024-03-04", 8, 0, 345, QStringLiteral("AS"), 5),
                           mov("2024-03-04", 12, 0, 345, QStringLiteral("AS"), 5), noDept,
                           mov("2024-03-04", 12, 0, 345, QStringLiteral("XX"), 9)},
                          CardKind::Order);
    // Employee 5's two movements make one row and employee 9's make another. Employee 9's first
    // movement has no department, so the row takes AS from employee 5 rather than the later XX.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].employee, 5);
    EXPECT_EQ(rows[1].employee, 9);
    EXPECT_EQ(rows[1].order, 345);
    EXPECT_EQ(rows[1].department, QStringLiteral("AS"));  // carried from the group before
}

TEST(CardSlots, AnEmptyOrderKeyCountsAsZero) {
    ClockMovement m = mov("2024-03-04", 8, 0);
    m.year.reset();
    m.order.reset();
    // A Null year and order become 0 in the row.
    const auto rows = lay({m}, CardKind::Employee);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].year, 0);
    EXPECT_EQ(rows[0].order, 0);
}

TEST(CardSlots, DayRowsFillOnlyDaysWithoutRows) {
    std::vector<CardRow> rows =
        lay({mov("2024-03-03", 8, 0), mov("2024-03-03", 9, 0, 400)}, CardKind::Employee);
    addDayRows(rows, day("2024-03-01"), day("2024-03-07"), 7);
    ASSERT_EQ(rows.size(), 8u);  // two mark rows and six day rows
    std::vector<int> dayRowDays;
    for (size_t i = 2; i < rows.size(); ++i) dayRowDays.push_back(rows[i].day.day());
    EXPECT_EQ(dayRowDays, (std::vector<int>{1, 2, 4, 5, 6, 7}));
    // Day rows have order 0 and all slots Null.
    EXPECT_EQ(rows[2].order, 0);
    EXPECT_EQ(times(rows[2])[0], "-");
}
