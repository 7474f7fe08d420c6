// The companies from the main window: the register from its menu item and
// from the company panel, two companies created, one made the working company
// (the status bar follows), and its data form opened on it.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>

#include "companies/frmdatiditta.h"
#include "companies/frmselditta.h"
#include "framework/commands.h"
#include "framework/corvanem.h"
#include "framework/formregistry.h"
#include "framework/gridmodel.h"
#include "shell/builtforms.h"
#include "shell/corvane.h"
#include "shellfixture.h"

namespace {

using companies::FrmDatiDitta;
using companies::FrmSelDitta;
using framework::corvaneM;

class CompaniesMenu : public shell_test::InstalledProgram {
protected:
    void create(FrmSelDitta& form, const QString& name) {
        trigger("mnuIns");
        form.FDen->setText(name);
        form.FDen_LostFocus();
        trigger("mnuAggio");
    }
};

TEST_F(CompaniesMenu, TwoCompaniesCreatedAndTheStatusBarFollowsTheChoice) {
    EXPECT_TRUE(w().menuEnabled(QStringLiteral("mnuSeldit")));
    EXPECT_TRUE(w().menuEnabled(QStringLiteral("mnuDitM")));
    EXPECT_EQ(w().panelText(5), QString());

    // The first opening finds the register empty and starts a new row.
    w().panelDoubleClick(5);
    QApplication::processEvents();
    auto* form = qobject_cast<FrmSelDitta*>(active());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(run_->messages.texts(), QStringList{"Archivio vuoto. Inserire i dati"});
    trigger("mnuAnn");

    create(*form, QStringLiteral("Alfa Srl"));
    create(*form, QStringLiteral("Beta Spa"));
    ASSERT_EQ(form->gridModel()->rowCount(), 2) << run_->messages.texts().join('|').toStdString();
    EXPECT_TRUE(w().menuEnabled(QStringLiteral("mnuTasto1")));

    // Beta becomes the working company through the personal key's menu item.
    form->TipiT->setCurrentIndex(form->gridModel()->index(1, 0));
    trigger("mnuTasto1");
    EXPECT_EQ(w().panelText(5), QStringLiteral("Beta Spa"));
    EXPECT_EQ(corvaneM().DirDitta, corvaneM().DirDati / "Beta Spa");
    EXPECT_EQ(shell::readWorkspace(startup_).settings.nomeDitta, QStringLiteral("Beta Spa"));

    // A second choice of the register brings the same window to the front.
    trigger("mnuSeldit");
    EXPECT_EQ(active(), form);
    EXPECT_EQ(w().mdiArea()->subWindowList().size(), 1);

    // The company data form opens on the working company's first data file.
    trigger("mnuDitM");
    auto* data = qobject_cast<FrmDatiDitta*>(active());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->box(QStringLiteral("FRag"))->text(), QStringLiteral("Beta Spa"));
    EXPECT_EQ(w().panelText(1), QStringLiteral("Dati ditta"));
    EXPECT_TRUE(w().menuEnabled(QStringLiteral("mnuAggio")));
    EXPECT_EQ(run_->messages.texts().size(), 1) << run_->messages.texts().join('|').toStdString();
}

}  // namespace
