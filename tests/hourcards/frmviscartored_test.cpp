/*
 * Tests the window that shows one employee's hour card for a month in the GriCart grid and edits
 * single days in a frame. SSConSel_Click loads the employee header and the card, and Tasto1 and
 * Tasto2 step to the previous or next employee. GriCart_Pick opens a day, and SSAggio_Click or
 * SSAnnulla_Click closes it. Changing the employee, year or month also closes the day or clears
 * the card. The checks read grid cells, form boxes and OreDip rows directly.
 */
#include "hourcards/frmviscartored.h"

#include <gtest/gtest.h>

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "common/forms/formtestenvironment.h"
#include "data/database.h"
#include "framework/texts.h"

using hourcards::FrmVisCartOreD;

// Employee 5 has every optional field null. Employee 3 has two March days, with a -1,30 recovery
// in pair 5 on the fourth, and employee 9 has no hours at all.
class FrmVisCartOreDTest : public ::testing::Test {
protected:
    FrmVisCartOreDTest() {
        company_ = std::make_unique<data::Database>(env.makeCompanyDatabase());
        db().exec(QStringLiteral(
            "INSERT INTO Dipendenti (NumOrdine, Cognome, Nome, Matricola, Qualifica, Reparto, "
            "DataNascita, DataAssunz, DataLic, CodOr) VALUES "
            "(3, 'Rossi', 'Anna', 103, 'Operaia', 'MO', '1980-05-02', '2010-01-11', '2023-12-31', "
            "1), (5, 'Bianchi', 'Luca', NULL, NULL, NULL, NULL, NULL, NULL, 1), "
            "(9, 'Verdi', 'Ugo', 109, 'Tecnico', 'UT', '1975-07-30', '2001-03-01', NULL, 1)"));
        db().exec(
            QStringLiteral("INSERT INTO OreDip (Dipend, Data, Tipo, Ora1, Min1, Ora5, Min5) VALUES "
                           "(3, '2024-03-04', 1, '8', '50', '-1', '30'), (3, '2024-03-05', 1, '7', "
                           "'0', NULL, NULL), "
                           "(5, '2024-03-04', 1, '6', '0', NULL, NULL)"));
    }
    data::Database& db() { return *company_; }
    // Cells never filled have no item, so they read as empty.
    QString cell(FrmVisCartOreD& f, int row, int column) {
        QTableWidgetItem* item = f.GriCart->item(row, column);
        return item ? item->text() : QString();
    }
    int oreDipRows() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM OreDip")).toInt(); }
    void showEmployee(FrmVisCartOreD& f, const char* number) {
        f.FDipend->setText(QString::fromLatin1(number));
        f.SSConSel_Click();
    }
    // The key's value on toolbar 2 is set to 1, as if pressed, before its handler runs. The test
    // later shows the handler setting it back to 0.
    void pressKey(FrmVisCartOreD& f, int key) {
        env.surface.setKeyValue(2, key, 1);
        key == 1 ? f.Tasto1() : f.Tasto2();
    }

    testing_support::FormTestEnvironment env;
    std::unique_ptr<data::Database> company_;
};

// The card opens hidden on the processing month, with both stepping keys and their menu items
// live. OK with no employee refuses, using the procedure as title.
TEST_F(FrmVisCartOreDTest, OpensOnTheProcessingMonthWithItsKeys) {
    auto f = env.open<FrmVisCartOreD>();
    EXPECT_EQ(f->FAnn->text(), "2024");
    EXPECT_EQ(f->FMes->text(), "3");
    EXPECT_TRUE(f->FDipend->text().isEmpty());
    EXPECT_TRUE(f->GriCart->isHidden());
    EXPECT_FALSE(f->dayOpen());
    for (int key : {1, 2}) {
        EXPECT_TRUE(env.surface.keyVisible(2, key));
        EXPECT_TRUE(env.surface.keyEnabled(2, key));
    }
    EXPECT_TRUE(env.surface.menuVisible("mnuTasto1"));
    EXPECT_TRUE(env.surface.menuEnabled("mnuTasto2"));
    // The keys' images of ImmPers: a minus back, a plus forward.
    EXPECT_EQ(env.surface.keyImage(2, 1), "meno");
    EXPECT_EQ(env.surface.keyImage(2, 2), "piu");
    EXPECT_FALSE(env.surface.menuEnabled("mnuIns"));

    f->SSConSel_Click();
    EXPECT_EQ(env.messages.texts(), QStringList{"Inserire il dipendente"});
    EXPECT_EQ(env.messages.last().title, "Vis. ore dipendenti");
    EXPECT_TRUE(f->GriCart->isHidden());
    env.saveScreenshot(*f, "frmviscartored.png");
}

// March gives 31 day rows and a totals row. Row 3 is Monday the 4th, and the totals add 8,50 and
// 7,00 into 15,50. Past employee 9 the next key is disabled after the end-of-file message, and the
// previous key enables it again without moving. A number that no employee has moves to the next
// existing one. Beyond the last, the card is built for the number typed, with an empty header.
TEST_F(FrmVisCartOreDTest, OkBuildsTheCardAndTheHeaderFollowsEveryEmployeeShown) {
    auto f = env.open<FrmVisCartOreD>();
    showEmployee(*f, "3");
    ASSERT_TRUE(env.messages.empty()) << env.messages.texts().join("|").toStdString();
    EXPECT_EQ(f->FCog->text(), "Rossi");
    EXPECT_EQ(f->FMatr->text(), "103");
    EXPECT_EQ(f->FDnas->text(), "02/05/1980");
    EXPECT_EQ(f->FDces->text(), "31/12/2023");
    EXPECT_FALSE(f->GriCart->isHidden());
    ASSERT_EQ(f->GriCart->rowCount(), 32);
    EXPECT_EQ(cell(*f, 3, 0), "4");
    EXPECT_EQ(cell(*f, 3, 1), "Lun");
    EXPECT_EQ(cell(*f, 3, 2), "8,50");
    EXPECT_EQ(cell(*f, 3, 6), "-1,30");
    EXPECT_EQ(cell(*f, 31, 0), "TOT.");
    EXPECT_EQ(cell(*f, 31, 2), "15,50");
    EXPECT_EQ(cell(*f, 31, 6), "-1,30");

    // The next employee has every field Null: the boxes are emptied.
    pressKey(*f, 2);
    EXPECT_EQ(f->FDipend->text(), "5");
    EXPECT_EQ(f->FCog->text(), "Bianchi");
    for (QLineEdit* b : {f->FMatr, f->FQual, f->FRep, f->FDnas, f->FDass, f->FDces})
        EXPECT_TRUE(b->text().isEmpty()) << b->objectName().toStdString();
    EXPECT_EQ(cell(*f, 3, 2), "6,00");
    EXPECT_EQ(env.surface.keyValue(2, 2), 0);

    pressKey(*f, 2);
    EXPECT_EQ(f->FDipend->text(), "9");
    pressKey(*f, 2);
    EXPECT_EQ(env.messages.texts(), QStringList{"Attenzione: raggiunta fine file"});
    EXPECT_FALSE(env.surface.keyEnabled(2, 2));
    EXPECT_EQ(f->FDipend->text(), "9");
    pressKey(*f, 1);
    EXPECT_TRUE(env.surface.keyEnabled(2, 2));
    EXPECT_EQ(f->FDipend->text(), "9");

    // A number that no employee has moves to the next one; past the last one
    // the card is built for the number typed.
    env.messages.clear();
    showEmployee(*f, "4");
    EXPECT_EQ(f->FDipend->text(), "5");
    EXPECT_TRUE(env.messages.empty());
    showEmployee(*f, "12");
    EXPECT_EQ(env.messages.texts(), QStringList{"Attenzione: raggiunta fine file"});
    EXPECT_EQ(f->FDipend->text(), "12");
    EXPECT_TRUE(f->FCog->text().isEmpty());
    EXPECT_EQ(f->GriCart->rowCount(), 32);

    // A year or month changed empties the card.
    f->FMes->setText("4");
    EXPECT_EQ(f->GriCart->rowCount(), 0);
    EXPECT_FALSE(f->GriCart->isHidden());
    f->FAnn->setText("2023");
    EXPECT_TRUE(f->GriCart->isHidden());
}

// The row index is the day minus one, so row 9 opens 10 March, while the totals row opens nothing.
// Saving with every box empty fills the empty minute boxes with "0" and keeps the frame open.
// After 8,25 is saved, the total becomes 15,50 plus 8,25, that is 23,75.
TEST_F(FrmVisCartOreDTest, ADayIsSavedOrAbandonedAndTheCardBuiltAgain) {
    auto f = env.open<FrmVisCartOreD>();
    showEmployee(*f, "3");
    f->GriCart_Pick(31);  // the totals line
    EXPECT_FALSE(f->dayOpen());

    // A day without a row opens with its date only; "Annulla" writes nothing.
    f->GriCart_Pick(9);
    ASSERT_TRUE(f->dayOpen());
    EXPECT_EQ(f->FDat->text(), "10/03/2024");
    EXPECT_TRUE(f->FOra[0]->text().isEmpty());
    EXPECT_TRUE(f->SSAggio->isDefault());
    f->FOra[0]->setText("8");
    f->GriCart_Pick(3);  // ignored while a new day is pending
    EXPECT_EQ(f->FDat->text(), "10/03/2024");
    f->SSAnnulla_Click();
    EXPECT_FALSE(f->dayOpen());
    EXPECT_FALSE(f->SSAggio->isDefault());
    EXPECT_EQ(oreDipRows(), 3);

    // All boxes empty: "Inserire le ore" without a title, the frame stays.
    f->GriCart_Pick(9);
    f->SSAggio_Click();
    EXPECT_EQ(env.messages.texts(), QStringList{"Inserire le ore"});
    EXPECT_TRUE(env.messages.last().title.isEmpty());
    EXPECT_TRUE(f->dayOpen());
    EXPECT_EQ(f->FMin[4]->text(), "0");
    EXPECT_EQ(oreDipRows(), 3);

    f->FOra[0]->setText("8");
    f->FMin[0]->setText("25");
    f->FCaus->setText("Corso");
    f->SSAggio_Click();
    EXPECT_FALSE(f->dayOpen());
    EXPECT_EQ(oreDipRows(), 4);
    EXPECT_EQ(cell(*f, 9, 2), "8,25");
    EXPECT_EQ(cell(*f, 9, 7), "Corso");
    EXPECT_EQ(cell(*f, 31, 2), "23,75");

    // An existing day opens with its values; moved onto a stored day it is refused.
    f->GriCart_Pick(3);
    EXPECT_EQ(f->FOra[0]->text(), "8");
    EXPECT_EQ(f->FMin[0]->text(), "50");
    f->FDat->setText("05/03/2024");
    env.messages.clear();
    f->SSAggio_Click();
    // The refusal leaves both stored rows with their old values and the frame open.
    EXPECT_EQ(env.messages.texts(), QStringList{framework::texts::PosizioneOccupata});
    EXPECT_TRUE(f->dayOpen());
    EXPECT_EQ(
        db().scalar("SELECT Ora1 FROM OreDip WHERE Dipend = 3 AND Data = '2024-03-05'").toString(),
        "7");
    EXPECT_EQ(
        db().scalar("SELECT Min1 FROM OreDip WHERE Dipend = 3 AND Data = '2024-03-04'").toString(),
        "50");
    env.saveScreenshot(*f, "frmviscartored-day.png");
}

// Stepping to another employee, or typing a new number in FDipend, closes the open day without
// saving it. A later SSAggio_Click then finds nothing to save.
TEST_F(FrmVisCartOreDTest, AChangeOfEmployeeClosesTheOpenDayWritingNothing) {
    auto f = env.open<FrmVisCartOreD>();
    showEmployee(*f, "3");
    f->GriCart_Pick(3);
    ASSERT_TRUE(f->dayOpen());
    f->FOra[0]->setText("2");
    pressKey(*f, 2);
    EXPECT_EQ(f->FDipend->text(), "5");
    EXPECT_FALSE(f->dayOpen());
    EXPECT_FALSE(f->SSAggio->isDefault());
    f->SSAggio_Click();  // nothing is open: nothing happens
    EXPECT_EQ(
        db().scalar("SELECT Ora1 FROM OreDip WHERE Dipend = 3 AND Data = '2024-03-04'").toString(),
        "8");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM OreDip WHERE Dipend = 5").toInt(), 1);

    // Typing another number closes a new day as well.
    f->GriCart_Pick(10);
    ASSERT_TRUE(f->dayOpen());
    f->FOra[0]->setText("3");
    f->FDipend->setText("9");
    EXPECT_FALSE(f->dayOpen());
    EXPECT_EQ(oreDipRows(), 3);
}
