// The card report files print the rows the card builders write.

#include <gtest/gtest.h>

#include "cardfixture.h"
#include "clockcards/employeecard.h"
#include "clockcards/markscards.h"
#include "platform/report.h"

using namespace clockcards;
using cardtest::day;
using cardtest::Mov;

namespace {

// Adds report(), which loads a shipped layout and prints it from the card database. The fixture
// sends printer output to PDF files in the work area.
class CardReportsTest : public cardtest::CardFixture {
protected:
    platform::ReportControl report(const char* layout) {
        platform::ReportControl r;
        r.ReportFileName = testing_support::resourcesDir() / "reports" / layout;
        // The card database file is the report's only data source, so the layout reads whatever
        // the card builder just wrote.
        r.DataFiles[0] = cards().file();
        r.Destination = platform::ReportControl::ToPrinter;
        return r;
    }
};

}  // namespace

TEST_F(CardReportsTest, EmployeeCardAndMarksCard) {
    addEmployee(7, "Rossi", "Mario", "MO");
    // Two marks on Monday 4 March at 8:05 and 12:30. The OreLavoro row gives 4 hours and 41
    // hundredths.
    add({Mov{7, "2024-03-04", 8, 5}, Mov{7, "2024-03-04", 12, 30}});
    company().exec(
        QStringLiteral("INSERT INTO OreLavoro (Dipend, Data, Anno, Ordine, Progressivo, "
                       "Ora1, Min1) VALUES (7, '2024-03-04', 24, 345, 0, '4', '41')"));
    EmployeeCardSelection s;
    s.employee = 7;
    s.from = day("2024-03-04");
    // A two-day range gives two rows: the marked Monday and a blank Tuesday.
    s.to = day("2024-03-05");
    buildEmployeeCard(cards(), s);
    platform::ReportControl card = report("Cartellino dipendente.rpt");
    ASSERT_EQ(card.PrintReport(), 0) << card.LastErrorString.toStdString();
    ASSERT_EQ(card.layout().rows.size(), 2u);
    // As the card on the screen: a progressive 0 and the order of a day
    // without marks are blank.
    EXPECT_EQ(card.layout().rows[0].mid(0, 7).join('|').toStdString(),
              "04/03/2024|Lun|24|345||8,05|12,30");
    EXPECT_EQ(card.layout().rows[1].mid(0, 6).join('|').toStdString(), "05/03/2024|Mar||||");
    // The 4,41 in the last totals band is the OreLavoro hours of the one marked day.
    EXPECT_TRUE(card.layout().totals.back().cells.contains(QStringLiteral("4,41")));

    // The marks card takes the first employee that employeesInRange returns for numbers 7 to 7.
    buildMarksCard(cards(), employeesInRange(cards(), 7, 7).front(), day("2024-03-04"),
                   day("2024-03-05"));
    platform::ReportControl marks = report("Marcature e ore.rpt");
    marks.SortFields[0] = QStringLiteral("+{StaCart.Data}");
    ASSERT_EQ(marks.PrintReport(), 0) << marks.LastErrorString.toStdString();
    EXPECT_EQ(marks.layout().rows.size(), 2u);
}

TEST_F(CardReportsTest, OrderCardLayoutNamesOnlyPrintedFields) {
    platform::ReportControl r = report("Situazione ordine.rpt");
    r.SortFields[0] = QStringLiteral("+{StaCart.Data}");
    r.SortFields[1] = QStringLiteral("+{StaCart.Dipendente}");
    // Called only for its side effect: creating the scratch database, whose StaCart the report
    // then reads.
    cards();  // the scratch database exists, its StaCart empty
    EXPECT_EQ(r.PrintReport(), 0) << r.LastErrorString.toStdString();
}
