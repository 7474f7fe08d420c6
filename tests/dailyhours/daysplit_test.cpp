/*
 * Tests the computations behind the daily-hours split: the shortfall count, the rounding of
 * overtime remainders, the split above the contract in hundredths or minutes, and
 * RipartizioneOre's three bands for worked and rest days. It also covers the settings resolved
 * from an employee and a schedule, the year and month checks and the carried holiday field. No
 * test touches the database. Each case table feeds one function and compares its result case by
 * case.
 */
#include "dailyhours/daysplit.h"

#include <gtest/gtest.h>

#include "dailyhours/dailyhourscomputation.h"
#include "dailyhours/employeesettings.h"

using namespace dailyhours;

namespace {

TEST(ShortfallCount, CountsAnHourAs1440AndAHundredthAsAbout14) {
    struct Case {
        std::int64_t worked;
        std::int64_t count;
    };
    // Each hundredth short of 800 weighs 14.4, and in these cases fractions go up. One short gives
    // 15 and three short gives 44. A hundred short, one hour, gives 1440, and all 800 short gives
    // 8 × 1440 = 11520.
    for (const Case& c : {Case{800, 0}, Case{799, 15}, Case{798, 29}, Case{797, 44}, Case{790, 144},
                          Case{775, 360}, Case{750, 720}, Case{700, 1440}, Case{0, 11520}})
        EXPECT_EQ(shortfallCount(800, c.worked), c.count) << c.worked;
}

TEST(OvertimeRounding, RoundsTheRemainderToTheStepWithoutCarry) {
    struct Case {
        std::int64_t parts;
        OvertimeRounding rounding;
        std::int64_t rounded;
    };
    // Results are multiples of the step and may pass a whole hour, as 50 with step 45 up gives 90.
    // A step of 0 or 1 returns the remainder unchanged, and 0 stays 0.
    for (const Case& c :
         {Case{30, {25, true}, 50}, Case{30, {25, false}, 25}, Case{50, {25, true}, 50},
          Case{30, {1, true}, 30}, Case{30, {0, true}, 30}, Case{0, {25, true}, 0},
          Case{50, {15, true}, 60}, Case{50, {45, true}, 90}, Case{50, {15, false}, 45}})
        EXPECT_EQ(roundOvertimeRemainder(c.parts, c.rounding), c.rounded)
            << c.parts << " step " << c.rounding.step << (c.rounding.up ? " up" : " down");
}

// The total reads as hours × 100 plus the fraction in the writer's unit, so 590 in minutes is 9 h
// 50 min. The excess 50 rounds up to 60 and stays in the minute slot instead of carrying into the
// hours.
TEST(SplitAboveContract, KeepsTheContractDayAndSplitsTheExcessInTheWritersUnit) {
    // 9.30 hours against 8.00, in hundredths: excess 1 and 30 hundredths.
    EXPECT_EQ(splitAboveContract(930, {8, 0}, {}, kHundredths), (ContractSplit{{8, 0}, {1, 30}}));
    // 9 h 50 min against 8 h, in minutes, rounded up to the quarter: 1 h 60 min.
    EXPECT_EQ(splitAboveContract(590, {8, 0}, {15, true}, kMinutes),
              (ContractSplit{{8, 0}, {1, 60}}));
    // A contract of 7 h 30 min is kept as it stands.
    EXPECT_EQ(splitAboveContract(540, {7, 30}, {}, kMinutes), (ContractSplit{{7, 30}, {1, 30}}));
}

// The worked days of the computation: one row per day, in hundredths.
TEST(RipartizioneOre, SplitsTheWorkedDays) {
    // DayHours holds three bands: the hours up to the contract, the excess above it, and band 2,
    // which takes a rest day's hours.
    struct Case {
        const char* what;
        std::int64_t total;
        bool rest;
        EmployeeSettings settings;
        DayHours expected;
    };
    // Starts from default settings and applies one change, so each case states only how it
    // differs.
    auto with = [](auto change) {
        EmployeeSettings s;
        change(s);
        return s;
    };
    const EmployeeSettings plain;
    // Tolerance is counted as in shortfallCount. With 15, 799 (count 15) still yields the full
    // 8.00, while 798 (count 29) keeps its 7.98. A break of 1 takes 100 off the total, and a break
    // above the total yields 0, not a negative value.
    const Case cases[] = {
        {"9.30 on an 8-hour contract", 930, false, plain, {{8, 0}, {1, 30}, {}}},
        {"rounded up to 25",
         930,
         false,
         with([](auto& s) {
             s.rounding = {25, true};
         }),
         {{8, 0}, {1, 50}, {}}},
        {"rounded down to 25",
         930,
         false,
         with([](auto& s) {
             s.rounding = {25, false};
         }),
         {{8, 0}, {1, 25}, {}}},
        {"a step of 1 rounds nothing",
         930,
         false,
         with([](auto& s) {
             s.rounding = {1, true};
         }),
         {{8, 0}, {1, 30}, {}}},
        {"rounding up to a whole hour carries",
         980,
         false,
         with([](auto& s) {
             // The remainder 80 rounds up to 100, which RipartizioneOre carries into the hours.
             // The excess 1.80 becomes 2.00, unlike roundOvertimeRemainder, which keeps 100 in the
             // remainder.
             s.rounding = {25, true};
         }),
         {{8, 0}, {2, 0}, {}}},
        {"the contract day exactly", 800, false, plain, {{8, 0}, {}, {}}},
        {"shortfall within the tolerance",
         799,
         false,
         with([](auto& s) { s.tolerance = 15; }),
         {{8, 0}, {}, {}}},
        {"shortfall beyond the tolerance",
         798,
         false,
         with([](auto& s) { s.tolerance = 15; }),
         {{7, 98}, {}, {}}},
        {"a break of 1 takes an hour",
         850,
         false,
         with([](auto& s) { s.breakHours = 1; }),
         {{7, 50}, {}, {}}},
        {"a break longer than the day",
         50,
         false,
         with([](auto& s) { s.breakHours = 1; }),
         {{0, 0}, {}, {}}},
        {"a rest day goes whole to band 2", 640, true, plain, {{}, {}, {6, 40}}},
        {"a rest day less the break, no rounding",
         930,
         true,
         with([](auto& s) {
             // On a rest day the break is still taken off (930 − 100 = 830), but the rounding step
             // is not applied.
             s.breakHours = 1;
             s.rounding = {25, true};
         }),
         {{}, {}, {8, 30}}},
        {"contract hundredths",
         800,
         false,
         with([](auto& s) {
             // With a 7.50 contract, the day of 800 keeps 7.50 in band 0 and moves the 0.50 left
             // over to the excess band.
             s.contract = {7, 50};
         }),
         {{7, 50}, {0, 50}, {}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RipartizioneOre(c.total, c.rest, c.settings), c.expected) << c.what;
}

TEST(EmployeeSettings, RestDaysComeFromTheEmployeeAndTheSchedule) {
    EmployeeRecord employee;
    employee.Ore = 7;
    employee.weekdaysOff[0] = true;  // Monday
    // The assertions below read these fields in turn as the Saturday and Sunday marks, the break,
    // the rounding step, the rounding direction and the tolerance.
    ScheduleRecord schedule{"S", "N", 1, 25, "S", 15};

    const EmployeeSettings s = resolveEmployeeSettings(employee, schedule);
    EXPECT_EQ(s.contract, (HourPair{7, 0}));           // Minuti without value: 0
    EXPECT_TRUE(s.isRestWeekday(QDate(2024, 3, 4)));   // Monday
    EXPECT_FALSE(s.isRestWeekday(QDate(2024, 3, 5)));  // Tuesday
    EXPECT_FALSE(s.isRestWeekday(QDate(2024, 3, 9)));  // Saturday "S"
    EXPECT_TRUE(s.isRestWeekday(QDate(2024, 3, 10)));  // Sunday "N"
    EXPECT_EQ(s.breakHours, 1);
    EXPECT_EQ(s.rounding, (OvertimeRounding{25, true}));
    EXPECT_EQ(s.tolerance, 15);

    // Saturday and Sunday without value or empty are working days; only
    // exactly "S" is one when the field holds something.
    struct Case {
        QVariant field;
        bool rest;
    };
    for (const Case& c : {Case{QVariant(), false}, Case{"", false}, Case{"S", false},
                          Case{"s", true}, Case{"N", true}}) {
        const EmployeeSettings w =
            resolveEmployeeSettings(employee, ScheduleRecord{c.field, c.field, {}, {}, {}, {}});
        EXPECT_EQ(w.isRestWeekday(QDate(2024, 3, 9)), c.rest) << c.field.toString().toStdString();
        EXPECT_EQ(w.isRestWeekday(QDate(2024, 3, 10)), c.rest);
        EXPECT_EQ(w.rounding, OvertimeRounding{});  // fields without value: no rounding
    }

    // No employee: 8 hours, every weekday a working day; no schedule: the
    // employee's own rest days only.
    EXPECT_EQ(resolveEmployeeSettings(std::nullopt, std::nullopt), EmployeeSettings{});
    const EmployeeSettings noSchedule = resolveEmployeeSettings(employee, std::nullopt);
    EXPECT_TRUE(noSchedule.isRestWeekday(QDate(2024, 3, 4)));
    EXPECT_FALSE(noSchedule.isRestWeekday(QDate(2024, 3, 10)));
}

TEST(MonthRequest, ChecksYearAndMonthInOrder) {
    struct Case {
        const char* year;
        const char* month;
        const char* message;
        int y;
        int m;
    };
    // The year is checked before the month, so with both empty only the year message comes back. A
    // trailing slash, as in "2024/" and "12/", still passes, while "/" alone or 0 is refused. Any
    // year above 0, even 5, is accepted.
    for (const Case& c :
         {Case{"", "", "Inserire l'anno", 0, 0}, Case{"2024", "", "Inserire il mese", 0, 0},
          Case{"0", "3", "Anno errato", 0, 0}, Case{"/", "3", "Anno errato", 0, 0},
          Case{"5", "3", "", 5, 3}, Case{"2024", "0", "Mese errato", 0, 0},
          Case{"2024", "13", "Mese errato", 0, 0}, Case{"2024", "/", "Mese errato", 0, 0},
          Case{"2024/", "12/", "", 2024, 12}}) {
        const MonthRequest r = checkMonthRequest(c.year, c.month);
        EXPECT_EQ(r.message, c.message) << c.year << " " << c.month;
        EXPECT_EQ(r.ok, QString(c.message).isEmpty());
        if (r.ok) {
            EXPECT_EQ(r.year, c.y);
            EXPECT_EQ(r.month, c.m);
        }
    }
}

TEST(CarriedHolidayField, KeepsWholeNumbersAndHandTypedCodes) {
    struct Case {
        QVariant field;
        const char* carried;
    };
    // Numbers, as text or as integers, lose leading zeros. Null, empty or blank becomes "0", and
    // other text such as "F" is kept as typed.
    for (const Case& c : {Case{"8", "8"}, Case{"08", "8"}, Case{8, "8"}, Case{QVariant(), "0"},
                          Case{"", "0"}, Case{" ", "0"}, Case{"F", "F"}})
        EXPECT_EQ(carriedHolidayField(c.field), c.carried) << c.field.toString().toStdString();
}

}  // namespace
