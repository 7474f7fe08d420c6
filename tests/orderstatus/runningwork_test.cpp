/*
 * Tests closeRunningWork, which records an employee's exit from an order on which work is running.
 * It appends a movement at the typed time and rebuilds that employee's hours for the day. exitAt
 * builds the exit for employee 7 on 12 March 2024 on order 24/345/0, taking the hour and minute as
 * typed text. The fixture's hours helper reads back the two hour fields, where a running row holds
 * the marker "N ".
 */
#include "orderstatus/runningwork.h"

#include <gtest/gtest.h>

#include "calculation/companyfixture.h"

using namespace orderstatus;
using calctest::Mov;

namespace {

class RunningWorkTest : public calctest::CompanyFixture {
protected:
    static RunningWorkExit exitAt(QString hour, QString minute, int order = 345) {
        RunningWorkExit e;
        e.employee = 7;
        e.day = QDate(2024, 3, 12);
        e.order = {24, order, 0};
        e.hour = std::move(hour);
        e.minute = std::move(minute);
        return e;
    }
};

TEST_F(RunningWorkTest, TheExitClosesTheDayOfThePickedOrder) {
    struct Case {
        std::vector<std::pair<int, int>> clocked;  // the day's movements on the order
        const char* hour;
        const char* minute;
        const char* ora1;
        const char* min1;
    };
    // The day's entries and the exit are paired in time order, and the second field holds
    // hundredths of an hour. For example, 8:00 to 12:30 is 4.5 hours, written 4 and 50. 8:00 to
    // 8:21 is 21/60 = 0.35, written 0 and 35. 8, 12, 13 and 14 pair as 4 + 1 = 5.
    const Case cases[] = {
        {{{8, 0}}, "12", "30", "4", "50"},
        {{{8, 0}}, "8", "21", "0", "35"},                   // 21 minutes, in whole hundredths
        {{{8, 0}}, "8", "0", "0", "0"},                     // no time, yet no longer open
        {{{8, 0}}, "7", "0", "1", "0"},                     // earlier: paired in time order
        {{{8, 0}, {12, 0}, {14, 0}}, "13", "0", "5", "0"},  // 8-12 and 13-14
        {{{22, 0}}, "24", "0", "2", "0"},                   // to the end of the day
    };
    for (const Case& c : cases) {
        // Both tables are emptied so each case starts from only its own movements and marker.
        db().exec(QStringLiteral("DELETE FROM Movimenti"));
        db().exec(QStringLiteral("DELETE FROM OreLavoro"));
        for (const auto& [h, m] : c.clocked) add(Mov{7, "2024-03-12", h, m});
        addHours(7, QStringLiteral("2024-03-12"), 345, QStringLiteral("N "), QString());
        const RunningWorkResult r = closeRunningWork(db(), exitAt(c.hour, c.minute));
        ASSERT_TRUE(r.done) << c.hour << ":" << c.minute;
        EXPECT_EQ(hours(7, QStringLiteral("2024-03-12")),
                  std::make_pair(QString(c.ora1), QString(c.min1)))
            << c.hour << ":" << c.minute;
        // The exit is stored with reason 2, terminal 0, flag 0 and blank departments, at the typed
        // hour and minute.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Movimenti WHERE Causale = 2 AND "
                                       "Ora = ? AND Minuti = ? AND Dipendente = 7 AND "
                                       "Data = '2024-03-12' AND Terminale = 0 AND Flag = 0 AND "
                                       "RepOrd = ' ' AND RepDip = ' '"),
                        {QString(c.hour).toInt(), QString(c.minute).toInt()}),
                  1);
    }
}

TEST_F(RunningWorkTest, TheWholeDayOfTheEmployeeIsRebuilt) {
    // Only employee 7's 12 March is rebuilt: 8:00 paired with the 10:00 exit gives order 345 two
    // hours, while the 13:00 entry on 346 stays open.
    add({Mov{7, "2024-03-12", 8, 0},               // open on 345
         Mov{7, "2024-03-12", 13, 0, 0, 24, 346},  // open on 346 too
         Mov{7, "2024-03-11", 8, 0},               // another day stays as it is
         Mov{8, "2024-03-12", 8, 0}});             // another employee too
    addHours(7, QStringLiteral("2024-03-12"), 345, QStringLiteral("N "), QString());
    addHours(7, QStringLiteral("2024-03-12"), 346, QStringLiteral("N "), QString());
    addHours(7, QStringLiteral("2024-03-12"), 347, QStringLiteral("3"), QStringLiteral("0"));
    addHours(7, QStringLiteral("2024-03-11"), 345, QStringLiteral("N "), QString());
    addHours(8, QStringLiteral("2024-03-12"), 345, QStringLiteral("N "), QString());

    const RunningWorkResult r = closeRunningWork(db(), exitAt("10", "0"));
    ASSERT_TRUE(r.done);
    // Four movements already existed, so the exit takes Progr 5.
    EXPECT_EQ(r.exitProgr, 5);
    EXPECT_EQ(hours(7, QStringLiteral("2024-03-12")), std::make_pair(QString("2"), QString("0")));
    // The other open order keeps its marker; a row without movements goes.
    EXPECT_EQ(hours(7, QStringLiteral("2024-03-12"), 346),
              std::make_pair(QString("N "), QString()));
    EXPECT_EQ(hours(7, QStringLiteral("2024-03-12"), 347), std::nullopt);
    EXPECT_EQ(hours(7, QStringLiteral("2024-03-11")), std::make_pair(QString("N "), QString()));
    EXPECT_EQ(hours(8, QStringLiteral("2024-03-12")), std::make_pair(QString("N "), QString()));
}

TEST_F(RunningWorkTest, AnEmptyTableGivesTheFirstNumber) {
    addHours(7, QStringLiteral("2024-03-12"), 345, QStringLiteral("N "), QString());
    const RunningWorkResult r = closeRunningWork(db(), exitAt("12", "0"));
    ASSERT_TRUE(r.done);
    // With no earlier movement, the exit is numbered 1.
    EXPECT_EQ(r.exitProgr, 1);
    // The exit alone is still an odd day.
    EXPECT_EQ(hours(7, QStringLiteral("2024-03-12")), std::make_pair(QString("N "), QString()));
}

// The hour must be 0 to 24 and the minute 0 to 59, with 24 allowed only when the minute is 0.
// Empty text, letters and negatives are refused. Each refusal names the box at fault and leaves
// the one movement and the marker as they were.
TEST_F(RunningWorkTest, ATimeThatIsNoClockTimeWritesNothing) {
    add(Mov{7, "2024-03-12", 8, 0});
    addHours(7, QStringLiteral("2024-03-12"), 345, QStringLiteral("N "), QString());
    using Box = RunningWorkResult::Box;
    const std::tuple<const char*, const char*, Box> cases[] = {
        {"", "0", Box::Hour},    {"25", "0", Box::Hour},  {"ab", "0", Box::Hour},
        {"-1", "0", Box::Hour},  {"12", "", Box::Minute}, {"12", "60", Box::Minute},
        {"24", "1", Box::Minute}};
    for (const auto& [hour, minute, box] : cases) {
        const RunningWorkResult r = closeRunningWork(db(), exitAt(hour, minute));
        EXPECT_FALSE(r.done) << hour << ":" << minute;
        EXPECT_EQ(r.message, "Controllare la validita' dei dati inseriti");
        EXPECT_EQ(r.focus, box) << hour << ":" << minute;
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Movimenti")), 1);
    EXPECT_EQ(hours(7, QStringLiteral("2024-03-12")), std::make_pair(QString("N "), QString()));
}

}  // namespace
