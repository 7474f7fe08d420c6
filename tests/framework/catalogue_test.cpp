// The procedure catalogue: the lookups the main window makes and the facts
// the forms take from it.

#include "framework/catalogue.h"

#include <gtest/gtest.h>

#include <QSet>

#include "framework/corvanem.h"

using namespace framework;

TEST(Catalogue, EveryOpenerLeadsToOneProcedure) {
    QSet<QString> forms, menus;
    QSet<int> buttons;
    for (const Procedura& p : catalogo()) {
        EXPECT_FALSE(forms.contains(p.form)) << p.form.toStdString();
        forms.insert(p.form);
        if (!p.menu.isEmpty()) {
            EXPECT_FALSE(menus.contains(p.menu)) << p.menu.toStdString();
            menus.insert(p.menu);
            EXPECT_EQ(proceduraPerMenu(p.menu), &p);
        }
        if (p.pulsante) {
            EXPECT_FALSE(buttons.contains(p.pulsante));
            buttons.insert(p.pulsante);
            EXPECT_EQ(proceduraPerPulsante(p.pulsante), &p);
        }
        EXPECT_EQ(proceduraPerForm(p.form), &p);
        // The procedure word is a key of Accessi and Stampe (21 characters at most).
        EXPECT_LE(p.parola.size(), 21) << p.parola.toStdString();
    }
    // Side-panel buttons 1 to 9 open procedures; 10 opens nothing.
    EXPECT_EQ(buttons.size(), 9);
    EXPECT_EQ(proceduraPerPulsante(10), nullptr);
    EXPECT_EQ(proceduraPerPulsante(1)->form, "frmmovimenti");
    EXPECT_EQ(proceduraPerMenu("mnuSeldit")->pannello5, true);
    EXPECT_EQ(proceduraPerMenu("mnuNessuno"), nullptr);
    // Two forms share one word, so one settings file and one denial.
    EXPECT_EQ(procedurePerParola("Calcolo ore").size(), 2u);
    EXPECT_EQ(proceduraPerForm("frmviscartdip")->parola, "Vis.cartellino dip.");
}

TEST(Catalogue, ReportDataFilesLieInTheFoldersOfTheRun) {
    resetCorvaneM();
    auto& m = corvaneM();
    m.DirDitta = "/ditte/D01";
    m.DirLavoro = "/lavoro";
    EXPECT_EQ(fileDatiStampa(*proceduraPerForm("frmdipend")),
              std::filesystem::path("/ditte/D01/DorviLavoro.mdb"));
    EXPECT_EQ(fileDatiStampa(*proceduraPerForm("frmtipitabelle")),
              std::filesystem::path("/ditte/D01/FileCorvane.mdb"));
    EXPECT_EQ(fileDatiStampa(*proceduraPerForm("frmstatus")),
              std::filesystem::path("/lavoro/TempDorvi.mdb"));
    EXPECT_FALSE(fileDatiStampa(*proceduraPerForm("frmcausali")));
    EXPECT_FALSE(fileDatiStampa(*proceduraPerForm("frmstafogpre")));
    resetCorvaneM();
}

TEST(Catalogue, FormTakesItsFlagsAndStateFromItsRow) {
    FormArchivio form("frmorelav", "Ore lavorate");
    applicaCatalogo(form, *proceduraPerForm("frmorelav"));
    EXPECT_TRUE(form.Nocnt);
    EXPECT_FALSE(form.GFzIns);
    EXPECT_FALSE(form.GFzAva);
    EXPECT_TRUE(form.GFzElitot);
    EXPECT_TRUE(form.GFzGraf);

    applicaCatalogo(form, *proceduraPerForm("frmtabelle"));
    EXPECT_EQ(form.TPag, 3);
    EXPECT_TRUE(form.GFzPaga);
    EXPECT_FALSE(form.Nocnt);
    EXPECT_TRUE(proceduraPerForm("frmordini")->grig);
    EXPECT_EQ(proceduraPerForm("frmelabore")->flag, CapabilityFlags{});
}
