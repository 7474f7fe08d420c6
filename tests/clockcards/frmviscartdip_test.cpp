// The employee time card window: the employee lookup, "OK" with the default
// period, the card in the grid with its totals, the print command following
// the card, its checks and the print through the chosen report file.

#include "clockcards/frmviscartdip.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include "clockcards/cardfixture.h"
#include "common/forms/formtestenvironment.h"
#include "data/database.h"
#include "framework/corvanem.h"
#include "framework/frmsetnomest.h"
#include "platform/dialogrunner.h"
#include "platform/printer.h"

using clockcards::FrmVisCartDip;
namespace fs = std::filesystem;

namespace {

// Fixture for the time card window: employee 7 Rossi Mario of department MO, two marks on 4 March
// 2024 (8:05 and 12:30) under order 345 of year 24 in department AS, and 4 hours 41 worked that
// day.
class FrmVisCartDipTest : public ::testing::Test {
protected:
    FrmVisCartDipTest() {
        data::Database db(env.makeCompanyDatabase());
        db.exec(
            QStringLiteral("INSERT INTO Dipendenti (NumOrdine, Cognome, Nome, Reparto) VALUES "
                           "(7, 'Rossi', 'Mario', 'MO')"));
        // progr is pre-incremented, so the two marks get Progr 1 and 2.
        int progr = 0;
        for (const auto& [hour, minute] : {std::pair{8, 5}, std::pair{12, 30}})
            db.exec(QStringLiteral("INSERT INTO Movimenti (Progr, Dipendente, Data, Causale, Anno, "
                                   "Ordine, Progressivo, Ora, Minuti, RepOrd) VALUES (?, 7, "
                                   "'2024-03-04', 0, 24, 345, 0, ?, ?, 'AS')"),
                    {++progr, hour, minute});
        // Hours and minutes are stored as the texts '4' and '41'; the grid and total show them as
        // "4,41".
        db.exec(
            QStringLiteral("INSERT INTO OreLavoro (Dipend, Data, Anno, Ordine, Progressivo, "
                           "Ora1, Min1) VALUES (7, '2024-03-04', 24, 345, 0, '4', '41')"));
        cardtest::installReport(env.area, "Cartellino dipendente.rpt");
    }
    testing_support::FormTestEnvironment env;
};

}  // namespace

TEST_F(FrmVisCartDipTest, BuildsTheCardOfTheProcessingMonthAndPrintsIt) {
    auto form = env.open<FrmVisCartDip>();
    // The year field starts at the two-digit year of the processing date 15/03/2024, and no card
    // is built until OK.
    EXPECT_EQ(form->FAnno->text(), "24");
    EXPECT_EQ(form->GriCart->rowCount(), 0);
    EXPECT_FALSE(env.surface.menuEnabled("mnuStampa"));

    // Without an employee, OK is refused before the default period is filled in.
    form->SSConSel->click();
    EXPECT_EQ(env.messages.last().text, "Inserire il dipendente");
    EXPECT_EQ(form->FDat1->text(), "");

    // Setting the number alone fills surname and department, without a click on OK.
    form->FDipend->setText("7");
    EXPECT_EQ(form->FCog->text(), "Rossi");
    EXPECT_EQ(form->FRep->text(), "MO");
    env.messages.clear();
    form->SSConSel->click();
    EXPECT_TRUE(env.messages.empty()) << env.messages.texts().join('|').toStdString();
    // OK fills in the whole processing month, 1 to 31 March, so the grid has one row per day: 31.
    EXPECT_EQ(form->FDat1->text(), "01/3/2024");
    EXPECT_EQ(form->FDat2->text(), "31/3/2024");
    ASSERT_EQ(form->GriCart->rowCount(), 31);
    // Row 3 is 4 March, since row 0 is the 1st; column 5 holds the first mark and column 15 the
    // hours of that day.
    EXPECT_EQ(form->GriCart->item(3, 5)->text(), "8,05");
    EXPECT_EQ(form->GriCart->item(3, 15)->text(), "4,41");
    EXPECT_EQ(form->GriCart->item(3, 17)->text(), "!!!");
    // One day has hours, and the total equals that day's 4,41.
    EXPECT_EQ(form->FGio->text(), "1");
    EXPECT_EQ(form->FTore->text(), "4,41");
    EXPECT_TRUE(env.surface.menuEnabled("mnuStampa"));
    env.saveScreenshot(*form, "frmviscartdip.png");

    platform::TestPrinters printers({{"Laser"}}, false);
    platform::DialogScript script([](QDialog& d) {
        return cardtest::chooseLayout(d, QStringLiteral("Cartellino dipendente"));
    });
    // Printing goes through one dialog and gives Stampa1 one layout row per grid row: 31.
    form->Stampa();
    EXPECT_EQ(script.count(), 1);
    EXPECT_EQ(form->Stampa1.layout().rows.size(), 31u);

    // A change of the selection clears the card and switches printing off.
    form->FOrd->setText("1");
    // Changing the order field empties the grid and the totals and disables the print menu, so a
    // stale card cannot be printed.
    EXPECT_EQ(form->GriCart->rowCount(), 0);
    EXPECT_EQ(form->FTore->text(), "");
    EXPECT_FALSE(env.surface.menuEnabled("mnuStampa"));
}

TEST_F(FrmVisCartDipTest, ChecksOfOk) {
    auto form = env.open<FrmVisCartDip>();
    form->FDipend->setText("7");
    // 15 April is after the default end date, 31 March, which was filled in before the check ran.
    // The message carries the window's title.
    form->FDat1->setText("15/04/2024");
    form->SSConSel->click();
    EXPECT_EQ(env.messages.last().text, "Intervallo tra date non corretto");
    EXPECT_EQ(env.messages.last().title, "Vis.cartellino dip.");
    EXPECT_EQ(form->FDat2->text(), "31/3/2024");

    form->FDat1->setText("01/03/2024");
    // An order number without a year is refused.
    form->FOrd->setText("125");
    form->FAnno->clear();
    form->SSConSel->click();
    EXPECT_EQ(env.messages.last().text, "Anno Ordine non Corretto");

    // Year 23 with order 125 matches none of the marks, which are year 24, order 345, so the grid
    // stays empty.
    form->FAnno->setText("23");
    env.messages.clear();
    form->SSConSel->click();
    EXPECT_EQ(env.messages.last().text, "Non ci sono dati da elaborare");
    EXPECT_EQ(form->GriCart->rowCount(), 0);
}
