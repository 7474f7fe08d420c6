/*
 * Tests checkHourCardSelection, which validates the employee, year and month texts of the
 * hour-card dialog, and EmployeeList, which steps through employee numbers. The first test expects
 * each refusal message in the order the checks run. The second walks the list forwards, backwards
 * and by seek, and checks that it stops at both ends.
 */
#include "hourcards/hourcardselection.h"

#include <gtest/gtest.h>

// Each row is refused by the first check it fails: an empty or zero employee before any year, a
// missing year before the month, then a bad year before a bad month. The accepted case shows that
// "1/" is read by its leading number as month 1, while "/" alone is refused.
TEST(HourCardSelection, ChecksInTheOrderOfTheOkButton) {
    const struct {
        const char *employee, *year, *month, *message;
    } refused[] = {
        {"", "", "", "Inserire il dipendente"}, {"0", "2024", "3", "Inserire il dipendente"},
        {"12", "", "", "Inserire l'anno"},      {"12", "2024", "", "Inserire il mese"},
        {"12", "0", "3", "Anno errato"},        {"12", "/", "3", "Anno errato"},
        {"12", "2024", "0", "Mese errato"},     {"12", "2024", "13", "Mese errato"},
        {"12", "2024", "/", "Mese errato"},
    };
    for (const auto& c : refused) {
        const auto s = hourcards::checkHourCardSelection(c.employee, c.year, c.month);
        EXPECT_FALSE(s.ok) << c.employee << "/" << c.year << "/" << c.month;
        EXPECT_EQ(s.message, QString::fromUtf8(c.message));
    }
    const auto s = hourcards::checkHourCardSelection("12", "2024", "1/");
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.employee, 12);
    EXPECT_EQ(s.year, 2024);
    EXPECT_EQ(s.month, 1);
}

TEST(EmployeeList, StepsAndStopsAtBothEnds) {
    hourcards::EmployeeList list;
    list.assign({3, 5, 9});
    EXPECT_FALSE(list.previous());  // before the first
    EXPECT_TRUE(list.beforeFirst());
    EXPECT_EQ(list.next(), 3);  // from before the first, next brings the first
    EXPECT_EQ(list.next(), 5);
    EXPECT_EQ(list.next(), 9);
    EXPECT_FALSE(list.next());
    EXPECT_TRUE(list.pastLast());
    EXPECT_FALSE(list.next());
    EXPECT_EQ(list.previous(), 9);

    // seek lands on the given number when it is present. Otherwise it lands on the first greater
    // one, and exact tells which happened. Past every number it returns nothing and leaves the
    // list past the last, from where previous brings back 9.
    bool exact = false;
    EXPECT_EQ(list.seek(5, &exact), 5);
    EXPECT_TRUE(exact);
    EXPECT_EQ(list.next(), 9);
    EXPECT_EQ(list.seek(6, &exact), 9);  // the first one with a greater number
    EXPECT_FALSE(exact);
    EXPECT_EQ(list.previous(), 5);
    EXPECT_FALSE(list.seek(10, &exact));
    EXPECT_TRUE(list.pastLast());
    EXPECT_EQ(list.previous(), 9);
}
