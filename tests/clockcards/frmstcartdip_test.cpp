// The marks-and-hours print window: the employee block's modes, the checks
// with their defaults, one card per employee printed after one print set-up,
// and the selection emptied after the run.

#include "clockcards/frmstcartdip.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "clockcards/cardfixture.h"
#include "common/forms/formtestenvironment.h"
#include "data/database.h"
#include "framework/frmsetnomest.h"
#include "platform/dialogrunner.h"
#include "platform/printer.h"

using clockcards::FrmStCartDip;
namespace fs = std::filesystem;

namespace {

// Fixture for the print window: employees 1 to 3 with surnames Dip1 to Dip3, marks only for
// employees 1 and 3, and the report file the layout choice looks for.
class FrmStCartDipTest : public ::testing::Test {
protected:
    FrmStCartDipTest() {
        data::Database db(env.makeCompanyDatabase());
        // Each n is both the employee's order number and the surname's suffix, so employee 2
        // exists but has no Movimenti rows.
        for (int n : {1, 2, 3})
            db.exec(QStringLiteral("INSERT INTO Dipendenti (NumOrdine, Cognome) VALUES (?, ?)"),
                    {n, QStringLiteral("Dip%1").arg(n)});
        // One mark for employee 1 on 4 March and one for employee 3 on 5 March; employee 2 still
        // gets a card, as the count of 3 below shows.
        db.exec(
            QStringLiteral("INSERT INTO Movimenti (Progr, Dipendente, Data, Causale, Anno, "
                           "Ordine, Progressivo, Ora, Minuti) VALUES (1, 1, '2024-03-04', 0, "
                           "24, 5, 0, 8, 0), (2, 3, '2024-03-05', 0, 24, 5, 0, 9, 0)"));
        cardtest::installReport(env.area, "Marcature e ore.rpt");
    }
    testing_support::FormTestEnvironment env;
};

}  // namespace

TEST_F(FrmStCartDipTest, OneCardPerEmployeeAfterOneSetUp) {
    auto form = env.open<FrmStCartDip>();
    auto* block = form->Dipendenti;
    EXPECT_EQ(block->caption->text(), "Da dipend. a dipend.");
    // In range mode the picker is hidden; clicking FDipS switches to single-employee mode, where
    // the caption changes and FDip2 is hidden.
    EXPECT_FALSE(block->picker->isVisibleTo(form.get()));
    block->FDipS->click();
    EXPECT_EQ(block->caption->text(), "Dipendente");
    EXPECT_FALSE(block->FDip2->isVisibleTo(form.get()));
    // An empty single-employee selection is refused before any default is filled in, so FDat1
    // stays empty.
    form->SSConSel->click();
    EXPECT_EQ(env.messages.last().text, "Inserire un dipendente");
    EXPECT_EQ(form->FDat1->text(), "");
    // A second click on FDipS goes back to range mode.
    block->FDipS->click();

    block->FDip1->setText("10");
    block->FDip2->setText("9");
    form->SSConSel->click();
    EXPECT_EQ(env.messages.last().text, "Intervallo tra dipendenti errato");
    // A value that does not read as an employee number gets the generic input message, not the
    // range message.
    block->FDip1->setText("9e99");
    form->SSConSel->click();
    EXPECT_EQ(env.messages.last().text, "Verificare che i dati siano inseriti correttamente");
    // With both employee fields empty the form fills 0 and 99999, and FDat1 with the first of the
    // processing month (15/03/2024 gives "01/3/2024"). The date check then fails because FDat2,
    // 20/02/2024, comes before it.
    block->FDip1->clear();
    block->FDip2->clear();
    form->FDat2->setText("20/02/2024");
    form->SSConSel->click();
    EXPECT_EQ(env.messages.last().text, "Intervallo tra date errato");
    EXPECT_EQ(block->FDip1->text(), "0");
    EXPECT_EQ(block->FDip2->text(), "99999");
    EXPECT_EQ(form->FDat1->text(), "01/3/2024");
    env.saveScreenshot(*form, "frmstcartdip.png");

    // With FDat2 empty the default end date applies. The one test printer is named "Laser", like
    // the environment's default printer.
    form->FDat2->clear();
    platform::TestPrinters printers({{"Laser"}}, false);
    platform::DialogScript script(
        [](QDialog& d) { return cardtest::chooseLayout(d, QStringLiteral("Marcature e ore")); });
    env.messages.clear();
    form->SSConSel->click();
    EXPECT_TRUE(env.messages.empty()) << env.messages.texts().join('|').toStdString();
    // The script answered one dialog for the three cards, so the print set-up ran once for the
    // whole run.
    EXPECT_EQ(script.count(), 1);
    EXPECT_EQ(form->cardsPrinted(), 3);
    EXPECT_EQ(form->current().number, 3);
    EXPECT_EQ(platform::printer().documents().size(), 3u);
    // After the run the selection is empty again, in range mode.
    EXPECT_EQ(block->FDip1->text(), "");
    EXPECT_EQ(form->FDat1->text(), "");
    EXPECT_FALSE(block->FDipS->isChecked());

    // From 50 upward no employee is selected, so the run stops with a message and no new dialog is
    // shown.
    block->FDip1->setText("50");
    form->SSConSel->click();
    EXPECT_EQ(env.messages.last().text, "Non ci sono dati da stampare");
    EXPECT_EQ(script.count(), 1);
}
