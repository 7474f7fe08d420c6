// The daily-hours register end to end: the selection, a new row in insert
// mode, the recall and save of a stored row, the fast correction of two rows,
// the fast month insert and the fast deletion behind the password.

#include "dailyhours/frmoredip.h"

#include <gtest/gtest.h>

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "common/forms/formtestenvironment.h"
#include "dailyhours/monthinsertframe.h"
#include "data/database.h"
#include "data/recordset.h"
#include "framework/corvanem.h"
#include "framework/password.h"
#include "framework/paths.h"
#include "platform/dialogrunner.h"

using dailyhours::FrmOreDip;

namespace {

class GestioneOreDipendenti : public ::testing::Test {
protected:
    GestioneOreDipendenti() : db_(env.makeCompanyDatabase()) {
        db_.exec(
            "INSERT INTO Dipendenti (NumOrdine, Cognome, Ore, Minuti) VALUES (12, 'Rossi', 8, 0)");
        db_.exec(
            "INSERT INTO Dipendenti (NumOrdine, Cognome, Ore, Minuti) VALUES (14, 'Bianchi', 8, "
            "0)");
        addDay(12, "2024-03-04", "8", "0");
        addDay(12, "2024-03-05", "7", "50");
        addDay(14, "2024-03-04", "6", "0");
        addDay(12, "2024-04-01", "8", "0");
    }
    void addDay(int employee, const QString& day, const QString& ora1, const QString& min1) {
        db_.exec(
            "INSERT INTO OreDip (Dipend, Data, Tipo, Ora1, Min1, Ora2, Min2, Ora3, Min3, "
            "Ora4, Min4, Ora5, Min5) VALUES (?, ?, 1, ?, ?, '0', '0', '0', '0', '0', '0', "
            "'0', '0')",
            {employee, day, ora1, min1});
    }
    QString ordinary(int employee, const QString& day) {
        return db_
            .scalar(
                "SELECT Ora1 || '/' || Min1 FROM OreDip WHERE Dipend = ? AND Data = ? AND "
                "Tipo = 1",
                {employee, day})
            .toString();
    }
    int rows() { return db_.scalar("SELECT count(*) FROM OreDip").toInt(); }
    // Selects list rows by position, as a user with the control key would.
    static void select(FrmOreDip& form, std::initializer_list<int> positions) {
        form.DBMov->clearSelection();
        for (int p : positions)
            form.DBMov->selectionModel()->select(
                form.DBMov->model()->index(p, 0),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    static void press(FrmOreDip& form, int key) {
        framework::commandSurface().setKeyValue(2, key, 1);
        if (key == 1) form.Tasto1();
        if (key == 2) form.Tasto2();
        if (key == 3) form.Tasto3();
    }

    testing_support::FormTestEnvironment env;
    data::Database db_;
};

TEST_F(GestioneOreDipendenti, SelectsEditsAndRunsTheFastOperations) {
    auto form = env.open<FrmOreDip>();
    EXPECT_EQ(form->windowTitle(), "Gestione ore dipendenti");
    EXPECT_EQ(framework::corvaneM().ProcCorrente, "Ore dipendenti");
    EXPECT_FALSE(form->DBMov->isVisible());
    EXPECT_FALSE(form->GesRiga->isVisible());
    EXPECT_FALSE(env.surface.menuEnabled("mnuIns"));
    EXPECT_TRUE(env.surface.menuEnabled("mnuTasto1"));

    // The selection: employee 12, March 2024, listed by type and day.
    form->FSCod->setText("12");
    EXPECT_EQ(form->FSRag->text(), "Rossi");
    form->FSAnn->setText("2024");
    form->FSMes->setText("3");
    form->SSConSel->click();
    ASSERT_TRUE(form->DBMov->isVisible());
    EXPECT_EQ(form->DBMov->model()->rowCount(), 2);
    EXPECT_EQ(form->Trec, 2);
    EXPECT_TRUE(env.surface.menuEnabled("mnuIns"));
    testing_support::FormTestEnvironment::saveScreenshot(*form, "frmoredip.png");

    // A new row: the bar's employee, the processing date, type 1; saved, the
    // next one starts with the same key; Annulla returns to the list.
    form->Inserisci();
    EXPECT_EQ(form->FCod->text(), "12");
    EXPECT_EQ(form->FDat->text(), "15/03/2024");
    EXPECT_EQ(form->FTip->text(), "1");
    form->FOra[0]->setText("M");
    form->Aggiorna();
    EXPECT_EQ(ordinary(12, "2024-03-15"), "M/0");
    EXPECT_EQ(form->FDat->text(), "15/03/2024");  // the next row, same key
    form->Aggiorna();                             // no hours typed
    EXPECT_EQ(env.messages.last().text, "Inserire le ore lavorate");
    form->StopOp();
    EXPECT_FALSE(form->GesRiga->isVisible());
    EXPECT_EQ(form->DBMov->model()->rowCount(), 3);

    // Recall of the first row, its hours corrected and saved.
    form->DBMov->setCurrentIndex(form->DBMov->model()->index(0, 0));
    form->SSRich->click();
    ASSERT_TRUE(form->GesRiga->isVisible());
    EXPECT_EQ(form->FDat->text(), "04/03/2024");
    form->FOra[0]->setText("9");
    testing_support::FormTestEnvironment::saveScreenshot(*form, "frmoredip-riga.png");
    form->Aggiorna();
    EXPECT_EQ(ordinary(12, "2024-03-04"), "9/0");
    EXPECT_FALSE(form->GesRiga->isVisible());

    // Fast correction of two selected rows.
    select(*form, {0, 1});
    press(*form, 1);
    ASSERT_TRUE(form->Correggi->isVisible());
    form->FCOra1->setText("F");
    form->SSConfe->click();
    EXPECT_FALSE(form->Correggi->isVisible());
    EXPECT_EQ(ordinary(12, "2024-03-04"), "F/0");
    EXPECT_EQ(ordinary(12, "2024-03-05"), "F/50");
    EXPECT_EQ(ordinary(14, "2024-03-04"), "6/0");

    // Fast month insert of two days.
    press(*form, 3);
    ASSERT_TRUE(form->Inserim->isVisible());
    EXPECT_EQ(form->Inserim->FICod->text(), "12");
    EXPECT_EQ(form->Inserim->dayCount(), 31);
    form->Inserim->FHh[5]->setText("9");  // Wednesday 6 March
    form->Inserim->FMm[5]->setText("50");
    form->Inserim->FHh[8]->setText("4");  // Saturday 9 March
    testing_support::FormTestEnvironment::saveScreenshot(*form, "frmoredip-inserim.png");
    form->Inserim->SSCommand5->click();
    EXPECT_FALSE(form->Inserim->isVisible());
    EXPECT_EQ(ordinary(12, "2024-03-06"), "8/0");
    EXPECT_EQ(db_.scalar("SELECT Ora4 || '/' || Min4 FROM OreDip WHERE Dipend = 12 AND "
                         "Data = '2024-03-09'")
                  .toString(),
              "4/0");
    EXPECT_EQ(form->DBMov->model()->rowCount(), 5);

    // Fast deletion behind the password: employee 12 from 5 March on.
    framework::setPassword(*std::make_unique<data::Database>(framework::settingsDatabase()),
                           "segreta");
    platform::DialogScript password([](QDialog& dialog) {
        auto& p = dynamic_cast<framework::Password&>(dialog);
        p.TPassword->setText("segreta");
        p.ok();
        return 1;
    });
    press(*form, 2);
    ASSERT_TRUE(form->CancV->isVisible());
    form->FDma1->setText("12");
    form->FDma2->setText("12");
    form->FDda1->setText("05/03/2024");
    testing_support::FormTestEnvironment::saveScreenshot(*form, "frmoredip-cancv.png");
    form->SSCommand7->click();
    EXPECT_FALSE(form->CancV->isVisible());
    EXPECT_EQ(form->FDda2->text(), "31/12/9999");
    EXPECT_EQ(ordinary(12, "2024-03-04"), "F/0");
    EXPECT_EQ(ordinary(12, "2024-03-05"), "");
    EXPECT_EQ(ordinary(12, "2024-04-01"), "");
    EXPECT_EQ(ordinary(14, "2024-03-04"), "6/0");
    EXPECT_EQ(form->DBMov->model()->rowCount(), 1);
}

// After "OK" the list shows its last row as current, the one "Richiamo riga"
// recalls. Switching to another window while a new row is being typed drops
// the row and returns to the list; no later save writes what was typed over
// a stored row.
TEST_F(GestioneOreDipendenti, LeavingTheWindowDuringANewRowReturnsToTheList) {
    auto form = env.open<FrmOreDip>();
    form->FSCod->setText("12");
    form->FSAnn->setText("2024");
    form->FSMes->setText("3");
    form->SSConSel->click();
    ASSERT_EQ(form->DBMov->model()->rowCount(), 2);
    EXPECT_EQ(form->DBMov->currentIndex().row(), 1);
    form->SSRich->click();
    ASSERT_TRUE(form->GesRiga->isVisible());
    EXPECT_EQ(form->FDat->text(), "05/03/2024");
    form->StopOp();

    form->Inserisci();
    form->FDat->setText("20/03/2024");
    form->FOra[0]->setText("5");
    form->Form_Deactivate();
    EXPECT_FALSE(form->GesRiga->isVisible());
    EXPECT_TRUE(form->DBMov->isEnabled());
    EXPECT_TRUE(form->SSConSel->isEnabled());
    EXPECT_FALSE(env.surface.menuEnabled("mnuAggio"));
    form->Form_Activate();
    form->Aggiorna();
    EXPECT_EQ(rows(), 4);
    EXPECT_EQ(ordinary(12, "2024-03-04"), "8/0");
    EXPECT_EQ(ordinary(12, "2024-03-05"), "7/50");
    EXPECT_EQ(ordinary(12, "2024-03-20"), "");
    EXPECT_FALSE(form->GesRiga->isVisible());
}

}  // namespace
