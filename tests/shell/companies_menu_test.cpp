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
#include "framework/catalogue.h"
#include "framework/commands.h"
#include "framework/corvanem.h"
#include "framework/formregistry.h"
#include "framework/gridmodel.h"
#include "framework/texts.h"
#include "platform/dialogrunner.h"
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

// A fresh installation, no working company chosen yet: every window opened
// from its menu item either works without one, or says that no working
// company is chosen (in the message language) and closes; none shows an
// error of a file it could not find.
TEST_F(CompaniesMenu, WithNoWorkingCompanyAWindowOnACompanySaysSoAndCloses) {
    platform::DialogScript dialogs([](QDialog&) { return 0; });
    const QStringList mustSay{"frmmovimenti", "frmdipend", "frmelabore", "frmorelav",
                              "frmdatiditta"};
    for (const int lingua : {0, 1}) {
        SCOPED_TRACE(lingua ? "English" : "Italian");
        framework::setMessageLanguage(lingua);
        const QString said =
            lingua ? framework::texts::NoWorkingCompany : framework::texts::NessunaDitta;
        QStringList refused, opened;
        for (const framework::Procedure& p : framework::catalogue()) {
            if (p.menu.isEmpty() || !w().menuItem(p.menu) || !w().menuItem(p.menu)->isEnabled())
                continue;
            SCOPED_TRACE(p.form.toStdString());
            run_->messages.clear();
            trigger(p.menu.toLatin1().constData());
            const bool open = !w().mdiArea()->subWindowList().isEmpty();
            const QStringList texts = run_->messages.texts();
            if (texts.contains(said)) {
                EXPECT_EQ(texts, QStringList{said});
                EXPECT_FALSE(open) << "it stayed open";
                EXPECT_EQ(run_->messages.last().title, p.procedure);
                refused << p.form;
            } else {
                EXPECT_TRUE(open);
                for (const QString& text : texts)
                    EXPECT_FALSE(text.contains(QLatin1String("Error"))) << text.toStdString();
                opened << p.form;
            }
            w().mdiArea()->closeAllSubWindows();
            QApplication::processEvents();
        }
        for (const QString& form : mustSay)
            EXPECT_TRUE(refused.contains(form)) << form.toStdString();
        // The company register, where one is chosen, opens.
        EXPECT_TRUE(opened.contains(QStringLiteral("frmselditta")));
    }
    framework::setMessageLanguage(0);
}

// The working company's database damaged: a window opened on it says so in
// the message language, names the file and the menu path to the command
// that repairs it, as the menus show them, and closes; the error number is
// the one it always had.
TEST_F(CompaniesMenu, ADamagedCompanyDatabaseNamesTheRepairAndTheWindowCloses) {
    workingCompany(QStringLiteral("Alfa Srl"));
    const std::filesystem::path file = corvaneM().DirDitta / "DorviLavoro.mdb";
    {
        QByteArray bytes = testing_support::readFile(file);
        bytes.replace(100, 400, QByteArray(400, '\xff'));
        testing_support::writeFile(file, bytes);
    }
    auto caption = [&](const char* item) {
        return w().menuItem(QString::fromLatin1(item))->text().remove(QLatin1Char('&'));
    };
    const QString path = QString::fromStdString(file.string());
    const QString where = QStringLiteral("\"%1\" (menu \"%2\", \"%3\")")
                              .arg(caption("mnuRipris"), caption("mnuOpz"), caption("mnuUtia"));
    const struct {
        int lingua;
        QString text;
    } cases[] = {
        {0, "Errore # 3000 verificato: File di database danneggiato (" + path +
                "): il database della ditta di lavoro si ripara con " + where},
        {1, "Error # 3000Damaged database file (" + path +
                "): the working company's database is repaired with " + where},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lingua);
        framework::setMessageLanguage(c.lingua);
        run_->messages.clear();
        trigger("mnuCausal");
        EXPECT_EQ(run_->messages.texts(), QStringList{c.text});
        EXPECT_TRUE(w().mdiArea()->subWindowList().isEmpty()) << "the window stayed open";
    }
    framework::setMessageLanguage(0);
}

}  // namespace
