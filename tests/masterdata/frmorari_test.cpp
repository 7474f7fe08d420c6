/*
 * Tests the schedules form: numbering, field checks, how the boxes mirror the current row,
 * in-place grid edits and the search dialog. Each test starts from a fresh company database and a
 * reset shared search state. The form proposes codes and refuses bad values through recorded
 * messages. The stored helper reads a whole Orari row as one string, so each save can be checked
 * in a single comparison.
 */
#include "masterdata/frmorari.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>

#include "common/forms/formtestenvironment.h"
#include "data/database.h"
#include "framework/recordcommands.h"
#include "masterdata/ricorari.h"
#include "platform/dialogrunner.h"

namespace {

using masterdata::FrmOrari;

class FrmOrariTest : public ::testing::Test {
protected:
    // Ricorari::search() returns a shared object, so it is reset to keep search criteria from
    // leaking between tests.
    FrmOrariTest() { masterdata::Ricorari::search().reset(); }
    testing_support::FormTestEnvironment env;

    // NULL values in ArrStr, ArrOrd and Pausa show as "-" and a NULL description as "", so a
    // stored NULL can be told apart from an empty string or a zero.
    QString stored(data::Database& db, int code) {
        return db
            .scalar(
                "SELECT ifnull(Descrizione,'') || '|' || ifnull(ArrStr,'-') || '|' || "
                "ArrInSup || '|' || ifnull(ArrOrd,'-') || '|' || SabLav || '|' || DomLav || "
                "'|' || ifnull(Pausa,'-') FROM Orari WHERE CodOr = ?",
                {code})
            .toString();
    }
};

TEST_F(FrmOrariTest, SchedulesAreNumberedCheckedMirroredAndSearched) {
    data::Database db(env.makeCompanyDatabase());
    auto form = env.open<FrmOrari>();
    // An empty archive starts the first schedule: code 1 and the new-row letters.
    EXPECT_EQ(env.messages.texts(), QStringList{"Archivio vuoto. Inserire i dati"});
    EXPECT_EQ(form->FCodOr->text(), "1");
    // A new row starts with the letters I, N and N in the three hidden boxes, matching unchecked
    // Saturday, Sunday and margin options.
    EXPECT_EQ(form->FIns->text() + form->FSab->text() + form->FDom->text(), "INN");
    form->FDes->setText("Giornaliero");
    form->Check4->click();  // Saturday is a working day
    form->FSup->click();
    // The break is asked in hours: 24 is refused, the box takes the focus.
    QStringList captions;
    // The captions show that the break is asked in hours, not minutes.
    for (const QLabel* l : form->findChildren<QLabel*>()) captions << l->text();
    EXPECT_TRUE(captions.contains("Ore pausa"));
    EXPECT_FALSE(captions.contains("Minuti pausa"));
    // A break of 24 hours is refused. Nothing is stored and the focus returns to the break box so
    // it can be corrected.
    form->FPau->setText("24");
    form->Aggiorna();
    EXPECT_EQ(env.messages.texts(), (QStringList{"Archivio vuoto. Inserire i dati",
                                                 "Controllare la validita' dei dati inseriti"}));
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Orari").toInt(), 0);
    EXPECT_EQ(form->focusWidget(), form->FPau);
    form->FPau->clear();
    form->Aggiorna();
    // In the stored row the empty minutes became 0, FSup stored S, Check4 stored SabLav S, and the
    // cleared break became 0.
    EXPECT_EQ(stored(db, 1), "Giornaliero|0|S|-|S|N|0");  // empty minutes: 0, margin empty

    // Codes 1, 2 and 7: the next one proposed is 8.
    db.exec(
        "INSERT INTO Orari (CodOr, Descrizione, SabLav, DomLav, ArrInSup) VALUES "
        "(2, 'Notte', 'N', 'S', 'I'), (7, 'Turno', 'N', 'N', 'I')");
    // Rivedi reloads the recordset so the two rows inserted directly are counted. The next code is
    // then 8, one above the highest (7).
    form->Rivedi();
    form->Inserisci();
    EXPECT_EQ(form->FCodOr->text(), "8");
    form->FCodOr->setText("0");
    env.messages.clear();
    form->Aggiorna();
    EXPECT_EQ(env.messages.texts(), QStringList{"Codice non valido"});
    form->StopOp();

    // The boxes follow the row shown; a stored code cannot change.
    form->Ordinamento();
    // Moving to the next row (code 2) sets Check4 from SabLav N, Check5 from DomLav S and FInf
    // from ArrInSup I.
    framework::RecordAvanti(*form);
    EXPECT_EQ(form->FCodOr->text(), "2");
    EXPECT_FALSE(form->Check4->isChecked());
    EXPECT_TRUE(form->Check5->isChecked());
    EXPECT_TRUE(form->FInf->isChecked());
    // A code change on a stored row is refused, the box is restored to 2, and no row with code 9
    // is written.
    form->FCodOr->setText("9");
    env.messages.clear();
    form->Aggiorna();
    EXPECT_EQ(env.messages.texts(), QStringList{"Non e' possibile variare il codice"});
    EXPECT_EQ(form->FCodOr->text(), "2");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Orari WHERE CodOr = 9").toInt(), 0);

    // The grid edits cells in place, each checked; the code is not editable.
    QAbstractItemModel* grid = form->DBGriglia->model();
    // Column 0 holds the code and cannot be edited. Column 7 holds the break, and each edit there
    // is checked before it is written.
    grid->sort(0);
    EXPECT_FALSE(grid->flags(grid->index(0, 0)) & Qt::ItemIsEditable);
    env.messages.clear();
    EXPECT_FALSE(grid->setData(grid->index(1, 7), "x"));
    EXPECT_EQ(env.messages.texts(), QStringList{"Controllare la validita' dei dati inseriti"});
    // The break is in hours: 45 is refused, 1 is taken.
    env.messages.clear();
    // Like the form box, the grid takes the break in hours: 45 is refused and 1 is stored.
    EXPECT_FALSE(grid->setData(grid->index(1, 7), "45"));
    EXPECT_EQ(env.messages.texts(), QStringList{"Controllare la validita' dei dati inseriti"});
    EXPECT_TRUE(grid->setData(grid->index(1, 7), "1"));
    EXPECT_EQ(db.scalar("SELECT Pausa FROM Orari WHERE CodOr = 2").toInt(), 1);

    // The search dialog: an exclusive selection by description.
    platform::DialogScript script([](QDialog& d) {
        auto& search = dynamic_cast<masterdata::Ricorari&>(d);
        search.FRDes->setText("t");
        search.FEsc->setChecked(true);
        search.SSEsegui_Click();
        return 0;
    });
    env.messages.clear();
    form->Rice();
    EXPECT_TRUE(env.messages.empty());
    EXPECT_EQ(form->workingRecordset()->recordCount(), 1);
    EXPECT_EQ(form->FDes->text(), "Turno");
    EXPECT_EQ(env.surface.panelText(3), "Totale records 1");
    // Rivedi restores the full recordset of three schedules.
    form->Rivedi();
    EXPECT_EQ(form->workingRecordset()->recordCount(), 3);
    testing_support::FormTestEnvironment::saveScreenshot(*form, "frmorari.png");
}

}  // namespace
