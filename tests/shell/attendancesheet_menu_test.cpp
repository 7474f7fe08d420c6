// The main window opens the attendance sheet window from its menu item, on
// the work area's scratch database that start-up copied from the installed
// template.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiSubWindow>

#include "common/forms/formtestenvironment.h"
#include "data/database.h"
#include "framework/corvanem.h"
#include "framework/formregistry.h"
#include "hourcards/frmstafogpre.h"
#include "shell/builtforms.h"
#include "shell/corvane.h"
#include "shellfixture.h"

namespace {

TEST(AttendanceSheetMenu, OpensTheWindowOnTheInstalledScratchDatabase) {
    testing_support::TempArea area;
    const auto startup = area.root() / "Inizio";
    shell_test::writeKitInto(startup);
    {
        shell_test::ShellRun install;
        ASSERT_TRUE(install.start(startup));
        install.exit();
    }
    shell_test::ShellRun run;
    // The built forms are registered before the run under test starts, because the sheet's menu
    // item is triggered below and must find its form.
    shell::registerBuiltForms(framework::FormRegistry::instance());
    ASSERT_TRUE(run.start(startup));
    // The company is chosen only after start: DirDitta is set first, and then its DorviLavoro
    // database is made inside it.
    framework::corvaneM().DirDitta = area.company();
    area.makeDatabase(QStringLiteral("DorviLavoro"), area.company());
    // The template the installation placed holds the sheet's working table.
    {
        // The block closes the scratch database before the window is opened on it.
        data::Database scratch(framework::corvaneM().DirLavoro / "TempCorvane.mdb");
        EXPECT_TRUE(scratch.tableExists(QStringLiteral("OreLav")));
    }

    ASSERT_TRUE(run.window().menuEnabled(QStringLiteral("mnuStlib")));
    run.window().menuItem(QStringLiteral("mnuStlib"))->trigger();
    // Lets the triggered action finish opening the window before FormAttiva is read.
    QApplication::processEvents();
    auto* form = qobject_cast<hourcards::FrmStaFogPre*>(framework::corvaneM().FormAttiva.data());
    ASSERT_NE(form, nullptr);
    ASSERT_NE(form->subWindow(), nullptr);
    EXPECT_EQ(form->subWindow()->windowTitle(), QStringLiteral("Stampa fogli presenze"));
    EXPECT_EQ(run.window().panelText(1), QStringLiteral("Stampa presenze"));
    EXPECT_FALSE(run.window().menuEnabled(QStringLiteral("mnuIns")));
    EXPECT_FALSE(run.window().menuEnabled(QStringLiteral("mnuStampa")));
    EXPECT_TRUE(run.window().menuEnabled(QStringLiteral("mnuChi")));
    // On failure this lists every message shown, joined with " | ".
    EXPECT_TRUE(run.messages.empty()) << run.messages.texts().join(" | ").toStdString();
    testing_support::FormTestEnvironment::saveScreenshot(run.window(), "corvane_frmstafogpre.png");
    run.exit();
}

}  // namespace
