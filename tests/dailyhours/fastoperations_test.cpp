/*
 * Tests the fast deletion and fast correction of daily-hours rows. checkFastDeletion validates the
 * four boxes and fills the empty ends, and its result then feeds countFastDeletion and
 * runFastDeletion over the six rows the fixture stores. runFastCorrection writes the typed values
 * onto selected keys. For both writers, a trigger refusing one row must leave the table unchanged.
 */
#include <gtest/gtest.h>

#include "dailyhours/fastcorrection.h"
#include "dailyhours/fastdeletion.h"
#include "dailyhoursfixture.h"

using namespace dailyhours;

namespace {

TEST(FastDeletionCheck, FillsTheWidestEndsAndRefusesReversedRanges) {
    struct Case {
        FastDeletionBoxes typed;
        QString message;
        FastDeletionBoxes shown;  // the boxes afterwards
    };
    const QString numbers = "Intervallo tra numeri errato";
    const QString dates = "Intervallo tra date errato";
    const QString invalid = "Verificare che i dati siano inseriti correttamente";
    // Each pair is filled and then checked, employees before dates, and the first failure stops
    // the rest. "1x" therefore leaves the date boxes empty, while the impossible 31/02/2024 is
    // found only after the last day was filled. A reversed employee range fills nothing, since
    // both its ends are typed.
    const Case cases[] = {
        {{"", "", "", ""}, "", {"0", "99999", "01/01/0100", "31/12/9999"}},
        {{"2", "15", "", ""}, "", {"2", "15", "01/01/0100", "31/12/9999"}},
        {{"7", "", "01/03/2024", "01/03/2024"}, "", {"7", "99999", "01/03/2024", "01/03/2024"}},
        {{"15", "2", "", ""}, numbers, {"15", "2", "", ""}},
        {{"", "", "02/03/2024", "01/03/2024"}, dates, {"0", "99999", "02/03/2024", "01/03/2024"}},
        {{"1x", "", "", ""}, invalid, {"1x", "99999", "", ""}},
        {{"", "", "31/02/2024", ""}, invalid, {"0", "99999", "31/02/2024", "31/12/9999"}},
    };
    for (const Case& c : cases) {
        const FastDeletionCheck check = checkFastDeletion(c.typed);
        const std::string what = (c.typed.firstEmployee + "|" + c.typed.lastEmployee + "|" +
                                  c.typed.firstDay + "|" + c.typed.lastDay)
                                     .toStdString();
        EXPECT_EQ(check.ok, c.message.isEmpty()) << what;
        EXPECT_EQ(check.message, c.message) << what;
        EXPECT_EQ(check.boxes.firstEmployee, c.shown.firstEmployee) << what;
        EXPECT_EQ(check.boxes.lastEmployee, c.shown.lastEmployee) << what;
        EXPECT_EQ(check.boxes.firstDay, c.shown.firstDay) << what;
        EXPECT_EQ(check.boxes.lastDay, c.shown.lastDay) << what;
    }
}

class FastOperations : public dailytest::DailyHoursFixture {
protected:
    FastOperations() {
        const QStringList zeros(10, "0");
        addDay(1, "2024-03-01", 1, zeros);
        addDay(2, "2024-03-01", 1, zeros);
        addDay(2, "2024-03-02", 1, zeros);
        addDay(2, "2024-03-02", 2, zeros);
        addDay(15, "2024-03-03", 1, zeros);
        addDay(16, "2024-03-01", 1, zeros);
    }
    // Counts every row of OreDip, the table the operations write.
    int rows() { return count("SELECT count(*) FROM OreDip"); }
    // Installs a trigger that aborts the given statement on employee 15's row, so an operation
    // that reaches that row fails partway.
    void refuseWrites(const char* what) {
        db().exec(QString("CREATE TRIGGER Refuse BEFORE %1 ON OreDip WHEN OLD.Dipend = 15 "
                          "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                      .arg(what));
    }
};

TEST_F(FastOperations, DeletionTakesBothRangesWithTheirEnds) {
    struct Case {
        FastDeletionBoxes boxes;
        int deleted;
    };
    // Both ranges include their ends. Employees 2 to 15 take employee 2's three rows plus employee
    // 15's one. Employee 16 up to 01/03/2024 takes its single row, 3 to 14 matches nothing, and
    // all boxes empty take all six.
    for (const Case& c :
         {Case{{"2", "15", "", ""}, 4}, Case{{"2", "2", "02/03/2024", "02/03/2024"}, 2},
          Case{{"16", "", "", "01/03/2024"}, 1}, Case{{"3", "14", "", ""}, 0},
          Case{{"", "", "", ""}, 6}}) {
        const FastDeletionCheck check = checkFastDeletion(c.boxes);
        ASSERT_TRUE(check.ok);
        EXPECT_EQ(countFastDeletion(db(), check), c.deleted);
    }
    const FastDeletionCheck all = checkFastDeletion({"2", "15", "", ""});
    EXPECT_EQ(runFastDeletion(db(), all), 4);
    EXPECT_EQ(rows(), 2);
    // Employee 1 lies outside 2 to 15, so its row is left as stored.
    EXPECT_EQ(day(1, "2024-03-01"), "0|0|0|0|0|0|0|0|0|0|<null>");
}

TEST_F(FastOperations, ADeletionThatFailsDeletesNothing) {
    refuseWrites("DELETE");
    // Refusing any one row must leave all six rows in place and no transaction open.
    EXPECT_THROW(runFastDeletion(db(), checkFastDeletion({"", "", "", ""})), data::DbError);
    EXPECT_EQ(rows(), 6);
    EXPECT_FALSE(db().inTransaction());
}

TEST_F(FastOperations, CorrectionSetsOnlyTheBoxesTypedOnTheSelectedRows) {
    const std::vector<DayKey> selected{{2, "2024-03-02", 2},
                                       {16, "2024-03-01", 1},
                                       {9, "2024-03-01", 1}};  // no such row: passed over
    // Only the first box is typed, so only Ora1 changes. The key for employee 9 matches no row and
    // is not counted in the result.
    EXPECT_EQ(runFastCorrection(db(), selected, "F", ""), 2);
    EXPECT_EQ(day(2, "2024-03-02", 2), "F|0|0|0|0|0|0|0|0|0|<null>");
    EXPECT_EQ(day(16, "2024-03-01"), "F|0|0|0|0|0|0|0|0|0|<null>");
    EXPECT_EQ(day(2, "2024-03-02", 1), "0|0|0|0|0|0|0|0|0|0|<null>");  // not selected

    // The empty first box leaves the earlier "F" in place, while the second box sets Min1.
    EXPECT_EQ(runFastCorrection(db(), {{16, "2024-03-01", 1}}, "", " 5"), 1);
    EXPECT_EQ(day(16, "2024-03-01"), "F| 5|0|0|0|0|0|0|0|0|<null>");  // blanks are stored
}

TEST_F(FastOperations, ACorrectionThatFailsChangesNothing) {
    refuseWrites("UPDATE");
    // Employee 1's row precedes the refused one in the selection, yet it must still read zeros
    // after the throw.
    EXPECT_THROW(runFastCorrection(db(), {{1, "2024-03-01", 1}, {15, "2024-03-03", 1}}, "7", "30"),
                 data::DbError);
    EXPECT_EQ(day(1, "2024-03-01"), "0|0|0|0|0|0|0|0|0|0|<null>");
}

TEST(FastCorrectionChecks, RefuseInTheirOrder) {
    // The opening checks refuse a list with no rows before one with no selection. checkCorrection
    // refuses two empty boxes before any check on hours, and a single blank counts as a typed
    // value.
    EXPECT_EQ(checkCorrectionOpening(false, 3), "Non ci sono righe da variare");
    EXPECT_EQ(checkCorrectionOpening(true, 0), "Non e' stata selezionata alcuna riga");
    EXPECT_EQ(checkCorrectionOpening(true, 1), "");
    EXPECT_EQ(checkCorrection("", "", false, 0), "Inserire almeno un parametro da modificare");
    EXPECT_EQ(checkCorrection("8", "", false, 0), "Non ci sono ore da variare");
    EXPECT_EQ(checkCorrection("", "5", true, 0), "Non e' stata selezionata alcuna ora");
    EXPECT_EQ(checkCorrection(" ", "", true, 2), "");
}

}  // namespace
