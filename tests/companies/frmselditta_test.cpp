// The company register end to end: two companies created, one made the
// working company; a creation that fails part-way; deleting.

#include "companies/frmselditta.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QTableView>

#include "common/forms/formtestenvironment.h"
#include "common/temparea.h"
#include "data/database.h"
#include "framework/commands.h"
#include "framework/corvanem.h"
#include "framework/gridmodel.h"
#include "framework/workspace.h"

namespace {

namespace fs = std::filesystem;
using companies::FrmSelDitta;
using framework::corvaneM;
using platform::Answer;
using testing_support::folderEntries;
using testing_support::writeFile;

class FrmSelDittaTest : public ::testing::Test {
protected:
    // Builds the data area each test starts from: the Ditte register database, two template files
    // in Upgrade, the defaults file and the workspace file. The first test finds both templates
    // copied into a new company directory, and the second makes creation fail by removing one of
    // them. The decimals format written here is the amount format that applies once a company with
    // decimals is chosen, as "#,##0.00" is for Beta Spa.
    FrmSelDittaTest() {
        env.makeDataAreaDatabase(QStringLiteral("Ditte"));
        writeFile(upgrade() / "FileCorvane.mdb", "modello");
        writeFile(upgrade() / "Melvia.mdb", "modello");
        framework::InstallDefaults d;
        d.amountFormat = QStringLiteral("#,##0");
        d.decimalsFormat = QStringLiteral("#,##0.00");
        d.maxLen = QStringLiteral("20");
        EXPECT_TRUE(framework::writeDefaults(env.area.dataArea() / "Opzioni.dat", d));
        framework::WorkspaceSettings s;
        s.programTitle = QStringLiteral("Dorvi");
        s.lingua = QStringLiteral("0");
        s.dataFolder = QString::fromStdString(env.area.dataArea().string());
        EXPECT_TRUE(framework::writeWorkspace(env.area.startup(), s));
    }
    // The Upgrade folder holds the templates that company creation copies.
    fs::path upgrade() const { return env.area.dataArea() / "Upgrade"; }
    // Without a typed directory, a company is saved under dataArea/name. For example, "Alfa Srl"
    // is stored as "Alfa Srl:<dataArea>/Alfa Srl" in names().
    fs::path companyDir(const char* name) const { return env.area.dataArea() / name; }

    // A new company typed into the panel and saved.
    void create(FrmSelDitta& form, const QString& name, bool euro = false, bool decimals = false) {
        // A form still in edit state would not take a new insert, so callers first cancel the row
        // that an empty register opens.
        framework::insertCommand();
        form.FDen->setText(name);
        form.FDen_LostFocus();
        form.Check1->setChecked(euro);
        form.FDec->setChecked(decimals);
        framework::saveCommand();
    }
    // Reads the register straight from the database rather than from the grid. Each entry is
    // "name:directory", and ORDER BY 1 sorts by that joined string, so the list comes out in name
    // order.
    QStringList names() {
        QStringList out;
        data::Database d(env.area.dataArea() / "Ditte.mdb");
        data::Statement st =
            d.prepare("SELECT Denominazione || ':' || Directory FROM ElencoDitte ORDER BY 1");
        while (st.step()) out << st.columnText(0);
        return out;
    }
    // The personal key and the other commands act on the grid's current row, so this moves the
    // current index to column 0 of the given row.
    void pick(FrmSelDitta& form, int row) {
        form.TipiT->setCurrentIndex(form.gridModel()->index(row, 0));
    }

    testing_support::FormTestEnvironment env;
};

TEST_F(FrmSelDittaTest, TwoCompaniesCreatedAndOneMadeTheWorkingCompany) {
    // An empty register says so and opens a new row.
    auto form = env.open<FrmSelDitta>();
    // Opening on an empty register shows exactly one message and leaves a new row in edit state.
    EXPECT_EQ(env.messages.texts(), QStringList{"Archivio vuoto. Inserire i dati"});
    EXPECT_TRUE(form->inEditState());
    // Drops that new row, so that create() starts from a form that is not editing.
    framework::cancelCommand();
    env.messages.clear();

    create(*form, QStringLiteral("Alfa Srl"));
    // ErrOp 0 marks a successful save. On failure, the joined message texts become the failure
    // output.
    ASSERT_EQ(corvaneM().ErrOp, 0) << env.messages.texts().join('|').toStdString();
    create(*form, QStringLiteral("Beta Spa"), true, true);
    ASSERT_EQ(corvaneM().ErrOp, 0);
    EXPECT_TRUE(env.messages.texts().isEmpty()) << env.messages.texts().join('|').toStdString();
    const QString alfa = QString::fromStdString(companyDir("Alfa Srl").string());
    const QString beta = QString::fromStdString(companyDir("Beta Spa").string());
    EXPECT_EQ(names(), (QStringList{"Alfa Srl:" + alfa, "Beta Spa:" + beta}));
    EXPECT_EQ(
        folderEntries(companyDir("Beta Spa")),
        (std::set<std::string>{"Ditta.dat", "DorviLavoro.mdb", "FileCorvane.mdb", "Melvia.mdb"}));
    EXPECT_FALSE(form->inEditState());
    EXPECT_EQ(form->gridModel()->rowCount(), 2);
    // Beta Spa was created with the euro box checked, and its row shows -1 in column 3.
    EXPECT_EQ(form->gridModel()->data(form->gridModel()->index(1, 3)).toLongLong(), -1);

    // The personal key makes the current row the working company.
    EXPECT_TRUE(env.surface.keyVisible(2, 1));
    EXPECT_TRUE(env.surface.keyEnabled(2, 1));
    pick(*form, 1);
    // Setting the key's value to 1 stands for a press. Tasto1 handles it and puts the value back
    // to 0.
    env.surface.setKeyValue(2, 1, 1);
    form->Tasto1();
    EXPECT_EQ(env.surface.keyValue(2, 1), 0);
    // Status panels 5 and 6 show the chosen company's name and its currency.
    EXPECT_EQ(env.surface.panelText(5), "Beta Spa");
    EXPECT_EQ(env.surface.panelText(6), "Euro");
    EXPECT_EQ(corvaneM().DirDitta, companyDir("Beta Spa"));
    EXPECT_EQ(corvaneM().FormatoImporti, "#,##0.00");
    const framework::WorkspaceRead back = framework::readWorkspace(env.area.startup());
    EXPECT_EQ(back.settings.nomeDitta, "Beta Spa");
    EXPECT_EQ(back.settings.dirDitta, beta);
    // The workspace file on disk keeps the euro choice as "E".
    EXPECT_EQ(back.settings.valuta, "E");
    EXPECT_TRUE(env.messages.texts().isEmpty());

    // A fixed size keeps the saved screenshot the same from run to run.
    form->resize(520, 340);
    testing_support::FormTestEnvironment::saveScreenshot(*form, "frmselditta.png");
}

TEST_F(FrmSelDittaTest, ACreationThatFailsPartWayLeavesNothingAndTheRegisterAsItWas) {
    auto form = env.open<FrmSelDitta>();
    framework::cancelCommand();
    create(*form, QStringLiteral("Alfa Srl"));
    env.messages.clear();

    // A template that cannot be copied.
    fs::remove(upgrade() / "Melvia.mdb");
    create(*form, QStringLiteral("Gamma"));
    // Exactly one message appears: error 3024, with text that ends in the missing template's path.
    ASSERT_EQ(env.messages.texts().size(), 1);
    EXPECT_TRUE(
        env.messages.texts().front().startsWith("Errore # 3024 verificato: File non "
                                                "trovato: "))
        << env.messages.texts().front().toStdString();
    EXPECT_TRUE(env.messages.texts().front().endsWith("Melvia.mdb"));
    // No part-made company directory is left behind.
    EXPECT_FALSE(fs::exists(companyDir("Gamma")));
    EXPECT_TRUE(form->inEditState());  // the new row is still there to mend or drop
    framework::cancelCommand();
    writeFile(upgrade() / "Melvia.mdb", "modello");

    // A directory that exists; a name already in the register, whose new
    // directory is taken back.
    for (const auto& [name, dir, message] :
         std::initializer_list<std::tuple<QString, QString, QString>>{
             {"Delta", QString::fromStdString(env.area.company().string()),
              "Directory errata o gia' esistente"},
             {"ALFA SRL", QString::fromStdString(companyDir("Altra").string()),
              "Attenzione: posizione occupata - codice gia' utilizzato"},
             {"Eta \"E\"", QString::fromStdString(companyDir("Eta").string()),
              "Controllare la validita' dei dati inseriti"}}) {
        // Each case saves with a typed directory and expects a single message. The directory is
        // one that already exists, a name that differs from "Alfa Srl" only in letter case, or a
        // name holding double quotes.
        env.messages.clear();
        framework::insertCommand();
        form->FDen->setText(name);
        form->FDir->setText(dir);
        framework::saveCommand();
        // On failure, the case's name is printed beside the mismatch.
        EXPECT_EQ(env.messages.texts(), QStringList{message}) << name.toStdString();
        framework::cancelCommand();
    }
    // The directories that were made for the refused names are gone afterwards.
    EXPECT_FALSE(fs::exists(companyDir("Altra")));
    EXPECT_FALSE(fs::exists(companyDir("Eta")));
    // Only "Alfa Srl" is still in the register.
    EXPECT_EQ(names().size(), 1);
}

TEST_F(FrmSelDittaTest, DeletingRefusesTheWorkingCompanyAndAsksBeforeRemovingADirectory) {
    auto form = env.open<FrmSelDitta>();
    framework::cancelCommand();
    create(*form, QStringLiteral("Alfa Srl"));
    create(*form, QStringLiteral("Beta Spa"));
    // Sets the working company directly through the shared variables, since deletion compares
    // against DirDitta.
    corvaneM().DirDitta = companyDir("Alfa Srl");
    env.messages.clear();

    // The working company stays, without a question.
    form->editGridRow(0);
    // Deleting the working company gives one message and asks no question.
    framework::deleteCommand();
    EXPECT_EQ(env.messages.texts(), QStringList{"Non e' possibile cancellare la ditta di lavoro"});
    EXPECT_EQ(names().size(), 2);

    // A "No" to the row asks nothing about the directory.
    env.messages.clear();
    form->editGridRow(1);
    // Scripted answers are used up in order by the questions the form asks. A single No stops the
    // deletion after the first question.
    env.messages.script({Answer::No});
    framework::deleteCommand();
    EXPECT_EQ(env.messages.texts(), QStringList{"Confermi cancellazione ditta Beta Spa"});

    // The row, then its directory.
    env.messages.clear();
    form->editGridRow(1);
    // Two Yes answers: the first confirms the row, the second confirms removing the company's
    // files.
    env.messages.script({Answer::Yes, Answer::Yes});
    framework::deleteCommand();
    EXPECT_EQ(env.messages.texts(),
              (QStringList{"Confermi cancellazione ditta Beta Spa",
                           "Devo cancellare tutti gli archivi della ditta Beta Spa"}));
    EXPECT_EQ(names().size(), 1);
    EXPECT_FALSE(fs::exists(companyDir("Beta Spa")));
    // Deleting Beta Spa leaves the other company's directory untouched.
    EXPECT_TRUE(fs::exists(companyDir("Alfa Srl") / "Ditta.dat"));
}

TEST_F(FrmSelDittaTest, TheDirectoryOfASavedCompanyCannotBeChanged) {
    auto form = env.open<FrmSelDitta>();
    framework::cancelCommand();
    create(*form, QStringLiteral("Alfa Srl"));
    env.messages.clear();
    form->editGridRow(0);
    // Tries to change the directory of a row that is already saved.
    form->FDir->setText(QStringLiteral("/altrove"));
    framework::saveCommand();
    EXPECT_EQ(env.messages.texts(), QStringList{"Non e' possibile variare la directory"});
    // After it is refused, the field shows the stored directory again and the register is
    // unchanged.
    EXPECT_EQ(form->FDir->text(), QString::fromStdString(companyDir("Alfa Srl").string()));
    EXPECT_EQ(names(),
              QStringList{"Alfa Srl:" + QString::fromStdString(companyDir("Alfa Srl").string())});
}

}  // namespace
