// The order card window: the order lookup, the card listed by "OK" with its
// totals and the print command, and the move of a chosen line to another
// order behind the password panel.

#include "ordercard/frmviscartord.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include "calculation/orderhours.h"
#include "calculation/pannellopassword.h"
#include "calculation/spostaord.h"
#include "clockcards/cardfixture.h"
#include "common/forms/formtestenvironment.h"
#include "data/database.h"
#include "framework/corvanem.h"
#include "framework/frmsetnomest.h"
#include "framework/password.h"
#include "framework/paths.h"
#include "platform/dialogrunner.h"
#include "platform/printer.h"

using ordercard::FrmVisCartOrd;

namespace {

// Opens a company with two employees, the closed order 24/345/0 in department MO, and six
// clockings on it, then computes the worked hours so the window and the move have data to work on.
class FrmVisCartOrdTest : public ::testing::Test {
protected:
    // env is declared before company_, so it is built first and its makeCompanyDatabase can be
    // called in the initializer.
    FrmVisCartOrdTest() : company_(env.makeCompanyDatabase()) {
        data::Database settings(framework::settingsDatabase());
        // The move panel later checks against this password; "Segreta" differs only in case and is
        // refused.
        framework::setPassword(settings, QStringLiteral("segreta"));
        company_.exec(
            QStringLiteral("INSERT INTO Dipendenti (NumOrdine, Cognome, Nome, Reparto) "
                           "VALUES (1, 'Rossi', 'Mario', 'MO'), (2, 'Neri', NULL, 'AS')"));
        // Chiuso -1 is what the window later shows as a ticked FChi box.
        company_.exec(
            QStringLiteral("INSERT INTO Ordini (Anno, Numero, Progressivo, Reparto, "
                           "Chiuso) VALUES (24, 345, 0, 'MO', -1)"));
        // Progr numbers the movements 1 to 6 in the order they are inserted.
        int progr = 0;
        // Employee 1 clocks two pairs on 4 March (8–12 and 13–17) and employee 2 one pair on 5
        // March (8–12). RepDip is MO for employee 1 and AS for employee 2.
        for (const auto& [employee, day, hour] :
             std::vector<std::tuple<int, const char*, int>>{{1, "2024-03-04", 8},
                                                            {1, "2024-03-04", 12},
                                                            {1, "2024-03-04", 13},
                                                            {1, "2024-03-04", 17},
                                                            {2, "2024-03-05", 8},
                                                            {2, "2024-03-05", 12}})
            company_.exec(QStringLiteral("INSERT INTO Movimenti (Progr, Dipendente, Data, Causale, "
                                         "Anno, Ordine, Progressivo, Ora, Minuti, RepOrd, RepDip) "
                                         "VALUES (?, ?, ?, 0, 24, 345, 0, ?, 0, 'MO', ?)"),
                          {++progr, employee, QString::fromLatin1(day), hour,
                           employee == 1 ? QStringLiteral("MO") : QStringLiteral("AS")});
        // Fills OreLavoro for March, so employee 1 starts with 8 hours on order 345 on 4 March, as
        // the later checks expect.
        calculation::RicalcoloOreLavoro(
            company_, calculation::Scope::days(QDate(2024, 3, 1), QDate(2024, 3, 31)));
    }
    // Reads one OreLavoro row for employee, day and order as "hours,minutes", for example "8,0".
    QString hours(int employee, const char* day, int order) {
        return company_
            .scalar(QStringLiteral("SELECT Ora1 || ',' || Min1 FROM OreLavoro WHERE Dipend = ? "
                                   "AND Data = ? AND Ordine = ?"),
                    {employee, QString::fromLatin1(day), order})
            .toString();
    }
    testing_support::FormTestEnvironment env;
    data::Database company_;
};

}  // namespace

TEST_F(FrmVisCartOrdTest, ListsTheOrderAndMovesALineBehindThePassword) {
    auto form = env.open<FrmVisCartOrd>();
    EXPECT_EQ(form->FAnno->text(), "24");
    EXPECT_EQ(form->GriCart->rowCount(), 1);
    EXPECT_FALSE(env.surface.menuEnabled("mnuStampa"));

    // A number of 40000 is refused with a message and nothing is listed.
    form->FOrd->setText("40000");
    form->SSConSel->click();
    EXPECT_EQ(env.messages.last().text, "Numero ordine troppo alto");
    // Typing 345 fills the department and the closed box from Ordini, before any listing.
    form->FOrd->setText("345");
    EXPECT_EQ(form->FRep->text(), "MO");
    EXPECT_TRUE(form->FChi->isChecked());
    form->SSConSel->click();
    // Three lines: employee 1's two pairs and employee 2's one pair. Employee 2's line, whose
    // department AS differs from the order's MO, is marked !!!.
    ASSERT_EQ(form->GriCart->rowCount(), 3);
    EXPECT_EQ(form->GriCart->item(1, 2)->text(), "1 Rossi Mario");
    EXPECT_EQ(form->GriCart->item(1, 3)->text(), "13.00");
    EXPECT_EQ(form->GriCart->item(2, 7)->text(), "!!!");
    // Two days (4 and 5 March) and 12 hours: 4 + 4 for employee 1 plus 4 for employee 2.
    EXPECT_EQ(form->FGio->text(), "2");
    EXPECT_EQ(form->FTore->text(), "12,00");
    EXPECT_TRUE(env.surface.menuEnabled("mnuStampa"));
    env.saveScreenshot(*form, "frmviscartord.png");

    // The print: one printed row per pair, by day and employee.
    cardtest::installReport(env.area, "Situazione ordine.rpt");
    {
        platform::TestPrinters printers({{"Laser"}}, false);
        platform::DialogScript layout([](QDialog& d) {
            return cardtest::chooseLayout(d, QStringLiteral("Situazione ordine"));
        });
        form->Stampa();
        // One printed row per pair; row 1 is employee 1's second pair, 13.00 to 17.00.
        ASSERT_EQ(form->Stampa1.layout().rows.size(), 3u);
        EXPECT_EQ(form->Stampa1.layout().rows[1].mid(0, 6).join('|').toStdString(),
                  "04/03/2024|1|Rossi|Mario|13.00|17.00");
    }

    // Only the right button offers the move.
    framework::corvaneM().SpostaRigaIni = 0;
    form->GriCart->selectRow(1);
    // The left button leaves SpostaRigaIni at the 0 it was reset to.
    form->GriCart_MouseDown(Qt::LeftButton, QPoint());
    EXPECT_EQ(framework::corvaneM().SpostaRigaIni, 0);

    form->GriCart->selectRow(1);
    // The right button on grid row 1 records 2 as both the first and last line to move, one more
    // than the grid row.
    form->GriCart_MouseDown(Qt::RightButton, QPoint());
    EXPECT_EQ(framework::corvaneM().SpostaRigaIni, 2);
    EXPECT_EQ(framework::corvaneM().SpostaRigaFin, 2);

    // A wrong password closes the dialog: nothing moves.
    bool lockedAtOpen = false;
    {
        platform::DialogScript wrong([&](QDialog& d) {
            auto& move = dynamic_cast<calculation::SpostaOrd&>(d);
            // When the dialog opens, the password frame is visible and Esegui is disabled.
            lockedAtOpen = move.Frame1->isVisibleTo(&move) && !move.Esegui->isEnabled();
            // The Tab key stays on the panel: nothing under it is reached.
            for (int i = 0; i < 8; ++i) {
                testing_support::FormTestEnvironment::press(move, Qt::Key_Tab);
                EXPECT_TRUE(move.Frame1->isAncestorOf(move.focusWidget()))
                    << move.focusWidget()->objectName().toStdString();
            }
            testing_support::FormTestEnvironment::saveScreenshot(move, "spostaord.png");
            // The case differs from the stored "segreta", so the panel rejects the dialog.
            move.Frame1->Passwd->setText(QStringLiteral("Segreta"));
            move.Frame1->SSCommand2->click();
            EXPECT_EQ(move.result(), QDialog::Rejected);
            return move.result();
        });
        form->mnuSpoOrdi->trigger();
    }
    EXPECT_TRUE(lockedAtOpen);
    EXPECT_EQ(form->GriCart->rowCount(), 3);
    // Nothing was moved: employee 1 still has 8 hours on order 345.
    EXPECT_EQ(hours(1, "2024-03-04", 345), "8,0");

    env.messages.clear();
    {
        platform::DialogScript right([&](QDialog& d) {
            auto& move = dynamic_cast<calculation::SpostaOrd&>(d);
            // The right password enables Esegui. Text2 and Text3 show the year 24 and counter 0,
            // and the line goes to order 500.
            move.Frame1->Passwd->setText(QStringLiteral("segreta"));
            move.Frame1->SSCommand2->click();
            EXPECT_TRUE(move.Esegui->isEnabled());
            testing_support::FormTestEnvironment::saveScreenshot(move, "spostaord_open.png");
            EXPECT_EQ(move.Text2->text(), "24");
            EXPECT_EQ(move.Text3->text(), "0");
            move.Text1->setText(QStringLiteral("500"));
            move.Esegui->click();
            return move.result();
        });
        form->mnuSpoOrdi->trigger();
    }
    EXPECT_EQ(env.messages.texts(), QStringList{"Spostamento effettuato!"});
    EXPECT_EQ(env.messages.last().title, "Vis.situazione ord.");
    // The moved pair leaves the listing, the total drops from 12 to 8 hours, and OreLavoro now
    // splits employee 1's day 4 and 4 between the two orders.
    EXPECT_EQ(form->GriCart->rowCount(), 2);
    EXPECT_EQ(form->FTore->text(), "8,00");
    EXPECT_EQ(hours(1, "2024-03-04", 345), "4,0");
    EXPECT_EQ(hours(1, "2024-03-04", 500), "4,0");
}
