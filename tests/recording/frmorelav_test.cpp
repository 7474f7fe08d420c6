/*
 * Drives the order-hours register window through its widgets, the framework's global save, insert,
 * cancel and delete commands, and the test environment's message and dialog scripts. Each test
 * reads the outcome from widget state, the recorded messages and the OreLavoro table. The fixture
 * seeds two employees and five hour rows: four in March 2024 (three for employee 12, one for 13)
 * and one in April for employee 12. The select helper must run first, because rows can only be
 * listed, recalled or inserted after the selection bar is confirmed.
 */
#include "recording/frmorelav.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "data/database.h"
#include "framework/commands.h"
#include "framework/commandsurface.h"
#include "framework/corvanem.h"
#include "framework/frmselez.h"
#include "framework/password.h"
#include "platform/dialogrunner.h"
#include "registerwindowfixture.h"

using namespace recording;

namespace {

class FrmOreLavTest : public rectest::RegisterWindowTest {
protected:
    // Runs before every test, so each test starts from the same two employees and five rows; every
    // row is stored with year 24 and reopening counter 0 by the hours helper.
    FrmOreLavTest() {
        db->exec(
            QStringLiteral("INSERT INTO Dipendenti (NumOrdine, Cognome, Nome) VALUES "
                           "(12, 'Rossi', 'Mario'), (13, 'Bianchi', 'Anna')"));
        // Employee 12 in March 2024: 8,50 + 7,75 + an open-work marker; 13 elsewhere.
        hours(12, "2024-03-01", 125, "8", "50");
        hours(12, "2024-03-04", 125, "7", "75");
        // The "N " hours with empty hundredths count as a listed row but add nothing to the total,
        // which is why March lists three rows yet totals 16,25.
        hours(12, "2024-03-05", 126, "N ", "");
        hours(13, "2024-03-01", 125, "4", "0");
        // The April row is outside every March selection, and it survives the fast deletion,
        // leaving 2 rows at the end of the first test.
        hours(12, "2024-04-02", 125, "2", "0");
    }
    // Binds employee, ISO date, order, hours and hundredths as parameters; hours and hundredths
    // are stored as text, so markers such as "N " can be seeded.
    void hours(int employee, const char* day, int order, const char* ora1, const char* min1) {
        db->exec(QStringLiteral("INSERT INTO OreLavoro (Dipend, Data, Anno, Ordine, Progressivo, "
                                "Ora1, Min1) VALUES (?, ?, 24, ?, 0, ?, ?)"),
                 {employee, QString::fromLatin1(day), order, QString::fromLatin1(ora1),
                  QString::fromLatin1(min1)});
    }
    // Joins hours and hundredths as "hours/hundredths", so one comparison checks both fields, for
    // example "1/5" after saving 1 and 5.
    QString ora1(int employee, const char* day, int order) {
        return db
            ->scalar(QStringLiteral("SELECT Ora1 || '/' || Min1 FROM OreLavoro WHERE Dipend = ? "
                                    "AND Data = ? AND Ordine = ?"),
                     {employee, QString::fromLatin1(day), order})
            .toString();
    }
    // Fills the bar's employee, year and month, then presses the confirm button that builds the
    // list; an empty year or month leaves that part unfiltered.
    void select(FrmOreLav& form, const char* employee, const char* year, const char* month) {
        form.FSCod->setText(QString::fromLatin1(employee));
        form.FSAnn->setText(QString::fromLatin1(year));
        form.FSMes->setText(QString::fromLatin1(month));
        form.SSConSel->click();
    }
};

}  // namespace

// A selection with its total, a recalled row corrected and guarded, new rows
// in continuous insert with each row check, a row deleted, and the fast
// deletion behind the password.
TEST_F(FrmOreLavTest, SelectTotalEditInsertAndDelete) {
    auto form = env.open<FrmOreLav>();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Gestione ore lavorate"));
    // Before any selection the list is hidden and insert is off, while the fast-deletion menu is
    // already available.
    EXPECT_FALSE(form->DBMov->isVisible());
    EXPECT_FALSE(env.surface.menuEnabled(QStringLiteral("mnuIns")));
    EXPECT_TRUE(env.surface.menuEnabled(QStringLiteral("mnuTasto1")));

    select(*form, "12", "2024", "3");
    EXPECT_EQ(form->FSRag->text(), QStringLiteral("Rossi"));
    // The query is built from the bar's three values and sorted by employee, order and date; that
    // ordering decides which row counts as last later on.
    EXPECT_EQ(form->SqlGriglia().text,
              QStringLiteral("Select * from OreLavoroA Where Dipend = 12 And Year(Data) = 2024 And "
                             "Month(Data) = 3 Order by Dipend, Ordine, Data"));
    EXPECT_TRUE(form->DBMov->isVisible());
    // Three rows: 01/03, 04/03 and 05/03 for employee 12; employee 13 and April are filtered out.
    EXPECT_EQ(form->DBMov->model()->rowCount(), 3);
    // 8,50 + 7,75; the open-work marker adds nothing.
    EXPECT_EQ(form->FTor1->text(), QStringLiteral("16,25"));
    EXPECT_TRUE(env.surface.menuEnabled(QStringLiteral("mnuIns")));
    EXPECT_FALSE(env.surface.menuEnabled(QStringLiteral("mnuAggio")));
    // A change of the bar withdraws the list.
    form->FSAnno->setText(QStringLiteral("24"));
    EXPECT_FALSE(form->DBMov->isVisible());
    EXPECT_FALSE(env.surface.menuEnabled(QStringLiteral("mnuIns")));
    // Confirms again to bring the withdrawn list back before recalling.
    form->SSConSel->click();

    // The list stands on its last row: recalled, its employee and date guarded.
    form->SSRich->click();
    ASSERT_TRUE(form->GesRiga->isVisible());
    EXPECT_EQ(form->FCod->text(), QStringLiteral("12"));
    EXPECT_EQ(form->FRag->text(), QStringLiteral("Rossi"));
    // With the list sorted by order, the order-126 marker row of 05/03 is last, so the recall
    // lands on it.
    EXPECT_EQ(form->FDat->text(), QStringLiteral("05/03/2024"));
    // Save stays disabled until focus has left the employee box.
    EXPECT_FALSE(env.surface.menuEnabled(QStringLiteral("mnuAggio")));
    leave(form->FCod);
    EXPECT_TRUE(env.surface.menuEnabled(QStringLiteral("mnuAggio")));
    // On a stored row a changed employee is refused and the box is put back to 12; the date check
    // below behaves the same way.
    form->FCod->setText(QStringLiteral("13"));
    framework::saveCommand();
    EXPECT_EQ(env.messages.texts(), QStringList{"Non e' possibile variare il dipendente"});
    EXPECT_EQ(env.messages.last().title, QStringLiteral("Ore lavorate"));
    EXPECT_EQ(form->FCod->text(), QStringLiteral("12"));
    form->FDat->setText(QStringLiteral("06/03/2024"));
    env.messages.clear();
    framework::saveCommand();
    EXPECT_EQ(env.messages.texts(), QStringList{"Non e' possibile variare la data"});
    EXPECT_EQ(form->FDat->text(), QStringLiteral("05/03/2024"));
    // The open-work row saved with hours: the total follows.
    form->FOra1->setText(QStringLiteral("1"));
    form->FMin1->setText(QStringLiteral("5"));
    env.messages.clear();
    framework::saveCommand();
    EXPECT_TRUE(env.messages.empty()) << env.messages.texts().join('|').toStdString();
    EXPECT_EQ(ora1(12, "2024-03-05", 126), QStringLiteral("1/5"));
    EXPECT_FALSE(form->GesRiga->isVisible());
    // 8,50 + 7,75 + 1,05 = 17,30, shown without the trailing zero.
    EXPECT_EQ(form->FTor1->text(), QStringLiteral("17,3"));

    // A new row: the bar's employee, the processing date, its year.
    framework::insertCommand();
    ASSERT_TRUE(form->GesRiga->isVisible());
    EXPECT_EQ(form->FCod->text(), QStringLiteral("12"));
    EXPECT_EQ(form->FDat->text(), QStringLiteral("15/03/2024"));
    EXPECT_EQ(form->FAnno->text(), QStringLiteral("24"));
    // While a row is edited, the list and the bar's confirm button are disabled.
    EXPECT_FALSE(form->DBMov->isEnabled());
    EXPECT_FALSE(form->SSConSel->isEnabled());
    leave(form->FCod);
    // The row checks, each in its turn.
    struct Case {
        const char* order;
        const char* hours;
        const char* hundredths;
        const char* message;
    };
    // 32768 is one above the accepted limit of 32767; empty hours and hundredths hit the
    // missing-hours check.
    const Case refused[] = {{"32768", "8", "0", "Numero ordine troppo alto"},
                            {"127", "", "", "Inserire le ore lavorate"}};
    for (const Case& c : refused) {
        form->FOrd->setText(QString::fromLatin1(c.order));
        form->FOra1->setText(QString::fromLatin1(c.hours));
        form->FMin1->setText(QString::fromLatin1(c.hundredths));
        env.messages.clear();
        framework::saveCommand();
        // Streams the order into the failure message, so a failing case can be told apart.
        EXPECT_EQ(env.messages.texts(), QStringList{QString::fromLatin1(c.message)}) << c.order;
        EXPECT_TRUE(form->GesRiga->isVisible());
    }
    // The refused empty-hours case still writes "0" back into the hours box, and nothing is stored
    // under order 127.
    EXPECT_EQ(form->FOra1->text(), QStringLiteral("0"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM OreLavoro WHERE Ordine = 127"), 0);
    form->FOra1->setText(QStringLiteral("3"));
    form->FMin1->setText(QStringLiteral("30"));
    env.messages.clear();
    framework::saveCommand();
    EXPECT_TRUE(env.messages.empty()) << env.messages.texts().join('|').toStdString();
    EXPECT_EQ(ora1(12, "2024-03-15", 127), QStringLiteral("3/30"));
    // Continuous insert: the next row with that employee and date, hours empty.
    ASSERT_TRUE(form->GesRiga->isVisible());
    EXPECT_EQ(form->UltimoDipendente(), QStringLiteral("12"));
    EXPECT_EQ(form->FCod->text(), QStringLiteral("12"));
    EXPECT_EQ(form->FDat->text(), QStringLiteral("15/03/2024"));
    EXPECT_TRUE(form->FOrd->text().isEmpty());
    EXPECT_TRUE(form->FOra1->text().isEmpty());
    // 17,30 + 3,30 = 20,60, shown as "20,6"; the total already includes the row just saved.
    EXPECT_EQ(form->FTor1->text(), QStringLiteral("20,6"));
    // The same key again: the duplicate answer, the row stays open.
    form->FOrd->setText(QStringLiteral("127"));
    form->FOra1->setText(QStringLiteral("1"));
    env.messages.clear();
    framework::saveCommand();
    EXPECT_EQ(env.messages.texts(),
              QStringList{"Attenzione: posizione occupata - codice gia' utilizzato"});
    EXPECT_TRUE(form->GesRiga->isVisible());
    // Annulla ends continuous insert and forgets the employee and the date.
    framework::cancelCommand();
    EXPECT_FALSE(form->GesRiga->isVisible());
    EXPECT_FALSE(form->InsC);
    EXPECT_TRUE(form->UltimoDipendente().isEmpty());
    // The three March rows plus the new order-127 row of 15/03.
    EXPECT_EQ(form->DBMov->model()->rowCount(), 4);

    // The last listed row deleted after the question.
    form->SSRich->click();
    // Scripts a Yes for the confirmation question, so the deletion goes ahead.
    env.messages.script({platform::Answer::Yes});
    env.messages.clear();
    framework::deleteCommand();
    EXPECT_EQ(env.messages.texts(), QStringList{"Confermi cancellazione ore lavorate"});
    // Employee 12 keeps 4 rows after the deletion; the total falls back from 20,6 to 17,3, so the
    // order-127 row of 3,30 was the one removed.
    EXPECT_EQ(count("SELECT COUNT(*) FROM OreLavoro WHERE Dipend = 12"), 4);
    EXPECT_EQ(form->FTor1->text(), QStringLiteral("17,3"));

    // Fast deletion: employees 12 to 12 in March; the other rows stay.
    env.messages.clear();
    auto password = rightPassword();
    // Sets the key value to 1 before calling Tasto1; the next check shows Tasto1 resets it to 0
    // while opening the deletion panel.
    env.surface.setKeyValue(2, 1, 1);
    form->Tasto1();
    EXPECT_EQ(env.surface.keyValue(2, 1), 0);
    ASSERT_TRUE(form->CancV->isVisible());
    // Employees 12 to 12 and dates 01/03 to 31/03 remove 12's three March rows, leaving 13's March
    // row and 12's April row.
    form->FDma1->setText(QStringLiteral("12"));
    form->FDma2->setText(QStringLiteral("12"));
    form->FDda1->setText(QStringLiteral("01/03/2024"));
    form->FDda2->setText(QStringLiteral("31/03/2024"));
    testing_support::FormTestEnvironment::saveScreenshot(*form,
                                                         env.area.root() / "frmorelav-cancv.png");
    // Besides the copy in the temporary area, a second copy is written only when DORVI_SCREENSHOTS
    // names a folder.
    if (const char* shot = std::getenv("DORVI_SCREENSHOTS"))
        testing_support::FormTestEnvironment::saveScreenshot(
            *form, std::filesystem::path(shot) / "frmorelav-cancv.png");
    // The fast deletion asks no question here: the message list stays empty.
    form->SSCommand7->click();
    EXPECT_TRUE(env.messages.empty()) << env.messages.texts().join('|').toStdString();
    EXPECT_FALSE(form->CancV->isVisible());
    EXPECT_EQ(count("SELECT COUNT(*) FROM OreLavoro"), 2);
    // The selection still shows employee 12 in March, which now has no rows, so the list is empty
    // and the total is "0".
    EXPECT_EQ(form->DBMov->model()->rowCount(), 0);
    EXPECT_EQ(form->FTor1->text(), QStringLiteral("0"));
    // Only the order's year: no parameter.
    env.surface.setKeyValue(2, 1, 1);
    form->Tasto1();
    form->FAnno1->setText(QStringLiteral("24"));
    form->SSCommand7->click();
    EXPECT_EQ(env.messages.texts(), QStringList{"Inserire almeno un parametro di selezione"});
    EXPECT_TRUE(form->CancV->isVisible());
    // Closes the panel without deleting.
    form->SSCommand3->click();
    EXPECT_FALSE(form->CancV->isVisible());
}

// A new row being entered goes when the window is left; the list comes back.
TEST_F(FrmOreLavTest, LeavingTheWindowDropsTheNewRow) {
    auto form = env.open<FrmOreLav>();
    // Employee 13 with no year or month lists all of that employee's rows.
    select(*form, "13", "", "");
    framework::insertCommand();
    form->FOra1->setText(QStringLiteral("5"));
    // Deactivation discards the unsaved row and restores the list state; 5 rows means nothing was
    // written.
    form->Form_Deactivate();
    EXPECT_FALSE(form->GesRiga->isVisible());
    EXPECT_TRUE(form->DBMov->isEnabled());
    EXPECT_TRUE(env.surface.menuEnabled(QStringLiteral("mnuIns")));
    EXPECT_FALSE(env.surface.menuEnabled(QStringLiteral("mnuAggio")));
    EXPECT_EQ(count("SELECT COUNT(*) FROM OreLavoro"), 5);
    // Reactivating the window does not resume continuous insert.
    form->Form_Activate();
    EXPECT_FALSE(form->InsC);

    // Fixes the window size so the screenshot has stable dimensions.
    form->resize(900, 520);
    select(*form, "12", "", "");
    form->SSRich->click();
    testing_support::FormTestEnvironment::saveScreenshot(*form, env.area.root() / "frmorelav.png");
    if (const char* shot = std::getenv("DORVI_SCREENSHOTS"))
        testing_support::FormTestEnvironment::saveScreenshot(
            *form, std::filesystem::path(shot) / "frmorelav.png");
}

// The two employee lookups by surname: the bar's withdraws the list first,
// the edit frame's fills the row's employee; an apostrophe is refused.
TEST_F(FrmOreLavTest, EmployeeLookupsBySurname) {
    auto form = env.open<FrmOreLav>();
    select(*form, "12", "", "");
    ASSERT_TRUE(form->DBMov->isVisible());
    // A partial surname; only Bianchi matches it.
    form->FSRag->setText(QStringLiteral("Bia"));
    {
        // The script answers the next dialog opened: it checks a single match, picks row 0 and
        // confirms.
        platform::DialogScript script([](QDialog& dialog) {
            auto& d = dynamic_cast<framework::FrmSelez&>(dialog);
            EXPECT_EQ(d.model()->rowCount(), 1);
            d.Griglia->setCurrentIndex(d.model()->index(0, 0));
            d.BConferma->click();
            return 0;
        });
        form->SSCommand2->click();
        // Exactly one dialog was shown by the lookup.
        EXPECT_EQ(script.count(), 1);
    }
    // The bar lookup withdraws the list and fills both the code and the full surname.
    EXPECT_FALSE(form->DBMov->isVisible());
    EXPECT_EQ(form->FSCod->text(), QStringLiteral("13"));
    EXPECT_EQ(form->FSRag->text(), QStringLiteral("Bianchi"));

    form->SSConSel->click();
    framework::insertCommand();
    // The apostrophe is rejected with a message, which is checked before a second script is
    // installed.
    form->FRag->setText(QStringLiteral("D'A"));
    form->SSCommand1->click();
    EXPECT_EQ(env.messages.texts(), QStringList{"Carattere ' non ammesso nella ricerca"});
    // Lower-case "ross" still reaches Rossi.
    form->FRag->setText(QStringLiteral("ross"));
    platform::DialogScript script([](QDialog& dialog) {
        auto& d = dynamic_cast<framework::FrmSelez&>(dialog);
        d.Griglia->setCurrentIndex(d.model()->index(0, 0));
        d.BConferma->click();
        return 0;
    });
    form->SSCommand1->click();
    EXPECT_EQ(form->FCod->text(), QStringLiteral("12"));
    EXPECT_EQ(form->FRag->text(), QStringLiteral("Rossi"));
}

// A save brings the list back with "Richiamo riga" shown, enabled and the
// default, the list focused, and Enter recalls again (Enter on the bar and
// the first recall: tests/shell/registerenter_test.cpp).
TEST_F(FrmOreLavTest, ASaveBringsTheListBackAndEnterRecallsAgain) {
    auto form = env.open<FrmOreLav>();
    select(*form, "12", "2024", "3");
    form->SSRich->click();
    ASSERT_TRUE(form->GesRiga->isVisible());
    EXPECT_EQ(form->FDat->text(), QStringLiteral("05/03/2024"));
    // Leaving the employee box enables save.
    leave(form->FCod);
    form->FOra1->setText(QStringLiteral("2"));
    form->FMin1->setText(QStringLiteral("0"));
    framework::saveCommand();
    EXPECT_TRUE(env.messages.empty()) << env.messages.texts().join('|').toStdString();
    EXPECT_EQ(ora1(12, "2024-03-05", 126), QStringLiteral("2/0"));

    EXPECT_FALSE(form->GesRiga->isVisible());
    EXPECT_TRUE(form->DBMov->isVisible());
    EXPECT_TRUE(form->DBMov->isEnabled());
    EXPECT_TRUE(form->GesTas->isVisible());
    EXPECT_TRUE(form->SSRich->isEnabled());
    // After the save, the recall button is the default, so Return on the focused list triggers it
    // again.
    EXPECT_TRUE(form->SSRich->isDefault());
    EXPECT_EQ(form->focusWidget(), form->DBMov);
    EXPECT_TRUE(env.surface.menuEnabled(QStringLiteral("mnuIns")));
    QTest::keyClick(form->DBMov, Qt::Key_Return);
    EXPECT_TRUE(form->GesRiga->isVisible());
}
