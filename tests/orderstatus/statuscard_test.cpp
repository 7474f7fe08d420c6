/*
 * Tests writeStatusCard, which fills the scratch table StaCart with every employee's clocked pairs
 * on one order key for printing, after removing any rows from an earlier print. stalePrint leaves
 * such a row for employee 99, so each test also checks that it is gone.
 */
#include "orderstatus/statuscard.h"

#include <gtest/gtest.h>

#include "clockcards/cardfixture.h"
#include "platform/report.h"

using namespace orderstatus;
using cardtest::Mov;

namespace {

class StatusCardTest : public cardtest::CardFixture {
protected:
    // Rows of an earlier print, which every run removes.
    void stalePrint() {
        cards().db().exec(QStringLiteral("INSERT INTO main.StaCart (Dipendente) VALUES (99)"));
    }
};

TEST_F(StatusCardTest, AnOrderWithOnlyItsJournalHasNothingToPrint) {
    // The only movements on 24/345/0 are employee 0's journal rows, and the worked entry is on
    // progressive 1. So no card is produced, and both scratch tables end up empty.
    add({Mov{0, "2024-03-04", 7, 0, 345, 24, 0, "MO", QVariant(), 97},
         Mov{0, "2024-03-05", 7, 0, 345, 24, 0, "MO", QVariant(), 99},
         Mov{1, "2024-03-04", 8, 0, 345, 24, 1}});  // another progressive
    stalePrint();
    EXPECT_FALSE(writeStatusCard(cards(), {24, 345, 0}, QStringLiteral("MO")).has_value());
    EXPECT_EQ(scratchCount("Cartellino"), 0);
    EXPECT_EQ(scratchCount("StaCart"), 0);
}

TEST_F(StatusCardTest, EveryEmployeesPairsWithCommaTimes) {
    addEmployee(1, "Rossi", "Mario", "MO");
    // Times print with a comma and two-digit minutes, and each entry pairs with the next one on
    // the same day. Employee 3 has no Dipendenti row, so his names are empty and his department
    // comes from the earlier movement. Employee 0's journal row is left out.
    add({Mov{1, "2024-03-04", 0, 30, 345, 24, 0}, Mov{1, "2024-03-04", 1, 0, 345, 24, 0},
         Mov{1, "2024-03-04", 22, 0, 345, 24, 0}, Mov{1, "2024-03-04", 24, 0, 345, 24, 0},
         Mov{3, "2024-03-05", 18, 0, 345, 24, 0, "MO", QVariant()},
         Mov{3, "2024-03-05", 18, 20, 345, 24, 0, "MO", QVariant()},
         Mov{3, "2024-03-05", 19, 0, 345, 24, 0, "MO", QVariant()},
         Mov{0, "2024-03-04", 7, 0, 345, 24, 0, "MO", QVariant(), 97}});
    stalePrint();
    const auto rows = writeStatusCard(cards(), {24, 345, 0}, QStringLiteral("MO"));
    ASSERT_TRUE(rows.has_value());
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT Dipendente, Cognome, Nome, Data, Inizio1, Fine1, "
                                    "RepRiga, Anno, Ordine, Progressivo, RepTest FROM main.StaCart "
                                    "ORDER BY Data, Dipendente, Inizio1")),
              (QStringList{"1|Rossi|Mario|2024-03-04|0,30|1,00|MO|24|345|0|MO",
                           "1|Rossi|Mario|2024-03-04|22,00|24,00|MO|24|345|0|MO",
                           // An unknown employee, his day without a department taking the one
                           // before, an entry left open.
                           "3|||2024-03-05|18,00|18,20|MO|24|345|0|MO",
                           "3|||2024-03-05|19,00||MO|24|345|0|MO"}));
    // TotOre is the pair's length in hours: 0:30 to 1:00 gives 0.5, 18:00 to 18:20 gives 0.333…,
    // and the open 19:00 entry gives 0.0.
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT TotOre FROM main.StaCart ORDER BY Data, Dipendente, "
                                    "Inizio1")),
              (QStringList{"0.5", "2.0", "0.333333333333333", "0.0"}));

    // The delivered layout prints them, the status card's sort given.
    platform::ReportControl r;
    // The layout file is read from the test resources, and the card's own sort is passed as date,
    // then employee. Four StaCart rows must print as four rows.
    r.ReportFileName = testing_support::resourcesDir() / "reports" / "Stato ordine.rpt";
    r.DataFiles[0] = cards().file();
    r.Destination = platform::ReportControl::ToPrinter;
    r.SortFields[0] = QStringLiteral("+{StaCart.Data}");
    r.SortFields[1] = QStringLiteral("+{StaCart.Dipendente}");
    ASSERT_EQ(r.PrintReport(), 0) << r.LastErrorString.toStdString();
    EXPECT_EQ(r.layout().rows.size(), 4u);
}

}  // namespace
