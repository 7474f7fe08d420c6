/*
 * Tests the window that prints employees' hour cards over a date range. SSEsegui_Click checks the
 * employee selection and the two dates in a fixed order. It then prints one card per employee to
 * the test printer and empties the selection again. The fixture fills Dipendenti and OreDip and
 * writes Ditta.dat, whose first field heads each page. The tests follow the refusals, the page
 * layout, the menu registration and a printer failure midway.
 */
#include "hourcards/frmstcartored.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "common/forms/formtestenvironment.h"
#include "common/temparea.h"
#include "data/database.h"
#include "framework/catalogue.h"
#include "framework/corvanem.h"
#include "framework/formregistry.h"
#include "hourcards/forms.h"
#include "platform/printer.h"

using hourcards::FrmStCartOreD;

class FrmStCartOreDTest : public ::testing::Test {
protected:
    FrmStCartOreDTest() {
        company_ = std::make_unique<data::Database>(env.makeCompanyDatabase());
        db().exec(QStringLiteral(
            "INSERT INTO Dipendenti (NumOrdine, Cognome, Nome, DataLic, CodOr) VALUES "
            "(1, 'Rossi', 'Anna', NULL, 1), (2, 'Bianchi', 'Luca', NULL, 1), "
            "(3, 'Verdi', 'Ugo', '2024-02-28', 1)"));
        db().exec(
            QStringLiteral("INSERT INTO OreDip (Dipend, Data, Tipo, Ora1, Min1) VALUES "
                           "(1, '2024-03-01', 1, '8', '0'), (2, '2024-03-02', 1, '4', '50')"));
        testing_support::writeFile(env.area.company() / "Ditta.dat",
                                   "\"ACME SRL\",\"Via Roma 1\",\"\"\r\n");
    }
    data::Database& db() { return *company_; }
    // FDipS is clicked only when its state differs from the mode wanted. Each call therefore
    // leaves it in that mode, whatever the previous case left.
    void fill(FrmStCartOreD& f, bool single, const char* first, const char* last, const char* from,
              const char* to) {
        if (f.Dipendenti->FDipS->isChecked() != single) f.Dipendenti->FDipS->click();
        f.Dipendenti->FDip1->setText(QString::fromLatin1(first));
        f.Dipendenti->FDip2->setText(QString::fromLatin1(last));
        f.FDat1->setText(QString::fromLatin1(from));
        f.FDat2->setText(QString::fromLatin1(to));
    }

    testing_support::FormTestEnvironment env;
    std::unique_ptr<data::Database> company_;
    platform::TestPrinters printers{{{QStringLiteral("Laser")}}, false};
};

// Each refused selection shows exactly one message titled with the procedure name. The cases
// follow the checks: employee missing in single mode, reversed employee range, bad number, missing
// start date, missing end date, bad date, reversed dates.
TEST_F(FrmStCartOreDTest, ChecksTheSelectionBeforeAnythingIsPrinted) {
    auto f = env.open<FrmStCartOreD>();
    EXPECT_FALSE(f->Dipendenti->FDipS->isChecked());
    EXPECT_FALSE(f->Dipendenti->FDip2->isHidden());
    EXPECT_TRUE(f->FDat1->text().isEmpty());
    const struct {
        bool single;
        const char *first, *last, *from, *to, *message;
    } refused[] = {
        {true, "", "5", "01/03/2024", "02/03/2024", "Inserire un dipendente"},
        {false, "10", "9", "01/03/2024", "02/03/2024", "Intervallo tra dipendenti errato"},
        {false, "1a", "9", "01/03/2024", "02/03/2024",
         "Verificare che i dati siano inseriti correttamente"},
        {false, "", "", "", "", "Inserire la data iniziale"},
        {false, "", "", "01/03/2024", "", "Inserire la data finale"},
        {false, "", "", "99/99/2024", "02/03/2024",
         "Verificare che i dati siano inseriti correttamente"},
        {false, "", "", "03/03/2024", "02/03/2024", "Intervallo tra date errato"},
    };
    for (const auto& c : refused) {
        env.messages.clear();
        fill(*f, c.single, c.first, c.last, c.from, c.to);
        f->SSEsegui_Click();
        EXPECT_EQ(env.messages.texts(), QStringList{QString::fromLatin1(c.message)})
            << c.first << "/" << c.last << "/" << c.from << "/" << c.to;
        EXPECT_EQ(env.messages.last().title, "Stampa ore dipendenti");
    }
    // Empty ends were written as 0 and 99999; the mode survives a failed check.
    fill(*f, false, "", "", "03/03/2024", "02/03/2024");
    f->SSEsegui_Click();
    EXPECT_EQ(f->Dipendenti->FDip1->text(), "0");
    EXPECT_EQ(f->Dipendenti->FDip2->text(), "99999");
    EXPECT_TRUE(platform::printer().documents().empty());
    env.saveScreenshot(*f, "frmstcartored.png");
}

// Each card lists every day of the range after its heading. Employee 2 has hours only on the
// second, so on page 2 that day sits one line below where the first of March sat on page 1. Its
// Min1 of "50" shows as 4,50.
TEST_F(FrmStCartOreDTest, PrintsOneCardPerEmployeeAndGoesBackToAnEmptyRange) {
    auto f = env.open<FrmStCartOreD>();
    fill(*f, false, "", "", "01/03/2024", "02/03/2024");
    f->SSEsegui_Click();
    EXPECT_EQ(env.messages.texts(), QStringList{"Stampa inviata correttamente"});
    EXPECT_EQ(env.messages.last().icon, platform::Icon::Information);
    const auto& docs = platform::printer().documents();
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_TRUE(docs[0].ended);
    ASSERT_EQ(docs[0].pages.size(), 2u);  // employee 3 had left
    const auto& first = docs[0].pages[0].lines;
    ASSERT_GE(first.size(), 12u);
    EXPECT_EQ(first[0].text, " ");
    EXPECT_TRUE(first[2].text.startsWith("ACME SRL"));
    EXPECT_EQ(first[8].text, "Dipendente: 1     Rossi                Anna");
    EXPECT_TRUE(first[8].bold);
    EXPECT_FALSE(first[10].bold);
    EXPECT_EQ(first[10].text, "01/03/24 Ven  8,00 ");
    EXPECT_EQ(first[10].font, "Courier New");
    EXPECT_TRUE(docs[0].pages[1].lines[2].text.endsWith("Pag. 2"));
    EXPECT_EQ(docs[0].pages[1].lines[11].text, "02/03/24 Sab  4,50 ");
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM Dipendenti")).toInt(), 3);

    // Back to an empty range.
    EXPECT_FALSE(f->Dipendenti->FDipS->isChecked());
    for (QLineEdit* b : {f->Dipendenti->FDip1, f->Dipendenti->FDip2, f->FDat1, f->FDat2})
        EXPECT_TRUE(b->text().isEmpty());

    // One employee; then a range of employees who have all left.
    env.messages.clear();
    // In single mode only FDip1 counts. A range holding only employee 3, who had left, gives the
    // no-data message and adds no document.
    fill(*f, true, "2", "", "01/03/2024", "01/03/2024");
    f->SSEsegui_Click();
    ASSERT_EQ(docs.size(), 2u);
    ASSERT_EQ(docs[1].pages.size(), 1u);
    EXPECT_TRUE(docs[1].pages[0].lines[8].text.startsWith("Dipendente: 2"));
    env.messages.clear();
    fill(*f, false, "3", "3", "01/03/2024", "01/03/2024");
    f->SSEsegui_Click();
    EXPECT_EQ(env.messages.texts(), QStringList{"Non ci sono dati da stampare"});
    EXPECT_EQ(docs.size(), 2u);
}

// Both hour-card windows must be registered and reachable from their menu entries, with the
// captions and procedure names the windows themselves show.
TEST_F(FrmStCartOreDTest, BothHourCardWindowsAreReachableFromTheirMenus) {
    framework::FormRegistry registry;
    hourcards::registerForms(registry);
    const struct {
        const char *menu, *form, *caption, *procedure;
    } windows[] = {
        {"mnuViscd", "frmviscartored", "Visualizzazione cartellino ore dipendenti",
         "Vis. ore dipendenti"},
        {"mnuStacd", "frmstcartored", "Stampa cartellino ore dipendenti", "Stampa ore dipendenti"},
    };
    for (const auto& w : windows) {
        EXPECT_TRUE(registry.hasForm(QString::fromLatin1(w.form))) << w.form;
        const framework::Procedure* entry =
            framework::procedureForMenu(QString::fromLatin1(w.menu));
        ASSERT_NE(entry, nullptr) << w.menu;
        EXPECT_EQ(entry->form, w.form);
        EXPECT_EQ(entry->caption, w.caption);
        EXPECT_EQ(entry->procedure, w.procedure);
        EXPECT_TRUE(entry->nocnt);
    }
    auto f = env.open<FrmStCartOreD>();
    EXPECT_EQ(framework::corvaneM().ProcCorrente, "Stampa ore dipendenti");
    EXPECT_EQ(f->windowTitle(), "Stampa cartellino ore dipendenti");
    EXPECT_FALSE(env.surface.menuEnabled("mnuIns"));
    EXPECT_FALSE(env.surface.menuEnabled("mnuStampa"));
    EXPECT_EQ(f->FileDitta, env.area.company() / "Ditta.dat");
}

TEST_F(FrmStCartOreDTest, APrinterFailureAbandonsTheCardsAndReportsNoSuccess) {
    platform::TestPrinter failing{QStringLiteral("Rotta")};
    failing.failAtLine = 5;
    platform::TestPrinters broken({failing}, false);
    auto f = env.open<FrmStCartOreD>();
    fill(*f, false, "", "", "01/03/2024", "02/03/2024");
    f->SSEsegui_Click();
    EXPECT_FALSE(env.messages.texts().contains("Stampa inviata correttamente"));
    EXPECT_FALSE(env.messages.empty());
    const auto& docs = platform::printer().documents();
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_TRUE(docs[0].aborted);
    EXPECT_FALSE(docs[0].ended);
}
