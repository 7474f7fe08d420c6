#include "recording/frmmovimenti.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "calculation/hourscalculation.h"
#include "data/database.h"
#include "framework/commandsurface.h"
#include "framework/corvanem.h"
#include "framework/password.h"
#include "platform/dialogrunner.h"
#include "registerwindowfixture.h"

using namespace recording;

namespace {

class FrmMovimentiTest : public rectest::RegisterWindowTest {
protected:
    FrmMovimentiTest() {
        db->exec(
            QStringLiteral("INSERT INTO Dipendenti (NumOrdine, Cognome) VALUES (12, 'Rossi')"));
        for (int p = 1; p <= 10; ++p)
            db->exec(QStringLiteral("INSERT INTO Movimenti (Progr, Dipendente, Terminale, Data, "
                                    "Causale, Anno, Ordine, Progressivo, Ora, Minuti, Flag) "
                                    "VALUES (?, ?, 1, '2024-03-01', 0, 24, 5, 0, 8, 0, 0)"),
                     {p, p <= 5 ? 12 : 13});
    }
};

}  // namespace

// One path through the register: a selection, a new movement numbered over
// the whole table (its number taken meanwhile by another workstation), a
// refused save, a recall by number, and a fast deletion behind the password.
TEST_F(FrmMovimentiTest, SelectInsertRecallAndFastDeletion) {
    auto form = env.open<FrmMovimenti>();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Movimenti"));
    EXPECT_FALSE(form->DBPres->isVisible());
    EXPECT_EQ(form->FSAnno->text(), QStringLiteral("24"));
    EXPECT_TRUE(env.surface.menuEnabled(QStringLiteral("mnuTasto1")));

    form->FSAnno->clear();
    form->FSDipen->setText(QStringLiteral("12"));
    EXPECT_EQ(form->FSCog->text(), QStringLiteral("Rossi"));
    EXPECT_TRUE(form->Command1->isDefault());
    form->Command1->click();
    EXPECT_EQ(form->SqlGriglia().text,
              QStringLiteral("Select * from MovimentiA Where Dipendente = 12 Order by Progr"));
    EXPECT_TRUE(form->DBPres->isVisible());
    EXPECT_EQ(form->DBPres->model()->rowCount(), 5);
    EXPECT_TRUE(form->SSRich->isDefault());
    EXPECT_TRUE(env.surface.menuEnabled(QStringLiteral("mnuIns")));

    // A new movement proposes 11 although the selection shows 1 to 5.
    form->Inserisci();
    EXPECT_TRUE(form->GesRiga->isVisible());
    EXPECT_EQ(form->FProgr->text(), QStringLiteral("11"));
    EXPECT_EQ(form->FDipen->text(), QStringLiteral("12"));
    EXPECT_FALSE(env.surface.menuEnabled(QStringLiteral("mnuAggio")));
    leave(form->FProgr);
    EXPECT_TRUE(env.surface.menuEnabled(QStringLiteral("mnuAggio")));
    form->FOra->setText(QStringLiteral("8"));
    form->FOrd->setText(QStringLiteral("5"));
    form->FAnno->setText(QStringLiteral("24"));
    // A refused save: the year is missing.
    form->FAnno->clear();
    form->Aggiorna();
    EXPECT_EQ(env.messages.texts(), QStringList{"Anno Ordine non Valido"});
    EXPECT_EQ(env.messages.last().title, QStringLiteral("Movimenti"));
    EXPECT_TRUE(form->GesRiga->isVisible());
    form->FAnno->setText(QStringLiteral("24"));
    // Another workstation takes number 11 meanwhile: saved as 12, no message.
    db->exec(QStringLiteral("INSERT INTO Movimenti (Progr, Dipendente) VALUES (11, 99)"));
    env.messages.clear();
    form->Aggiorna();
    EXPECT_TRUE(env.messages.empty());
    EXPECT_FALSE(form->GesRiga->isVisible());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Movimenti WHERE Progr = 12 AND Dipendente = 12 AND "
                    "Minuti = 0 AND Terminale = 0 AND Flag = 0"),
              1);
    EXPECT_EQ(form->DBPres->model()->rowCount(), 6);

    // The grid's last row recalled, corrected and saved.
    form->DBPres->setCurrentIndex(form->DBPres->model()->index(5, 0));
    form->SSRich->click();
    EXPECT_TRUE(form->GesRiga->isVisible());
    EXPECT_EQ(form->FProgr->text(), QStringLiteral("12"));
    leave(form->FProgr);
    form->FOra->setText(QStringLiteral("9"));
    form->Aggiorna();
    EXPECT_EQ(count("SELECT Ora FROM Movimenti WHERE Progr = 12"), 9);

    // Fast deletion: the password, then movements 1 to 3.
    env.messages.clear();
    auto password = rightPassword();
    env.surface.setKeyValue(2, 1, 1);
    form->Tasto1();
    EXPECT_EQ(env.surface.keyValue(2, 1), 0);
    EXPECT_TRUE(form->CancV->isVisible());
    form->FDma1->setText(QStringLiteral("1"));
    form->FDma2->setText(QStringLiteral("3"));
    form->SSCommand7->click();
    EXPECT_TRUE(env.messages.empty());
    EXPECT_FALSE(form->CancV->isVisible());
    EXPECT_EQ(form->FDDi2->text(), QStringLiteral("99999"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Movimenti WHERE Progr <= 3"), 0);
    EXPECT_EQ(form->DBPres->model()->rowCount(), 3);
    // A range that holds nothing says so and keeps the frame.
    form->Tasto1();  // the key is up: nothing opens
    env.surface.setKeyValue(2, 1, 1);
    form->Tasto1();
    form->FDma1->setText(QStringLiteral("500"));
    form->SSCommand7->click();
    EXPECT_EQ(env.messages.texts(), QStringList{"Non ci sono righe da cancellare"});
    EXPECT_TRUE(form->CancV->isVisible());

    testing_support::FormTestEnvironment::saveScreenshot(*form,
                                                         env.area.root() / "frmmovimenti.png");
    if (const char* shot = std::getenv("DORVI_SCREENSHOTS")) {
        form->resize(900, 600);
        testing_support::FormTestEnvironment::saveScreenshot(
            *form, std::filesystem::path(shot) / "frmmovimenti.png");
    }
}

// Enter on the fast deletion's focused "Conferma" deletes (Enter on the bar
// and on the list: tests/shell/registerenter_test.cpp). A new movement shows
// no reason while its reason box is empty.
TEST_F(FrmMovimentiTest, EnterConfirmsTheFastDeletionAndANewRowShowsNoReason) {
    db->exec(QStringLiteral("INSERT INTO Causali (Codice, Descrizione) VALUES (0, 'Entrata')"));
    auto form = env.open<FrmMovimenti>();
    form->FSAnno->clear();
    form->FSDipen->setText(QStringLiteral("12"));
    form->Command1->click();
    ASSERT_TRUE(form->DBPres->isVisible());

    form->Inserisci();
    ASSERT_TRUE(form->GesRiga->isVisible());
    EXPECT_EQ(form->FCaus->text(), QString());
    EXPECT_EQ(form->FDca->text(), QString());
    form->FCaus->setText(QStringLiteral("0"));
    EXPECT_EQ(form->FDca->text(), QStringLiteral("Entrata"));
    form->StopOp();

    auto password = rightPassword();
    env.surface.setKeyValue(2, 1, 1);
    form->Tasto1();
    ASSERT_TRUE(form->CancV->isVisible());
    form->FDma1->setText(QStringLiteral("1"));
    form->FDma2->setText(QStringLiteral("2"));
    form->SSCommand7->setFocus();
    QTest::keyClick(form->SSCommand7, Qt::Key_Return);
    EXPECT_FALSE(form->CancV->isVisible());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Movimenti")), 8);
}

// Movements typed with the reopening counter "PR" left empty belong to
// counter 0 of their order: stored so, and the calculation gives their hours.
TEST_F(FrmMovimentiTest, MovementsSavedWithoutCounterGiveTheirHours) {
    auto form = env.open<FrmMovimenti>();
    form->FSDipen->setText(QStringLiteral("14"));
    form->Command1->click();
    for (const char* hour : {"8", "12"}) {
        form->Inserisci();
        leave(form->FProgr);
        form->FDat->setText(QStringLiteral("04/03/2024"));
        form->FOra->setText(QString::fromLatin1(hour));
        form->FOrd->setText(QStringLiteral("5"));
        form->FAnno->setText(QStringLiteral("24"));
        EXPECT_TRUE(form->FProg->text().isEmpty());
        form->Aggiorna();
        ASSERT_FALSE(form->GesRiga->isVisible()) << env.messages.texts().join('|').toStdString();
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM Movimenti WHERE Dipendente = 14 AND Progressivo = 0"), 2);

    calculation::CalculationRequest request;
    request.companyDir = env.area.company();
    request.workArea = env.area.workArea();
    request.from = QDate(2024, 3, 4);
    request.to = QDate(2024, 3, 4);
    request.companyDatabase = db.get();
    const calculation::CalculationResult run = calculation::runCalculation(request);
    ASSERT_TRUE(run.completed());
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT Ora1 || ',' || Min1 FROM OreLavoro WHERE Dipend = "
                                        "14 AND Anno = 24 AND Ordine = 5 AND Progressivo = 0"))
                  .toString(),
              QStringLiteral("4,0"));
}

// A window destroyed while its number box has the focus: the box's rule
// (recall or new movement) does not run on a window that is going.
TEST_F(FrmMovimentiTest, DestroyedWithTheFocusInTheNumberBox) {
    auto form = env.open<FrmMovimenti>();
    form->FSDipen->setText(QStringLiteral("12"));
    form->Command1->click();
    form->Inserisci();
    QApplication::setActiveWindow(form.get());
    form->FProgr->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(form->FProgr->hasFocus());
    form->FProgr->setText(QStringLiteral("3"));
    form.reset();
    EXPECT_TRUE(env.messages.empty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Movimenti"), 10);
}
