#include "recording/frmordini.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "../masterdata/printonscreen.h"
#include "framework/commands.h"
#include "framework/commandsurface.h"
#include "framework/corvanem.h"
#include "framework/gridmodel.h"
#include "framework/recordcommands.h"
#include "platform/dialogrunner.h"
#include "recording/ricordini.h"
#include "registerwindowfixture.h"

using namespace recording;

namespace {

class FrmOrdiniTest : public rectest::RegisterWindowTest {
protected:
    FrmOrdiniTest() {
        // In the table's own order.
        order(4, 1, 0, "PROVA uno", false, "2004-01-10");
        order(4, 2, 0, "Altro", true, "2004-02-10");
        order(5, 7, 0, "Terzo", false, "2005-05-10");
        order(5, 123, 0, "PROVA due", true, "2005-03-10");
        order(5, 123, 1, "Prova riaperto", false, "2005-04-10");
    }
    void order(int year, int number, int progressive, const char* description, bool closed,
               const char* day) {
        db->exec(QStringLiteral("INSERT INTO Ordini (Anno, Numero, Progressivo, Descrizione, "
                                "Chiuso, Data, Reparto) VALUES (?, ?, ?, ?, ?, ?, 'A1')"),
                 {year, number, progressive, QString::fromUtf8(description), closed ? -1 : 0,
                  QString::fromLatin1(day)});
    }
    // Numero/Progressivo of the register's current order.
    static QString current(FrmOrdini& form) {
        data::Recordset* rs = form.workingRecordset();
        if (!rs || !rs->hasCurrent()) return QStringLiteral("none");
        return rs->field(QStringLiteral("Numero")).toString() + QLatin1Char('/') +
               rs->field(QStringLiteral("Progressivo")).toString();
    }
    // The order search dialog, driven by `steps` while it is open.
    static void search(FrmOrdini& form, const std::function<void(Ricordini&)>& steps) {
        platform::DialogScript script([&](QDialog& d) {
            steps(dynamic_cast<Ricordini&>(d));
            return 0;
        });
        form.Rice();
    }
};

}  // namespace

// Opening sorted by number, the guard of the number, a description
// corrected, the sorts, both search modes, the printout and the grid view.
TEST_F(FrmOrdiniTest, BrowseGuardSortSearchAndPrint) {
    auto form = env.open<FrmOrdini>();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Ordini"));
    EXPECT_EQ(framework::corvaneM().SqlBase, QStringLiteral("Select * from Ordini"));
    EXPECT_EQ(current(*form), QStringLiteral("1/0"));
    EXPECT_EQ(form->FNum->text(), QStringLiteral("00001"));
    EXPECT_EQ(form->FDes->text(), QStringLiteral("PROVA uno"));
    EXPECT_FALSE(env.surface.menuEnabled(QStringLiteral("mnuIns")));
    EXPECT_TRUE(env.surface.menuEnabled(QStringLiteral("mnuStampa")));

    // The number typed over: put back, no move; the next command moves.
    form->FNum->setText(QStringLiteral("9"));
    framework::RecordAvanti();
    EXPECT_EQ(env.messages.texts(), QStringList{"Non e' possibile variare il numero"});
    EXPECT_EQ(env.messages.last().title, QStringLiteral("Ordini"));
    EXPECT_EQ(form->FNum->text(), QStringLiteral("00001"));
    EXPECT_EQ(current(*form), QStringLiteral("1/0"));
    // The description corrected is written when the register moves.
    form->FDes->setText(QStringLiteral("Corretto"));
    env.messages.clear();
    framework::RecordAvanti();
    EXPECT_TRUE(env.messages.empty());
    EXPECT_EQ(current(*form), QStringLiteral("2/0"));
    EXPECT_EQ(
        db->scalar(QStringLiteral("SELECT Descrizione FROM Ordini WHERE Numero = 1")).toString(),
        QStringLiteral("Corretto"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Ordini WHERE Numero = 9")), 0);
    // An empty number is no number.
    form->FNum->clear();
    framework::RecordAvanti();
    EXPECT_EQ(env.messages.texts(), QStringList{"Numero non valido"});
    EXPECT_EQ(current(*form), QStringLiteral("2/0"));
    framework::cancelCommand();
    EXPECT_EQ(form->FNum->text(), QStringLiteral("00123"));

    // A header click sorts by the column; the base query stays.
    form->sortByColumn(2);
    EXPECT_EQ(form->workingControl()->recordSource(),
              QStringLiteral("Select * from Ordini Order By Progressivo"));
    EXPECT_EQ(framework::corvaneM().SqlBase, QStringLiteral("Select * from Ordini"));

    // Find mode: the closed orders, one after the other.
    env.messages.clear();
    search(*form, [](Ricordini& d) {
        d.FRChi->setChecked(true);
        d.SSEsegui->click();
    });
    EXPECT_EQ(current(*form), QStringLiteral("2/0"));
    search(*form, [](Ricordini& d) { d.SSCommand1->click(); });
    EXPECT_EQ(current(*form), QStringLiteral("123/0"));
    search(*form, [](Ricordini& d) { d.SSCommand1->click(); });
    EXPECT_EQ(env.messages.texts(), QStringList{"Nessun altro ordine corrisponde alla selezione"});
    // An exclusive selection narrows the register; sorting keeps it.
    env.messages.clear();
    search(*form, [](Ricordini& d) {
        d.FRAnno->setText(QStringLiteral("05"));
        d.FEsc->setChecked(true);
        d.FRApe->setChecked(true);
        d.FRChi->setChecked(true);
        d.SSEsegui->click();
    });
    EXPECT_TRUE(env.messages.empty());
    EXPECT_EQ(form->workingRecordset()->recordCount(), 3);
    EXPECT_EQ(env.surface.panelText(3), QStringLiteral("Totale records 3"));
    form->sortByColumn(3);
    EXPECT_EQ(form->workingRecordset()->recordCount(), 3);
    EXPECT_EQ(current(*form), QStringLiteral("123/0"));  // "PROVA due" first
    form->Rivedi();
    EXPECT_EQ(form->workingRecordset()->recordCount(), 5);
    form->Ordinamento();
    EXPECT_EQ(current(*form), QStringLiteral("1/0"));

    // The grid view: a number cell is guarded, a description written.
    // (the main window's grid key shows it)
    form->Griglia->show();
    form->Attg = true;
    QAbstractItemModel* grid = form->DBGriglia->model();
    ASSERT_EQ(grid->rowCount(), 5);
    EXPECT_EQ(grid->data(grid->index(1, 4)).toString(), QStringLiteral("Sì"));
    env.messages.clear();
    EXPECT_FALSE(grid->setData(grid->index(0, 1), QStringLiteral("44")));
    EXPECT_EQ(env.messages.texts(), QStringList{"Non e' possibile variare il numero"});
    EXPECT_TRUE(grid->setData(grid->index(0, 3), QStringLiteral("Dalla griglia")));
    EXPECT_EQ(
        db->scalar(QStringLiteral("SELECT Descrizione FROM Ordini WHERE Numero = 1")).toString(),
        QStringLiteral("Dalla griglia"));
    form->resize(520, 330);
    testing_support::FormTestEnvironment::saveScreenshot(*form, env.area.root() / "grid.png");
    if (const char* shot = std::getenv("DORVI_SCREENSHOTS"))
        testing_support::FormTestEnvironment::saveScreenshot(
            *form, std::filesystem::path(shot) / "frmordini-griglia.png");
    // A double click goes back to the record of that row.
    form->gridViewRow(2);
    EXPECT_FALSE(form->Griglia->isVisible());
    EXPECT_EQ(form->FNum->text(), QStringLiteral("00007"));
    if (const char* shot = std::getenv("DORVI_SCREENSHOTS"))
        testing_support::FormTestEnvironment::saveScreenshot(
            *form, std::filesystem::path(shot) / "frmordini.png");

    // The printout of the orders through the report control.
    mdtest::printOnScreen(env, *form, "Ordini", "Ordini");
    const platform::ReportLayout& printed = form->Stampa1.layout();
    ASSERT_EQ(printed.rows.size(), 5u) << form->Stampa1.LastErrorString.toStdString();
    EXPECT_EQ(printed.rows[0].mid(0, 3), (QStringList{"4", "1", "0"}));
    EXPECT_EQ(form->Stampa1.Destination, platform::ReportControl::ToWindow);
}

// Orders are opened elsewhere: an empty register says so, but offers nothing
// to type that could not be stored, and "Aggiorna" stays off. Once orders
// are there, a description can be corrected again.
using EmptyOrderRegisterTest = rectest::RegisterWindowTest;

TEST_F(EmptyOrderRegisterTest, TakesNoTypingAndKeepsAggiornaOff) {
    auto form = env.open<FrmOrdini>();
    EXPECT_EQ(env.messages.texts(), QStringList{"Archivio vuoto. Inserire i dati"});
    EXPECT_FALSE(form->GFzAggio);
    EXPECT_FALSE(env.surface.menuEnabled(QStringLiteral("mnuAggio")));
    EXPECT_FALSE(env.surface.keyEnabled(1, framework::key::Aggiorna));
    for (QLineEdit* box : {form->FAnno, form->FNum, form->MaskEdBox1, form->FDat, form->FDes}) {
        SCOPED_TRACE(box->objectName().toStdString());
        box->setFocus();
        env.type(*form, QStringLiteral("12"));
        EXPECT_EQ(box->text(), QString());
    }
    // F1 has nothing to save: no row is written.
    framework::Registra();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Ordini")), 0);

    db->exec(QStringLiteral("INSERT INTO Ordini (Anno, Numero, Progressivo, Descrizione, Chiuso) "
                            "VALUES (4, 1, 0, 'Primo', 0)"));
    framework::cancelCommand();
    EXPECT_EQ(form->FDes->text(), QStringLiteral("Primo"));
    form->FDes->setFocus();
    env.type(*form, QStringLiteral("!"));
    EXPECT_EQ(form->FDes->text(), QStringLiteral("Primo!"));
}
