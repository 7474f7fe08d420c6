#include "masterdata/frmtabelle.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>

#include "common/forms/formtestenvironment.h"
#include "data/database.h"
#include "framework/recordcommands.h"

namespace {

using masterdata::FrmTabelle;
namespace fs = std::filesystem;

class FrmTabelleTest : public ::testing::Test {
protected:
    FrmTabelleTest() {
        data::Database types(env.area.makeDatabase("Messaggi", env.area.dataArea() / "Upgrade"));
        types.exec(
            "UPDATE TipiTabelle SET Note = 'Causali della contabilita''' WHERE Codice = 'CC'");
        codes = env.makeCompanyDatabase("FileCorvane");
        data::Database(codes).exec(
            "INSERT INTO Tabelle (Tipo, Codice, Descrizione) VALUES ('CC', '01', 'Vendita'), "
            "('CC', '02', 'Acquisto'), ('XX', '01', 'Altro')");
    }
    // The main window's page commands.
    static void nextPage(FrmTabelle& f) {
        if (f.Pag == f.TPag) return;
        framework::PaginaAvanti(f);
        if (f.Trig) f.PagAva();
    }
    static void previousPage(FrmTabelle& f) {
        if (f.Pag == 1) return;
        framework::PaginaIndietro(f);
        if (f.Trig) f.PagInd();
    }
    int rowOf(FrmTabelle& f, const QString& type) {
        for (int r = 0; r < f.TipiT->model()->rowCount(); ++r)
            if (f.TipiT->model()->index(r, 0).data().toString() == type) return r;
        return -1;
    }

    testing_support::FormTestEnvironment env;
    fs::path codes;
};

TEST_F(FrmTabelleTest, PagesFollowTheTypeChosenOnTheFirst) {
    auto form = env.open<FrmTabelle>();
    EXPECT_TRUE(env.messages.empty());
    EXPECT_EQ(form->Pag, 1);
    EXPECT_FALSE(env.surface.menuEnabled("mnuIns"));
    // The types are listed from the start.
    EXPECT_EQ(form->TipiT->model()->rowCount(), 2);

    // A type that is not the first, without codes: an empty list, and no new
    // code is forced on entering.
    ASSERT_EQ(rowOf(*form, "CA"), 1);
    form->TipiT_DblClick(rowOf(*form, "CA"));
    EXPECT_EQ(form->Pag, 2);
    EXPECT_EQ(static_cast<QGroupBox*>(form->Pagina[1])->title(),
              "Tabella tipo CA Causali di magazzino");
    EXPECT_EQ(form->Tabe->model()->rowCount(), 0);
    EXPECT_EQ(env.surface.panelText(3), "Totale records 0");
    EXPECT_FALSE(form->inEditState());
    previousPage(*form);

    // A double click on "CC": its codes, the last one current, with the record commands.
    form->TipiT_DblClick(rowOf(*form, "CC"));
    EXPECT_EQ(form->Pag, 2);
    EXPECT_EQ(static_cast<QGroupBox*>(form->Pagina[1])->title(),
              "Tabella tipo CC Causali contabili");
    EXPECT_EQ(form->Tabe->model()->rowCount(), 2);
    EXPECT_EQ(form->FCod->text(), "02");
    EXPECT_EQ(env.surface.panelText(3), "Totale records 2");
    EXPECT_TRUE(env.surface.menuEnabled("mnuIns"));
    EXPECT_TRUE(env.surface.menuEnabled("mnuStampa"));

    // A new code gets the chosen type; a repeated one is refused.
    form->Inserisci();
    EXPECT_FALSE(env.surface.menuEnabled("mnuPaga"));
    form->FCod->setText("03");
    form->FDes->setText("Reso");
    form->Aggiorna();
    EXPECT_TRUE(env.messages.empty());
    EXPECT_TRUE(env.surface.menuEnabled("mnuPaga"));
    form->Inserisci();
    form->FCod->setText("01");
    form->Aggiorna();
    EXPECT_EQ(env.messages.last().text, "Attenzione: posizione occupata - codice gia' utilizzato");
    form->StopOp();
    data::Database db(codes);
    EXPECT_EQ(db.scalar("SELECT Tipo FROM Tabelle WHERE Codice = '03'").toString(), "CC");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Tabelle").toInt(), 4);

    // The notes page: the type's notes, the record commands off.
    nextPage(*form);
    EXPECT_EQ(form->Pag, 3);
    EXPECT_EQ(form->FNot->toPlainText(), "Causali della contabilita'");
    EXPECT_FALSE(env.surface.menuEnabled("mnuIns"));
    previousPage(*form);
    EXPECT_TRUE(env.surface.menuEnabled("mnuIns"));
    EXPECT_EQ(form->Tabe->model()->rowCount(), 3);

    // Back on the types page the count is every code of every type.
    previousPage(*form);
    EXPECT_EQ(form->Pag, 1);
    EXPECT_EQ(env.surface.panelText(3), "Totale records 4");
    EXPECT_FALSE(env.surface.menuEnabled("mnuIns"));
    testing_support::FormTestEnvironment::saveScreenshot(*form, "frmtabelle.png");
}

}  // namespace
