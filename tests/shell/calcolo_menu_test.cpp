// The main window opens the calculation window of this build from its menu
// item and its side-panel button: once, and to the front on the next choice.
// The order-status window and the registers of hours and orders likewise.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QToolButton>

#include "calculation/frmelabore.h"
#include "common/forms/formtestenvironment.h"
#include "data/database.h"
#include "framework/corvanem.h"
#include "framework/formregistry.h"
#include "framework/texts.h"
#include "orderstatus/frmstatus.h"
#include "recording/frmordini.h"
#include "recording/frmorelav.h"
#include "shell/builtforms.h"
#include "shell/corvane.h"
#include "shell/sidepanel.h"
#include "shellfixture.h"

namespace {

using calculation::FrmElabore;
using framework::FormRegistry;
using shell::Corvane;

// InstalledProgram supplies the run, w(), trigger() and active(). This fixture adds one test
// window and a way to choose a company.
class CalcoloMenu : public shell_test::InstalledProgram {
protected:
    // One more window to stand in front of the calculation.
    void registerForms() override {
        // The archive flags make this window switch insert on when it comes to the front, as the
        // check after mnuDip shows.
        FormRegistry::instance().registerForm(QStringLiteral("frmdipend"), [] {
            return new shell_test::TestForm(QStringLiteral("frmdipend"),
                                            QStringLiteral("Dipendenti"),
                                            shell_test::archiveFlags());
        });
    }
    // A company chosen, with its database.
    std::filesystem::path chooseCompany() {
        // DirDitta must be set before the database is made in it. The returned path is used
        // directly by the registers test.
        framework::corvaneM().DirDitta = area_.company();
        return area_.makeDatabase(QStringLiteral("DorviLavoro"), area_.company());
    }
};

TEST_F(CalcoloMenu, MenuItemOpensTheCalculationWindowOnceAndBringsItToTheFront) {
    chooseCompany();
    // The calculation form is registered, and both its menu item and its side-panel button
    // (TProc(3)) are on.
    EXPECT_TRUE(FormRegistry::instance().hasForm(QStringLiteral("frmelabore")));
    EXPECT_TRUE(w().menuEnabled(QStringLiteral("mnuElab")));
    EXPECT_TRUE(w().sidePanel()->TProc(3)->isEnabled());
    // The daily-hours calculation shares the procedure word, not the window.
    EXPECT_EQ(w().menuItem(QStringLiteral("mnuCalOreD"))->isEnabled(),
              FormRegistry::instance().hasForm(QStringLiteral("frmcalcored")));

    trigger("mnuElab");
    auto* calc = qobject_cast<FrmElabore*>(active());
    ASSERT_NE(calc, nullptr);
    EXPECT_EQ(calc->objectName(), QStringLiteral("frmelabore"));
    ASSERT_NE(calc->subWindow(), nullptr);
    EXPECT_EQ(calc->subWindow()->windowTitle(), QStringLiteral("Calcolo ore"));
    EXPECT_EQ(w().panelText(1), QStringLiteral("Calcolo ore"));
    // FDat1 starts on the first of the processing month, with the month unpadded by arg(int). For
    // a DataElab in March 2024 it reads "01/3/2024".
    const QDate elab = framework::corvaneM().DataElab;
    EXPECT_EQ(calc->FDat1->text(), QStringLiteral("01/%1/%2").arg(elab.month()).arg(elab.year()));
    EXPECT_FALSE(w().menuEnabled(QStringLiteral("mnuIns")));
    EXPECT_FALSE(w().menuEnabled(QStringLiteral("mnuAva")));
    EXPECT_TRUE(w().menuEnabled(QStringLiteral("mnuChi")));

    // The user types a range, another window comes in front.
    calc->FDat1->setText(QStringLiteral("03/1/2024"));
    calc->FDat2->setText(QStringLiteral("09/1/2024"));
    // The test form comes to the front, and its archive flags switch insert on.
    trigger("mnuDip");
    EXPECT_NE(active(), calc);
    EXPECT_TRUE(w().menuEnabled(QStringLiteral("mnuIns")));

    // The second choice brings the same window to the front, as it was left.
    trigger("mnuElab");
    EXPECT_EQ(active(), calc);
    EXPECT_EQ(w().mdiArea()->activeSubWindow(), calc->subWindow());
    // Only two windows exist, the calculation and the test form, so the second choice made no new
    // calculation window.
    EXPECT_EQ(w().mdiArea()->subWindowList().size(), 2);
    // The typed dates survive, which shows the existing window was reused and not rebuilt.
    EXPECT_EQ(calc->FDat1->text(), QStringLiteral("03/1/2024"));
    EXPECT_EQ(calc->FDat2->text(), QStringLiteral("09/1/2024"));
    EXPECT_FALSE(w().menuEnabled(QStringLiteral("mnuIns")));

    // So does the side-panel button.
    trigger("mnuDip");
    // TProc(3) gives the same procedure as mnuElab, so it must also bring the existing window
    // forward.
    w().sidePanel()->TProc(3)->click();
    QApplication::processEvents();
    EXPECT_EQ(active(), calc);
    EXPECT_EQ(w().mdiArea()->subWindowList().size(), 2);
    EXPECT_TRUE(run_->messages.empty()) << run_->messages.texts().join('|').toStdString();
}

TEST_F(CalcoloMenu, RunClosesTheChildWindow) {
    chooseCompany();
    trigger("mnuElab");
    auto* calc = qobject_cast<FrmElabore*>(active());
    ASSERT_NE(calc, nullptr);
    // The QPointer turns null once the form is deleted, which is how the run's closing is
    // observed.
    QPointer<FrmElabore> guard(calc);
    calc->SSCommand14->click();
    QApplication::processEvents();
    // Deletions posted with deleteLater are forced through here, because processEvents alone may
    // leave them pending.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(run_->messages.empty()) << run_->messages.texts().join('|').toStdString();
    EXPECT_TRUE(guard.isNull());
    EXPECT_TRUE(w().mdiArea()->subWindowList().isEmpty());
    EXPECT_FALSE(w().menuEnabled(QStringLiteral("mnuChi")));
    // The run leaves Elabore.txt in the work directory.
    EXPECT_TRUE(std::filesystem::exists(framework::corvaneM().DirLavoro / "Elabore.txt"));

    // A new choice makes a new window, from the processing month.
    trigger("mnuElab");
    auto* again = qobject_cast<FrmElabore*>(active());
    ASSERT_NE(again, nullptr);
    const QDate elab = framework::corvaneM().DataElab;
    // A new window sets FDat2 to the last day of the processing month. For February 2024 that is
    // "29/2/2024".
    EXPECT_EQ(
        again->FDat2->text(),
        QStringLiteral("%1/%2/%3").arg(elab.daysInMonth()).arg(elab.month()).arg(elab.year()));
}

TEST_F(CalcoloMenu, WithoutACompanyTheWindowSaysSoAndCloses) {
    // Right after the installation no company is chosen.
    ASSERT_TRUE(framework::corvaneM().DirDitta.empty());
    trigger("mnuElab");
    // Exactly one message is shown, the no-company warning, and no window stays open.
    ASSERT_EQ(run_->messages.all().size(), 1u);
    EXPECT_EQ(run_->messages.last().text, framework::texts::NessunaDitta);
    EXPECT_EQ(run_->messages.last().icon, platform::Icon::Exclamation);
    EXPECT_TRUE(w().mdiArea()->subWindowList().isEmpty());
    // The warning closes only the window, not the program.
    EXPECT_FALSE(run_->ended());

    // Once a company is chosen the window opens.
    chooseCompany();
    // The earlier warning is cleared so the next check sees only messages from the second try.
    run_->messages.clear();
    trigger("mnuElab");
    EXPECT_NE(qobject_cast<FrmElabore*>(active()), nullptr);
    EXPECT_TRUE(run_->messages.empty());
}

TEST_F(CalcoloMenu, StatusMenuAndSecondButtonOpenTheOrderStatusWindow) {
    chooseCompany();
    EXPECT_TRUE(w().menuEnabled(QStringLiteral("mnuStatus")));
    EXPECT_TRUE(w().sidePanel()->TProc(2)->isEnabled());
    trigger("mnuStatus");
    auto* status = qobject_cast<orderstatus::FrmStatus*>(active());
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->subWindow()->windowTitle(), QStringLiteral("Status ordini"));
    // Shown whole, at its designed size (the window with its frame).
    EXPECT_NEAR(status->heightTwips(), status->designSize().height(), 15);
    EXPECT_NEAR(status->widthTwips(), status->designSize().width(), 15);
    EXPECT_EQ(w().panelText(1), QStringLiteral("Status"));
    // Every record command, print and review stay off for it.
    for (const char* item : {"mnuIns", "mnuAggio", "mnuCanc", "mnuStampa", "mnuRive", "mnuAva"})
        EXPECT_FALSE(w().menuEnabled(QString::fromLatin1(item))) << item;
    // With the fresh database there are no open orders, so closing orders reports that.
    status->SSChiudi->click();
    EXPECT_EQ(run_->messages.texts(), QStringList({"Non ci sono ordini aperti"}));
    status->SSApri->click();
    testing_support::FormTestEnvironment::saveScreenshot(w(), "mdi-status.png");

    trigger("mnuDip");
    // TProc(2) is the status procedure's button and brings the existing window forward.
    w().sidePanel()->TProc(2)->click();
    QApplication::processEvents();
    EXPECT_EQ(active(), status);
    EXPECT_EQ(w().mdiArea()->subWindowList().size(), 2);
}

TEST_F(CalcoloMenu, RegistersOpenFromTheirMenuItemsAndButtons) {
    // chooseCompany returns the company database's path. One order is inserted, year 24, number 5.
    data::Database(chooseCompany())
        .exec(QStringLiteral("INSERT INTO Ordini (Anno, Numero, Progressivo, Descrizione) "
                             "VALUES (24, 5, 0, 'Telai')"));
    trigger("mnuOrelav");
    auto* hours = qobject_cast<recording::FrmOreLav*>(active());
    ASSERT_NE(hours, nullptr);
    EXPECT_EQ(hours->subWindow()->windowTitle(), QStringLiteral("Gestione ore lavorate"));
    EXPECT_EQ(w().panelText(1), QStringLiteral("Ore lavorate"));
    // Nothing listed yet: no insert; the fast deletion on personal key 1.
    EXPECT_FALSE(w().menuEnabled(QStringLiteral("mnuIns")));
    EXPECT_TRUE(w().menuEnabled(QStringLiteral("mnuTasto1")));
    // The fast deletion sits on toolbar 2, key 1, and is shown.
    EXPECT_TRUE(w().keyVisible(2, 1));

    // TProc(9) opens the orders register, which shows the inserted order.
    w().sidePanel()->TProc(9)->click();
    QApplication::processEvents();
    auto* orders = qobject_cast<recording::FrmOrdini*>(active());
    ASSERT_NE(orders, nullptr);
    EXPECT_EQ(orders->subWindow()->windowTitle(), QStringLiteral("Ordini"));
    // The order number is shown zero-padded to five digits, so 5 becomes "00005".
    EXPECT_EQ(orders->FNum->text(), QStringLiteral("00005"));
    for (const char* item : {"mnuStampa", "mnuRice", "mnuRive", "mnuAva"})
        EXPECT_TRUE(w().menuEnabled(QString::fromLatin1(item))) << item;
    for (const char* item : {"mnuIns", "mnuAggio", "mnuCanc", "mnuTasto1"})
        EXPECT_FALSE(w().menuEnabled(QString::fromLatin1(item))) << item;
    // The screenshot is saved only when DORVI_SCREENSHOTS names a directory.
    if (const char* shot = std::getenv("DORVI_SCREENSHOTS"))
        w().grab().save(
            QString::fromStdString((std::filesystem::path(shot) / "registers-main.png").string()));

    // The orders menu item reuses the open orders window.
    trigger("mnuOrdinit");
    EXPECT_EQ(active(), orders);
    // TProc(5) brings the hours register back to the front. The count of two windows confirms
    // nothing was duplicated.
    w().sidePanel()->TProc(5)->click();
    QApplication::processEvents();
    EXPECT_EQ(active(), hours);
    EXPECT_EQ(w().mdiArea()->subWindowList().size(), 2);
    EXPECT_TRUE(run_->messages.empty()) << run_->messages.texts().join('|').toStdString();
}

}  // namespace
