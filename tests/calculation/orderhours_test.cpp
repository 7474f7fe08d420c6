#include "calculation/orderhours.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>

#include "calculation/runlog.h"
#include "companyfixture.h"

using namespace calculation;
using calctest::Mov;

namespace {

const QString kDay = QStringLiteral("2024-01-10");

class OrderHoursTest : public calctest::CompanyFixture {
protected:
    RebuildCounts runDays(const QString& from, const QString& to) {
        return RicalcoloOreLavoro(
            db(),
            Scope::days(QDate::fromString(from, Qt::ISODate), QDate::fromString(to, Qt::ISODate)),
            [this](const OpenGroup& g) {
                opened.push_back(g);
                movesOfOpened.emplace_back(g.movements.begin(), g.movements.end());
            });
    }
    RebuildCounts runDay() { return runDays(kDay, kDay); }

    std::vector<OpenGroup> opened;
    std::vector<std::vector<GroupMovement>> movesOfOpened;
};

struct Clock {
    int hour, minute, reason = 0;
};

}  // namespace

TEST_F(OrderHoursTest, MovementsOfOneGroupBecomeHoursOrTheMarker) {
    struct Case {
        const char* what;
        std::vector<Clock> clocks;  // in the order they are recorded
        QString ora1, min1;
    };
    const std::vector<Case> cases = {
        {"two pairs", {{8, 0}, {12, 0}, {13, 0}, {17, 0}}, "8", "0"},
        {"21 minutes", {{8, 0}, {8, 21}}, "0", "35"},
        {"one movement", {{8, 0}}, "N ", ""},
        {"three movements", {{8, 0}, {12, 0}, {13, 0}}, "N ", ""},
        {"time order, not the reason, makes the pair", {{17, 0, 0}, {8, 0, 2}}, "9", "0"},
        {"exit at the midnight ending the day", {{22, 0}, {24, 0}}, "2", "0"},
        {"same minute", {{8, 0}, {8, 0}}, "0", "0"},
        {"recorded out of order", {{13, 0}, {8, 0}, {17, 0}, {12, 0}}, "8", "0"},
        {"hour beyond the day", {{8, 0}, {25, 30}}, "17", "50"},
    };
    int employee = 0;
    for (const Case& c : cases) {
        ++employee;
        for (const Clock& k : c.clocks) add(Mov{employee, kDay, k.hour, k.minute, k.reason});
    }
    const RebuildCounts counts = runDay();
    employee = 0;
    for (const Case& c : cases) {
        ++employee;
        const auto h = hours(employee, kDay);
        ASSERT_TRUE(h) << c.what;
        EXPECT_EQ(h->first, c.ora1) << c.what;
        EXPECT_EQ(h->second, c.min1) << c.what;
    }
    EXPECT_EQ(counts.hoursWritten, std::int64_t(cases.size()));
    EXPECT_EQ(counts.openGroups, 2);
    EXPECT_EQ(count("SELECT count(*) FROM OreLavoro WHERE Ora2 = '0' AND Min2 = '0' AND Ora3 = '0' "
                    "AND Min3 = '0' AND Ora4 = '0' AND Min4 = '0' AND Ora1 IS NOT NULL AND Min1 IS "
                    "NOT NULL"),
              int(cases.size()));
    // The open groups were reported with their movements in time order.
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].employee, 3);
    EXPECT_EQ(opened[0].day, kDay);
    EXPECT_EQ(opened[0].order, (OrderKey{24, 345, 0}));
    ASSERT_EQ(movesOfOpened[1].size(), 3u);
    EXPECT_EQ(movesOfOpened[1][2].hour, 13);
}

// A movement without an hour, or with an hour or minute that is no clock
// value at all, belongs to no pair: its group is reported as incomplete
// (marker and report) instead of counting it as midnight or overflowing.
TEST_F(OrderHoursTest, AMovementWithoutAValidClockTimeLeavesItsGroupIncomplete) {
    const struct {
        const char* what;
        const char* ora;
        const char* minuti;
    } cases[] = {
        {"no hour", "NULL", "0"},
        {"no minute", "8", "NULL"},
        {"hour 2^63 - 1", "9223372036854775807", "0"},
        {"hour -2^63", "-9223372036854775808", "0"},
        {"minute 2^62", "12", "4611686018427387904"},
        {"hour as text", "'otto'", "0"},
        {"hour 1e30", "1e30", "0"},
        {"hour just past the field", "32768", "0"},
    };
    int employee = 0;
    for (const auto& c : cases) {
        ++employee;
        // A pair of good movements, and the bad one: without it, 8 hours.
        add({Mov{employee, kDay, 8, 0}, Mov{employee, kDay, 16, 0}, Mov{employee, kDay, 17, 0}});
        db().execScript(
            QStringLiteral("UPDATE Movimenti SET Ora = %1, Minuti = %2 WHERE Dipendente "
                           "= %3 AND Ora = 17")
                .arg(c.ora, c.minuti)
                .arg(employee));
    }
    // The field's own limits are still clock values.
    add({Mov{100, kDay, 0, 0}, Mov{100, kDay, 0, 32767}});
    const RebuildCounts counts = runDay();
    EXPECT_EQ(counts.openGroups, std::int64_t(std::size(cases)));
    ASSERT_EQ(opened.size(), std::size(cases));
    employee = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ++employee;
        EXPECT_EQ(hours(employee, kDay)->first, "N ");
        EXPECT_EQ(opened[size_t(employee - 1)].employee, employee);
        const auto& moves = movesOfOpened[size_t(employee - 1)];
        ASSERT_EQ(moves.size(), 3u);
        EXPECT_EQ(std::count_if(moves.begin(), moves.end(),
                                [](const GroupMovement& m) { return !m.valid; }),
                  1);
    }
    EXPECT_EQ(hours(100, kDay), std::make_pair(QString("546"), QString("11")));
    // The run log shows the movement without a clock time as such.
    OpenGroup first = opened[0];
    first.movements = movesOfOpened[0];
    EXPECT_EQ(groupLine(first), "1 345 10/01/2024  ?, ?  8, 0  16, 0");
    // A negative clock value takes the place of its blank.
    const GroupMovement negative[] = {{-3, 15, 0}, {7, -32768, 2}};
    first.movements = negative;
    EXPECT_EQ(groupLine(first), "1 345 10/01/2024 -3, 15  7,-32768");
}

TEST_F(OrderHoursTest, SameMinuteTakesTheLowerReasonFirst) {
    add({Mov{1, kDay, 8, 0, 2}, Mov{1, kDay, 8, 0, 0}, Mov{1, kDay, 12, 0, 2}});
    runDay();
    ASSERT_EQ(movesOfOpened.size(), 1u);
    ASSERT_EQ(movesOfOpened[0].size(), 3u);
    EXPECT_EQ(movesOfOpened[0][0].reason, 0);
    EXPECT_EQ(movesOfOpened[0][1].reason, 2);
}

TEST_F(OrderHoursTest, EachOrderKeyAndDayIsAGroupOfItsOwn) {
    // Same employee, order number and day: reopening counters and years part them.
    add({Mov{7, kDay, 8, 0, 0, 24, 345, 0}, Mov{7, kDay, 10, 0, 2, 24, 345, 0},
         Mov{7, kDay, 10, 0, 0, 24, 345, 1}, Mov{7, kDay, 11, 30, 2, 24, 345, 1},
         Mov{7, kDay, 13, 0, 0, 23, 345, 0}, Mov{7, kDay, 14, 0, 2, 23, 345, 0}});
    // Work across midnight recorded as entry and exit on two days: each day open.
    add({Mov{8, "2024-01-10", 22, 0}, Mov{8, "2024-01-11", 6, 0}});
    // Recorded with the exit at 24:00 and a new entry at 0:00: two closed pairs.
    add({Mov{9, "2024-01-10", 22, 0}, Mov{9, "2024-01-10", 24, 0}, Mov{9, "2024-01-11", 0, 0},
         Mov{9, "2024-01-11", 6, 0}});
    runDays("2024-01-10", "2024-01-11");
    EXPECT_EQ(hours(7, kDay, 345, 24, 0), std::make_pair(QString("2"), QString("0")));
    EXPECT_EQ(hours(7, kDay, 345, 24, 1), std::make_pair(QString("1"), QString("50")));
    EXPECT_EQ(hours(7, kDay, 345, 23, 0), std::make_pair(QString("1"), QString("0")));
    EXPECT_EQ(hours(8, "2024-01-10")->first, "N ");
    EXPECT_EQ(hours(8, "2024-01-11")->first, "N ");
    EXPECT_EQ(hours(9, "2024-01-10"), std::make_pair(QString("2"), QString("0")));
    EXPECT_EQ(hours(9, "2024-01-11"), std::make_pair(QString("6"), QString("0")));
}

TEST_F(OrderHoursTest, NoFixedLimitOnTheMovementsOfAGroup) {
    // 60 movements: 30 pairs of 10 minutes = 300 minutes.
    for (int i = 0; i < 30; ++i) {
        add(Mov{4, kDay, 6 + i / 3, (i % 3) * 20, 0});
        add(Mov{4, kDay, 6 + i / 3, (i % 3) * 20 + 10, 2});
    }
    const RebuildCounts counts = runDay();
    EXPECT_EQ(counts.movementsRead, 60);
    EXPECT_EQ(hours(4, kDay), std::make_pair(QString("5"), QString("0")));
}

TEST_F(OrderHoursTest, TheOrderJournalNeverBecomesHours) {
    add({Mov{0, kDay, 8, 0, 97}, Mov{0, kDay, 9, 0, 99}, Mov{0, kDay, 10, 0, 0},
         Mov{0, kDay, 11, 0, 2}});
    add({Mov{5, kDay, 8, 0}, Mov{5, kDay, 9, 0}});
    const RebuildCounts counts = runDay();
    EXPECT_EQ(counts.movementsRead, 2);
    EXPECT_EQ(count("SELECT count(*) FROM OreLavoro WHERE Dipend = 0"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM OreLavoro"), 1);
}

TEST_F(OrderHoursTest, RowsOutsideTheRangeAreUntouched) {
    // Old rows: before, inside and after the range.
    addHours(5, "2024-01-09", 345, "3", "0");
    addHours(5, "2024-01-10", 345, "7", "0");
    addHours(6, "2024-01-11", 999, "A", "");  // a hand code inside the range, no movements
    addHours(5, "2024-01-13", 345, "4", "0");
    // Movements changed on every one of those days.
    for (const char* day : {"2024-01-09", "2024-01-10", "2024-01-11", "2024-01-13"})
        add({Mov{5, day, 8, 0}, Mov{5, day, 9, 0}});
    const RebuildCounts counts = runDays("2024-01-10", "2024-01-12");
    EXPECT_EQ(counts.hoursDeleted, 2);
    EXPECT_EQ(hours(5, "2024-01-09"), std::make_pair(QString("3"), QString("0")));
    EXPECT_EQ(hours(5, "2024-01-10"), std::make_pair(QString("1"), QString("0")));
    EXPECT_EQ(hours(5, "2024-01-11"), std::make_pair(QString("1"), QString("0")));
    EXPECT_FALSE(hours(6, "2024-01-11", 999));
    EXPECT_EQ(hours(5, "2024-01-13"), std::make_pair(QString("4"), QString("0")));
}

TEST_F(OrderHoursTest, ARangeWithoutMovementsOnlyDeletes) {
    addHours(5, kDay, 345, "7", "0");
    const RebuildCounts counts = runDay();
    EXPECT_EQ(counts.hoursDeleted, 1);
    EXPECT_EQ(counts.hoursWritten, 0);
    EXPECT_EQ(count("SELECT count(*) FROM OreLavoro"), 0);
}

TEST_F(OrderHoursTest, AMovementWithoutACounterBelongsToCounterZero) {
    // Movements written without a reopening counter (an older program, a
    // terminal) among movements of counter 0, all in time order: 8-9 and
    // 12-13 are the pairs. The file stores them as counter 0.
    const auto withoutCounter = [&](int progr, int hour) {
        db().exec(
            "INSERT INTO Movimenti (Progr, Dipendente, Data, Causale, Anno, Ordine, Ora, "
            "Minuti) VALUES (?, 5, ?, 0, 24, 345, ?, 0)",
            {progr, kDay, hour});
    };
    withoutCounter(100, 8);
    add({Mov{5, kDay, 9, 0}, Mov{5, kDay, 12, 0}});
    withoutCounter(101, 13);
    const RebuildCounts counts = runDay();
    EXPECT_EQ(counts.movementsRead, 4);
    EXPECT_EQ(counts.unplaced, 0);
    EXPECT_EQ(hours(5, kDay), std::make_pair(QString("2"), QString("0")));
    EXPECT_EQ(count("SELECT count(*) FROM OreLavoro"), 1);
    // The narrower rebuilds find them under counter 0 too.
    RicalcoloOreLavoro(db(), Scope::employeeOrder(5, {24, 345, 0}));
    EXPECT_EQ(hours(5, kDay), std::make_pair(QString("2"), QString("0")));
    EXPECT_EQ(count("SELECT count(*) FROM Movimenti WHERE Progressivo IS NULL"), 0);
}

// A file not yet upgraded (no triggers storing the empty counter as 0) may
// hold empty counters: every read still takes them as counter 0.
TEST_F(OrderHoursTest, AnOlderFileWithEmptyCountersIsReadAsCounterZero) {
    db().execScript(
        "DROP TRIGGER Movimenti_NullCounterInserted; DROP TRIGGER Movimenti_NullCounterUpdated");
    add({Mov{5, kDay, 8, 0}, Mov{5, kDay, 12, 0}, Mov{5, "2024-03-01", 8, 0},
         Mov{5, "2024-03-01", 12, 0}});
    db().exec(
        "INSERT INTO Movimenti (Progr, Dipendente, Data, Causale, Anno, Ordine, Ora, Minuti) "
        "VALUES (100, 5, ?, 0, 24, 345, 9, 0), (101, 5, ?, 0, 24, 345, 13, 0)",
        {kDay, kDay});
    ASSERT_EQ(count("SELECT count(*) FROM Movimenti WHERE Progressivo IS NULL"), 2);
    for (const auto& [from, to] : {std::pair{kDay, kDay}, {"2024-01-01", "2024-12-31"}}) {
        SCOPED_TRACE((from + " " + to).toStdString());
        const RebuildCounts counts = runDays(from, to);
        EXPECT_EQ(counts.openGroups, 0);
        EXPECT_EQ(hours(5, kDay), std::make_pair(QString("2"), QString("0")));
        EXPECT_EQ(count("SELECT count(*) FROM OreLavoro WHERE Data = ?", {kDay}), 1);
    }
}

// The calculation over a range holding most movements reads them in order
// through the index that holds every column it reads (no sort, no table row
// fetched); a narrow range is read through the day's index. Both give the
// same hours.
TEST_F(OrderHoursTest, AWideRangeIsReadInOrderThroughItsIndexANarrowOneByDay) {
    // A hundred days of movements; two orders of one employee on each day.
    for (int d = 0; d < 100; ++d) {
        const QString day = QDate(2024, 1, 1).addDays(d).toString(Qt::ISODate);
        add({Mov{d % 7 + 1, day, 8, 0}, Mov{d % 7 + 1, day, 9, d % 60, 2, 24, 346},
             Mov{d % 7 + 1, day, 12, 0, 2}, Mov{d % 7 + 1, day, 13, 0, 0, 24, 346}});
    }
    std::vector<std::string> reads;
    const auto trace = [](unsigned, void* context, void* statement, void*) {
        char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
        if (sql && std::strstr(sql, "FROM Movimenti") &&
            std::strstr(sql, "ORDER BY Dipendente, Anno"))
            static_cast<std::vector<std::string>*>(context)->push_back(sql);
        sqlite3_free(sql);
        return 0;
    };
    sqlite3_trace_v2(db().handle(), SQLITE_TRACE_STMT, trace, &reads);
    const auto planOf = [&](const std::string& sql) {
        data::Statement plan = db().prepare(
            QStringLiteral("EXPLAIN QUERY PLAN ") + QString::fromStdString(sql), false);
        QStringList steps;
        while (plan.step()) steps << plan.columnText(3);
        return steps.join(QStringLiteral(" | "));
    };
    const auto day = [&](const QString& d) {
        QStringList rows;
        data::Statement st = db().prepare(
            "SELECT Dipend, Ordine, Ora1, Min1 FROM OreLavoro WHERE Data = ? ORDER BY 1, 2");
        st.bind(1, d);
        while (st.step())
            rows << st.columnText(0) + "/" + st.columnText(1) + "/" + st.columnText(2) + "/" +
                        st.columnText(3);
        return rows.join(' ');
    };

    struct Case {
        const char* what;
        const char* from;
        const char* to;
        const char* plan;
    };
    const Case cases[] = {
        {"every day", "2024-01-01", "2024-12-31",
         "SCAN Movimenti USING COVERING INDEX Movimenti_Calcolo"},
        {"most days", "2024-02-01", "2024-04-09",
         "SCAN Movimenti USING COVERING INDEX Movimenti_Calcolo"},
        {"one day of a hundred", "2024-02-15", "2024-02-15",
         "SEARCH Movimenti USING INDEX Movimenti_Data (Data>? AND Data<?) | USE TEMP B-TREE FOR "
         "ORDER BY"},
    };
    QString wholeDay;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reads.clear();
        runDays(c.from, c.to);
        ASSERT_EQ(reads.size(), 1u);
        EXPECT_EQ(planOf(reads.front()), c.plan);
        const QString hoursOfDay = day("2024-02-15");
        EXPECT_EQ(hoursOfDay.count(' '), 1) << "two orders on the day";
        if (wholeDay.isEmpty()) wholeDay = hoursOfDay;
        EXPECT_EQ(hoursOfDay, wholeDay);
    }
    sqlite3_trace_v2(db().handle(), 0, nullptr, nullptr);
}

TEST_F(OrderHoursTest, MovementsWithoutAYearOrderOrDayAreReportedNotGrouped) {
    add({Mov{5, kDay, 8, 0}, Mov{5, kDay, 12, 0}});
    const auto movement = [&](int progr, int employee, const QVariant& day, const QVariant& year,
                              const QVariant& order) {
        db().exec(
            "INSERT INTO Movimenti (Progr, Dipendente, Data, Causale, Anno, Ordine, "
            "Progressivo, Ora, Minuti) VALUES (?, ?, ?, 0, ?, ?, 0, 10, 0)",
            {progr, employee, day, year, order});
    };
    const QVariant none;
    movement(100, 5, kDay, none, 345);        // no year
    movement(101, 6, kDay, 24, none);         // no order
    movement(102, 6, none, 24, 345);          // no day: whatever the range
    movement(103, 7, "2024-02-01", none, 1);  // outside the range: not this run's
    movement(104, 0, none, none, none);       // not an employee's
    movement(105, 5, kDay, none, 2);          // no year, a lower order: before 100
    movement(106, 5, kDay, 24, none);         // no order, after the employee's without year
    movement(107, 5, kDay, none, none);       // neither: first of all
    // In the read's order, by employee, year, order; those without a day last.
    struct Reported {
        std::int64_t progr, employee;
        bool noYear, noOrder, noDay;
    };
    const Reported ofTheDay[] = {
        {107, 5, true, true, false},  {105, 5, true, false, false}, {100, 5, true, false, false},
        {106, 5, false, true, false}, {101, 6, false, true, false}, {102, 6, false, false, true},
    };
    std::vector<Reported> ofEveryDay(std::begin(ofTheDay), std::end(ofTheDay));
    ofEveryDay.insert(ofEveryDay.end() - 1, {103, 7, true, false, false});
    struct Case {
        const char* what;
        Scope scope;
        std::vector<Reported> expected;
    };
    const Case cases[] = {
        {"one day, read by day",
         Scope::days(QDate(2024, 1, 10), QDate(2024, 1, 10)),
         {std::begin(ofTheDay), std::end(ofTheDay)}},
        {"every day, read whole", Scope::days(QDate(2024, 1, 1), QDate(2024, 12, 31)), ofEveryDay},
    };
    std::vector<UnplacedMovement> reported;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reported.clear();
        const RebuildCounts counts = RicalcoloOreLavoro(
            db(), c.scope, {}, [&](const UnplacedMovement& m) { reported.push_back(m); });
        EXPECT_EQ(counts.unplaced, std::int64_t(c.expected.size()));
        EXPECT_EQ(counts.movementsRead, 2);
        EXPECT_EQ(hours(5, kDay), std::make_pair(QString("4"), QString("0")));
        ASSERT_EQ(reported.size(), c.expected.size());
        for (size_t i = 0; i < reported.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(reported[i].progr, c.expected[i].progr);
            EXPECT_EQ(reported[i].employee, c.expected[i].employee);
            EXPECT_EQ(reported[i].noYear, c.expected[i].noYear);
            EXPECT_EQ(reported[i].noOrder, c.expected[i].noOrder);
            EXPECT_EQ(reported[i].noDay, c.expected[i].noDay);
        }
    }
    EXPECT_EQ(unplacedLine(reported[2]),
              QStringLiteral("Movimento 100 del dipendente 5 non elaborato: senza anno"));
    // One employee's order: its movement without a day.
    EXPECT_EQ(RicalcoloOreLavoro(db(), Scope::employeeOrder(6, {24, 345, 0})).unplaced, 1);
    EXPECT_EQ(RicalcoloOreLavoro(db(), Scope::employeeOrder(5, {24, 345, 0})).unplaced, 0);
}

TEST_F(OrderHoursTest, OneEmployeeOnOneDay) {
    addHours(5, kDay, 111, "9", "0");          // another order of the same day: deleted too
    addHours(6, kDay, 345, "9", "0");          // another employee: kept
    addHours(5, "2024-01-11", 345, "9", "0");  // another day: kept
    add({Mov{5, kDay, 8, 0}, Mov{5, kDay, 10, 0}, Mov{5, kDay, 11, 0, 0, 24, 222},
         Mov{6, kDay, 8, 0}, Mov{5, "2024-01-11", 8, 0}});
    const RebuildCounts counts =
        RicalcoloOreLavoro(db(), Scope::employeeDay(5, QDate(2024, 1, 10)));
    EXPECT_EQ(counts.hoursDeleted, 1);
    EXPECT_EQ(counts.hoursWritten, 2);
    EXPECT_FALSE(hours(5, kDay, 111));
    EXPECT_EQ(hours(5, kDay), std::make_pair(QString("2"), QString("0")));
    EXPECT_EQ(hours(5, kDay, 222)->first, "N ");
    EXPECT_EQ(hours(6, kDay), std::make_pair(QString("9"), QString("0")));
    EXPECT_EQ(hours(5, "2024-01-11"), std::make_pair(QString("9"), QString("0")));
}

TEST_F(OrderHoursTest, OneEmployeeOnOneOrder) {
    addHours(5, "2023-12-01", 345, "9", "0");  // a day without movements left: deleted
    addHours(5, kDay, 345, "9", "0");
    addHours(5, kDay, 346, "9", "0");  // another order: kept
    addHours(6, kDay, 345, "9", "0");  // another employee: kept
    add({Mov{5, kDay, 8, 0}, Mov{5, kDay, 9, 30}, Mov{5, "2024-02-01", 8, 0},
         Mov{5, "2024-02-01", 8, 45}, Mov{5, kDay, 8, 0, 0, 24, 345, 1}});
    const RebuildCounts counts = RicalcoloOreLavoro(db(), Scope::employeeOrder(5, {24, 345, 0}));
    EXPECT_EQ(counts.hoursDeleted, 2);
    EXPECT_EQ(counts.hoursWritten, 2);
    EXPECT_FALSE(hours(5, "2023-12-01"));
    EXPECT_EQ(hours(5, kDay), std::make_pair(QString("1"), QString("50")));
    EXPECT_EQ(hours(5, "2024-02-01"), std::make_pair(QString("0"), QString("75")));
    EXPECT_FALSE(hours(5, kDay, 345, 24, 1));
    EXPECT_EQ(count("SELECT count(*) FROM OreLavoro WHERE Ora1 = '9'"), 2);
}

TEST_F(OrderHoursTest, AFailurePartWayKeepsThePreviousRows) {
    addHours(5, kDay, 345, "7", "0");
    addHours(6, kDay, 345, "3", "0");
    add({Mov{5, kDay, 8, 0}, Mov{5, kDay, 9, 0}, Mov{6, kDay, 8, 0}, Mov{6, kDay, 9, 0}});
    // The second group's row cannot be written.
    db().execScript(
        "CREATE TRIGGER Guasto BEFORE INSERT ON OreLavoro WHEN NEW.Dipend = 6 "
        "BEGIN SELECT RAISE(ABORT, 'guasto'); END;");
    EXPECT_THROW(runDay(), data::DbError);
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(hours(5, kDay), std::make_pair(QString("7"), QString("0")));
    EXPECT_EQ(hours(6, kDay), std::make_pair(QString("3"), QString("0")));
}
