/*
 * Walks the employee form through numbering, validation, lookups, search and printing. The company
 * database holds schedule 12, and the banks database (FileCorvane) holds bank AB with agency 1.
 * Saves go through Aggiorna, and refusals are read from the recorded messages. The search dialog
 * is driven by a DialogScript, and the print goes to the screen through the report control, whose
 * layout is then inspected.
 */
#include "masterdata/frmdipend.h"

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
#include "masterdata/ricdipend.h"
#include "platform/dialogrunner.h"
#include "printonscreen.h"

namespace {

using masterdata::FrmDipend;
namespace fs = std::filesystem;

class FrmDipendTest : public ::testing::Test {
protected:
    // The search object returned by Ricdipend::search() is shared, so it is reset to keep criteria
    // from an earlier test out of this one.
    FrmDipendTest() { masterdata::Ricdipend::search().reset(); }
    testing_support::FormTestEnvironment env;
};

TEST_F(FrmDipendTest, EmployeesAreNumberedCheckedLookedUpSearchedAndPrinted) {
    data::Database db(env.makeCompanyDatabase());
    db.exec("INSERT INTO Orari (CodOr, Descrizione) VALUES (12, 'Turno notte')");
    data::Database banks(env.makeCompanyDatabase("FileCorvane"));
    banks.exec("INSERT INTO Banche (Codice, Descrizione) VALUES ('AB', 'Cassa Rurale')");
    banks.exec("INSERT INTO Agenzie (CodBanca, Codice, Descrizione) VALUES ('AB', '1', 'Centro')");

    auto form = env.open<FrmDipend>();
    // The first employee of an empty table gets number 1.
    EXPECT_EQ(env.messages.texts(), QStringList{"Archivio vuoto. Inserire i dati"});
    EXPECT_EQ(form->FCod->text(), "1");
    form->FCog->setText("D'Amico");
    env.messages.clear();
    form->Aggiorna();
    // A save without a schedule code is refused, and nothing is stored.
    EXPECT_EQ(env.messages.texts(), QStringList{"Inserire tabella orario"});
    form->FCodOr->setText("12");
    // Typing a code fills the description box beside it. The bank box below works the same way,
    // through the padded bank and agency codes.
    EXPECT_EQ(form->FDOr->text(), "Turno notte");
    form->FBan->setText("AB 1  ");
    EXPECT_EQ(form->FDba->text(), "Cassa Rurale Centro");
    // An impossible date blocks the save. Once the date is cleared the row is stored, with Minuti
    // at 0 and the bank box kept with its padding.
    form->FDlic->setText("31/02/2024");  // no such day
    env.messages.clear();
    form->Aggiorna();
    EXPECT_EQ(env.messages.texts(), QStringList{"Controllare la validita' dei dati inseriti"});
    form->FDlic->clear();
    form->Aggiorna();
    EXPECT_EQ(
        db.scalar("SELECT Cognome || '|' || Minuti || '|' || Banca FROM Dipendenti").toString(),
        "D'Amico|0|AB 1  ");

    // With employees 1, 2 and 7 the next number is 8; number 0 is refused.
    db.exec(
        "INSERT INTO Dipendenti (NumOrdine, Cognome, Reparto, CodOr, Ore) VALUES "
        "(2, 'Rossi', 'A1', 12, 40), (7, 'Rossini', 'A1', 12, 38)");
    // The proposed number is one above the highest stored (7 gives 8), not the first gap (3).
    form->Inserisci();
    EXPECT_EQ(form->FCod->text(), "8");
    form->FCod->setText("0");
    env.messages.clear();
    form->Aggiorna();
    EXPECT_EQ(env.messages.texts(), QStringList{"Numero non valido"});
    form->StopOp();

    // The number of a stored employee cannot change.
    form->Ordinamento();
    // Changing the number of a stored employee is refused, and the box goes back to the stored
    // value 1.
    form->FCod->setText("5");
    env.messages.clear();
    form->Aggiorna();
    EXPECT_EQ(env.messages.texts(), QStringList{"Non e' possibile variare il numero"});
    EXPECT_EQ(form->FCod->text(), "1");

    // The search dialog: the surnames beginning with "ross", one after the other.
    {
        // The script runs when Rice opens the dialog. "ross" finds Rossi, the next press finds
        // Rossini, and a third press finds no one, which raises the message checked after Rice
        // returns.
        platform::DialogScript script([&](QDialog& d) {
            auto& search = dynamic_cast<masterdata::Ricdipend&>(d);
            search.FRCog->setText("ross");
            search.SSEsegui_Click();
            EXPECT_EQ(form->FCog->text(), "Rossi");
            EXPECT_TRUE(search.SSCommand1->isDefault());
            search.SSCommand1_Click();
            EXPECT_EQ(form->FCog->text(), "Rossini");
            search.SSCommand1_Click();
            return 0;
        });
        env.messages.clear();
        form->Rice();
        EXPECT_EQ(env.messages.texts(),
                  QStringList{"Nessun altro dipendente corrisponde alla selezione"});
    }

    // The printed list through the report control.
    mdtest::printOnScreen(env, *form, "Dipendenti", "Dipendenti");
    // Three employees give three rows. The final total 78 is 40 + 38 from the two inserted
    // employees, so the first employee's hours add nothing.
    const platform::ReportLayout& printed = form->Stampa1.layout();
    ASSERT_EQ(printed.rows.size(), 3u) << form->Stampa1.LastErrorString.toStdString();
    EXPECT_EQ(printed.rows[0].mid(0, 2), (QStringList{"1", "D'Amico"}));
    ASSERT_FALSE(printed.totals.empty());
    EXPECT_EQ(printed.totals.back().cells.last(), "78");
    testing_support::FormTestEnvironment::saveScreenshot(*form, "frmdipend.png");
}

}  // namespace
