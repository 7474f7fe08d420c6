/*
 * Tests the table types form over a Messaggi database made in the Upgrade data area, which the
 * fixture provides with types CA and CC. The FileCorvane company database is also created. The
 * test checks the grid, a duplicate code refused regardless of case, a new type stored, and the
 * printed layout produced through the print-layout dialog.
 */
#include "masterdata/frmtipitabelle.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include "common/forms/formtestenvironment.h"
#include "data/database.h"
#include "framework/frmsetnomest.h"
#include "platform/dialogrunner.h"
#include "printonscreen.h"

namespace {

using masterdata::FrmTipiTabelle;
namespace fs = std::filesystem;

class FrmTipiTabelleTest : public ::testing::Test {
protected:
    FrmTipiTabelleTest() {
        // The path is kept so the test can read TipiTabelle directly after a save.
        types = env.area.makeDatabase("Messaggi", env.area.dataArea() / "Upgrade");
        env.makeCompanyDatabase("FileCorvane");
    }
    testing_support::FormTestEnvironment env;
    fs::path types;
};

TEST_F(FrmTipiTabelleTest, ListsEditsAndPrintsTheTypes) {
    auto form = env.open<FrmTipiTabelle>();
    EXPECT_TRUE(env.messages.empty());
    ASSERT_EQ(form->TipiT->model()->rowCount(), 2);
    EXPECT_EQ(form->TipiT->model()->index(0, 0).data().toString(), "CA");  // by code
    EXPECT_EQ(form->TipiT->model()->columnCount(), 2);  // the reference code stays out of sight

    form->Inserisci();
    // "cc" is refused because it matches the stored "CC" regardless of case.
    form->FCod->setText("cc");  // the code exists, whatever the case
    form->FDes->setText("Doppione");
    form->Aggiorna();
    EXPECT_EQ(env.messages.last().text, "Attenzione: posizione occupata - codice gia' utilizzato");
    form->StopOp();
    form->Inserisci();
    form->FCod->setText("ZZ");
    form->FDes->setText("Altre causali");
    form->Aggiorna();
    data::Database db(types);
    EXPECT_EQ(db.scalar("SELECT Descrizione FROM TipiTabelle WHERE Codice = 'ZZ'").toString(),
              "Altre causali");

    // The print: the layout chosen in the print-layout dialog, on the screen.
    mdtest::printOnScreen(env, *form, "Tipi tabelle", "Tabel1");
    ASSERT_EQ(form->Stampa1.layout().rows.size(), 3u)
        << form->Stampa1.LastErrorString.toStdString();
    EXPECT_EQ(form->Stampa1.layout().rows[0], (QStringList{"CA", "Causali di magazzino"}));
    EXPECT_EQ(form->Stampa1.layout().rows[2], (QStringList{"ZZ", "Altre causali"}));
    testing_support::FormTestEnvironment::saveScreenshot(*form, "frmtipitabelle.png");
}

}  // namespace
