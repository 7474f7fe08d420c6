/*
 * Tests saveHoursEntry, which takes the periods typed for one employee on a picked order, writes
 * an entry and an exit movement for each complete period and rebuilds that employee's hours rows
 * for the order. The fixture adds employee 7, entry() builds the typed entry for order 24/345/0,
 * and the two readers turn OreLavoro and Movimenti into strings to compare. A refused entry writes
 * nothing and names the box and row to focus.
 */
#include "orderstatus/hoursentry.h"

#include <gtest/gtest.h>

#include "calculation/companyfixture.h"
#include "calculation/orderhours.h"

using namespace orderstatus;
using calctest::Mov;

namespace {

class HoursEntryTest : public calctest::CompanyFixture {
protected:
    // Employee 7 must exist, as saveHoursEntry refuses an unknown employee.
    void SetUp() override {
        db().exec(
            QStringLiteral("INSERT INTO Dipendenti (NumOrdine, Cognome) VALUES (7, 'Rossi')"));
    }

    // The picked order 24/345/0 and employee 7.
    static HoursEntry entry(std::initializer_list<HoursPeriod> periods) {
        HoursEntry e;
        e.employee = QStringLiteral("7");
        e.year = QStringLiteral("24");
        e.number = QStringLiteral("345");
        e.progressive = QStringLiteral("0");
        int i = 0;
        // The periods fill the slots from 0 in order; the other slots keep their default values.
        for (const HoursPeriod& p : periods) e.periods[size_t(i++)] = p;
        return e;
    }

    // Every hours row as "employee day order hours.hundredths".
    std::vector<std::string> hoursRows() {
        std::vector<std::string> out;
        data::Statement st = db().prepare(
            QStringLiteral("SELECT Dipend || ' ' || Data || ' ' || Ordine || ' ' || Ora1 || '.' || "
                           "Min1 FROM OreLavoro ORDER BY Dipend, Data, Ordine"));
        while (st.step()) out.push_back(st.columnText(0).toStdString());
        return out;
    }
    std::vector<std::string> movements() {
        std::vector<std::string> out;
        // ifnull shows a department left NULL as empty brackets, as for a movement inserted
        // without RepOrd and RepDip.
        data::Statement st = db().prepare(QStringLiteral(
            "SELECT Progr || ' ' || Dipendente || ' ' || Data || ' ' || Ora || ':' || Minuti || ' "
            "' || Causale || ' ' || Anno || '/' || Ordine || '/' || Progressivo || ' [' || "
            "ifnull(RepOrd, '') "
            "|| '][' || ifnull(RepDip, '') || ']' FROM Movimenti ORDER BY Progr"));
        while (st.step()) out.push_back(st.columnText(0).toStdString());
        return out;
    }
};

TEST_F(HoursEntryTest, WorkAcrossMidnightGivesTheCalculationsRows) {
    // Movement 500 belongs to another employee; the new movements follow it from 501.
    db().exec(
        QStringLiteral("INSERT INTO Movimenti (Progr, Dipendente, Data, Causale, Anno, "
                       "Ordine, Progressivo, Ora, Minuti) VALUES (500, 3, '2024-01-01', 0, "
                       "24, 1, 0, 8, 0)"));
    // 22:00 to 06:00 as the frame splits it, with an incomplete row between.
    const HoursEntryResult r = saveHoursEntry(db(), entry({{"08/01/2024", "22", "0", "24", "0"},
                                                           {"09/01/2024", "7", "0", "", "30"},
                                                           {"09/01/2024", "0", "1", "6", "0"}}));
    // The middle row has no exit hour and writes nothing, so two complete periods give four
    // movements: entries with Causale 0, exits with Causale 2, each department a single space.
    ASSERT_TRUE(r.done) << r.message.toStdString();
    EXPECT_EQ(r.movementsWritten, 4);
    EXPECT_EQ(movements(), (std::vector<std::string>{
                               "500 3 2024-01-01 8:0 0 24/1/0 [][]",
                               "501 7 2024-01-08 22:0 0 24/345/0 [ ][ ]",
                               "502 7 2024-01-08 24:0 2 24/345/0 [ ][ ]",
                               "503 7 2024-01-09 0:1 0 24/345/0 [ ][ ]",
                               "504 7 2024-01-09 6:0 2 24/345/0 [ ][ ]",
                           }));
    // 22:00 to 24:00 is 2.0 hours and 0:01 to 6:00 is 5 h 59 min, 5.98; RicalcoloOreLavoro over
    // the same days must leave the same rows.
    const std::vector<std::string> expected{"7 2024-01-08 345 2.0", "7 2024-01-09 345 5.98"};
    EXPECT_EQ(hoursRows(), expected);
    calculation::RicalcoloOreLavoro(db(),
                                    calculation::Scope::days(QDate(2024, 1, 8), QDate(2024, 1, 9)));
    EXPECT_EQ(hoursRows(), expected);
}

TEST_F(HoursEntryTest, EveryDayOfTheEmployeeOnTheOrderIsRebuilt) {
    // An open clock entry on Wednesday, an old typed row on Thursday that no
    // movement supports any more, and another employee's hours.
    add({Mov{7, "2024-01-10", 8, 0}, Mov{7, "2024-01-05", 8, 0}, Mov{7, "2024-01-05", 9, 3}});
    addHours(7, QStringLiteral("2024-01-11"), 345, QStringLiteral("3"), QStringLiteral("0"));
    addHours(8, QStringLiteral("2024-01-10"), 345, QStringLiteral("1"), QStringLiteral("0"));
    const HoursEntryResult r = saveHoursEntry(db(), entry({{"10/01/2024", "13", "0", "14", "0"}}));
    ASSERT_TRUE(r.done);
    EXPECT_EQ(hoursRows(), (std::vector<std::string>{"7 2024-01-05 345 1.5", "7 2024-01-10 345 N .",
                                                     "8 2024-01-10 345 1.0"}));
    // Only employee 7's Jan 5 and Jan 10 rows are written; the Thursday row is gone and employee
    // 8's row is untouched.
    EXPECT_EQ(r.hoursWritten, 2);
}

TEST_F(HoursEntryTest, AWrongValueIsRefusedBeforeAnyWrite) {
    addHours(7, QStringLiteral("2024-01-11"), 345, QStringLiteral("3"), QStringLiteral("0"));
    using Box = HoursEntryBox::Kind;
    struct Case {
        QString employee;
        HoursPeriod second;  // the first period is always sound
        const char* message;
        Box box;
    };
    const HoursPeriod sound{"08/01/2024", "13", "0", "14", "0"};
    // Each case spoils one box, and the result gives the message and the box, with row 1 when the
    // box is in the second period.
    const Case cases[] = {
        {QString(), sound, "Inserire dipendente", Box::Employee},
        {QStringLiteral("9"), sound, "Dipendente non esistente", Box::Employee},
        {QStringLiteral("7"), {"32/01/2024", "8", "0", "9", "0"}, "Data non Valida", Box::Date},
        {QStringLiteral("7"),
         {"09/01/2024", "25", "0", "9", "0"},
         "Controllare la validita' dei dati inseriti",
         Box::FromHour},
        {QStringLiteral("7"),
         {"09/01/2024", "8", "60", "9", "0"},
         "Controllare la validita' dei dati inseriti",
         Box::FromMinute},
        {QStringLiteral("7"),
         {"09/01/2024", "8", "0", "24", "30"},
         "Controllare la validita' dei dati inseriti",
         Box::ToMinute},
    };
    for (const Case& c : cases) {
        HoursEntry e = entry({sound, c.second});
        e.employee = c.employee;
        const HoursEntryResult r = saveHoursEntry(db(), e);
        EXPECT_FALSE(r.done) << c.message;
        EXPECT_EQ(r.message.toStdString(), c.message);
        EXPECT_EQ(r.focus.kind, c.box) << c.message;
        if (c.box != Box::Employee) {
            EXPECT_EQ(r.focus.row, 1) << c.message;
        }
    }
    // No case wrote a movement, and the Jan 11 hours row is as it was.
    EXPECT_TRUE(movements().empty());
    EXPECT_EQ(hoursRows(), std::vector<std::string>{"7 2024-01-11 345 3.0"});
}

}  // namespace
