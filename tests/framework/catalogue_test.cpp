// The procedure catalogue: the lookups the main window makes and the facts
// the forms take from it.

#include "framework/catalogue.h"

#include <gtest/gtest.h>

#include <QSet>

#include "framework/corvanem.h"
#include "framework/formarchivio.h"

using namespace framework;

TEST(Catalogue, EveryOpenerLeadsToOneProcedure) {
    QSet<QString> forms, menus;
    QSet<int> buttons;
    for (const Procedure& p : catalogue()) {
        EXPECT_FALSE(forms.contains(p.form)) << p.form.toStdString();
        forms.insert(p.form);
        if (!p.menu.isEmpty()) {
            EXPECT_FALSE(menus.contains(p.menu)) << p.menu.toStdString();
            menus.insert(p.menu);
            EXPECT_EQ(procedureForMenu(p.menu), &p);
        }
        if (p.button) {
            EXPECT_FALSE(buttons.contains(p.button));
            buttons.insert(p.button);
            EXPECT_EQ(procedureForButton(p.button), &p);
        }
        EXPECT_EQ(procedureForForm(p.form), &p);
        // An opener has a caption to show.
        EXPECT_EQ(p.menu.isEmpty(), p.menuCaption.isEmpty()) << p.form.toStdString();
        EXPECT_EQ(p.button == 0, p.buttonCaption.isEmpty()) << p.form.toStdString();
        // The procedure word is a key of Accessi and Stampe (21 characters at most).
        EXPECT_LE(p.procedure.size(), 21) << p.procedure.toStdString();
    }
    // Side-panel buttons 1 to 9 open procedures; 10 opens nothing.
    EXPECT_EQ(buttons.size(), 9);
    EXPECT_EQ(procedureForButton(10), nullptr);
    EXPECT_EQ(procedureForButton(1)->form, "frmmovimenti");
    EXPECT_EQ(procedureForMenu("mnuSeldit")->statusPanel5, true);
    EXPECT_EQ(procedureForMenu("mnuNessuno"), nullptr);
    // Two forms share one word, so one settings file and one denial.
    EXPECT_EQ(proceduresForWord("Calcolo ore").size(), 2u);
    EXPECT_EQ(procedureForForm("frmviscartdip")->procedure, "Vis.cartellino dip.");
}

TEST(Catalogue, ReportDataFilesLieInTheFoldersOfTheRun) {
    resetCorvaneM();
    auto& m = corvaneM();
    m.DirDitta = "/ditte/D01";
    m.DirLavoro = "/lavoro";
    m.DirDati = "/dati";
    EXPECT_EQ(reportDataFile(*procedureForForm("frmdipend")),
              std::filesystem::path("/ditte/D01/DorviLavoro.mdb"));
    // The table types are the data area's, the codes the company's.
    EXPECT_EQ(reportDataFile(*procedureForForm("frmtipitabelle")),
              std::filesystem::path("/dati/Upgrade/Messaggi.mdb"));
    EXPECT_EQ(reportDataFile(*procedureForForm("frmtabelle")),
              std::filesystem::path("/ditte/D01/FileCorvane.mdb"));
    EXPECT_EQ(reportDataFile(*procedureForForm("frmstatus")),
              std::filesystem::path("/lavoro/TempDorvi.mdb"));
    EXPECT_FALSE(reportDataFile(*procedureForForm("frmcausali")));
    EXPECT_FALSE(reportDataFile(*procedureForForm("frmstafogpre")));
    resetCorvaneM();
}

TEST(Catalogue, FormTakesItsFlagsAndStateFromItsRow) {
    FormArchivio form("frmorelav");
    EXPECT_EQ(form.procedureWord(), "Ore lavorate");
    EXPECT_EQ(form.windowTitle(), "Gestione ore lavorate");
    EXPECT_TRUE(form.Nocnt);
    EXPECT_FALSE(form.GFzIns);
    EXPECT_FALSE(form.GFzAva);
    EXPECT_TRUE(form.GFzElitot);
    EXPECT_TRUE(form.GFzGraf);

    applyCatalogue(form, *procedureForForm("frmtabelle"));
    EXPECT_EQ(form.TPag, 3);
    EXPECT_TRUE(form.GFzPaga);
    EXPECT_TRUE(form.Nocnt);
    applyCatalogue(form, *procedureForForm("frmtipitabelle"));
    EXPECT_FALSE(form.Nocnt);
    EXPECT_TRUE(procedureForForm("frmordini")->grig);
    EXPECT_EQ(procedureForForm("frmelabore")->flags, CapabilityFlags{});
}
