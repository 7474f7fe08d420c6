// The standard archive window through a small grid-and-panel window over a
// table of codes, driven as the user drives it: by the main window's record
// commands.

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>
#include <chrono>

#include "common/forms/formtestenvironment.h"
#include "data/database.h"
#include "framework/archiveform.h"
#include "framework/commands.h"
#include "framework/corvanem.h"
#include "framework/gridmodel.h"
#include "framework/texts.h"

namespace fs = std::filesystem;
using framework::corvaneM;
using testing_support::FormTestEnvironment;

namespace {

// The whole window: its widgets, its table, its grid columns, its sort key
// and its checks.
class FrmCodici : public framework::ArchiveForm {
public:
    // The record word "codice" is the word the delete question uses.
    FrmCodici()
        : ArchiveForm(framework::Procedure{
              .form = "frmcodici",
              .caption = "Codici",
              .procedure = "Codici",
              .flags = {.GFzIns = true, .GFzElitot = true, .GFzRive = true, .GFzRefr = true},
              .recordWord = "codice"}) {
        // The grid sits on top and takes the spare height; the panel GesRiga below holds the three
        // fields.
        auto* rows = new QVBoxLayout(this);
        TipiT = new QTableView(this);
        GesRiga = new QWidget(this);
        auto* fields = new QVBoxLayout(GesRiga);
        FCodice = new QLineEdit(GesRiga);
        FDescr = new QLineEdit(GesRiga);
        FQuant = new QLineEdit(GesRiga);
        for (QLineEdit* f : {FCodice, FDescr, FQuant}) fields->addWidget(f);
        rows->addWidget(TipiT, 1);
        rows->addWidget(GesRiga);

        // The table lives in the company's Codici.mdb and each field is bound to a column by name.
        // Both grid column lists name only Codice and Descrizione, so the grid shows two of the
        // table's four columns.
        setTable(framework::inCompany("Codici.mdb"), "Codici");
        bindField(FCodice, "Codice");
        bindField(FDescr, "Descrizione");
        bindField(FQuant, "Quantita");
        setGridAndPanel(TipiT, GesRiga, {"Codice", "Descrizione"}, {"Codice", "Descrizione"});
        // The sort key sets the browse order: rows added as 3 and 1 show code 1 first.
        setSortKey("Codice");
        // The key field is the one checked for duplicates, which gives the position-occupied
        // message.
        setKeyField(FCodice, "Codice");
        setFirstField(FCodice);
        // An empty description is refused with this message and nothing is written.
        requireText(FDescr, "Descrizione non valida");
    }

    QTableView* TipiT;
    QWidget* GesRiga;
    QLineEdit* FCodice;
    QLineEdit* FDescr;
    QLineEdit* FQuant;
};

class ArchivePattern : public ::testing::Test {
protected:
    // A fresh table for each test, with four columns; Note is never bound to a field.
    ArchivePattern() {
        env.area.makeDatabaseFromSql(
            db(),
            "CREATE TABLE Codici (Codice INTEGER NOT NULL UNIQUE, Descrizione TEXT(30), "
            "Quantita INTEGER, Note TEXT);");
    }
    fs::path db() const { return env.area.company() / "Codici.mdb"; }
    // Only code and description are written, so Quantita stays null.
    void addRows(std::initializer_list<std::pair<int, const char*>> rows) {
        data::Database d(db());
        for (const auto& [code, text] : rows)
            d.exec("INSERT INTO Codici (Codice, Descrizione) VALUES (?, ?)", {code, text});
    }
    // Each row is rendered as code:description:quantity, nulls as empty, sorted by code and joined
    // by blanks; for example "1:Uno: 3:Tre:12".
    QString codes() {
        QStringList out;
        data::Database d(db());
        data::Statement st = d.prepare(
            "SELECT Codice || ':' || IFNULL(Descrizione, '') || ':' || "
            "IFNULL(Quantita, '') FROM Codici ORDER BY Codice");
        while (st.step()) out << st.columnText(0);
        return out.join(' ');
    }
    // Reads the display text the grid model gives for a cell.
    static QString gridText(FrmCodici& f, int row, int column) {
        return f.gridModel()->data(f.gridModel()->index(row, column)).toString();
    }
    void type(QLineEdit* field, const QString& text) {
        field->setText(text);  // the data control marks it changed
    }
    // Reports whether the test surface has the named menu item enabled.
    bool menu(const char* item) { return env.surface.menuEnabled(item); }

    FormTestEnvironment env;
};

TEST_F(ArchivePattern, BrowseInsertUpdateCancelDelete) {
    addRows({{3, "Tre"}, {1, "Uno"}});
    auto form = env.open<FrmCodici>();
    // Browse: rows by the sort key, panel hidden, only the grid's columns.
    EXPECT_FALSE(form->GesRiga->isVisible());
    EXPECT_FALSE(form->inEditState());
    ASSERT_EQ(form->gridModel()->rowCount(), 2);
    EXPECT_EQ(form->gridModel()->columnCount(), 2);
    EXPECT_EQ(gridText(*form, 0, 1), "Uno");
    // The base query holds no Order By; the sort key is added to it elsewhere.
    EXPECT_EQ(corvaneM().SqlBase, "Select * from Codici");
    EXPECT_EQ(env.surface.panelText(3), "Totale records 2");

    // Insert: panel shown, grid disabled, only Aggiorna and Annulla offered.
    framework::insertCommand();
    EXPECT_TRUE(form->GesRiga->isVisible());
    EXPECT_FALSE(form->TipiT->isEnabled());
    EXPECT_TRUE(menu("mnuAggio"));
    EXPECT_TRUE(menu("mnuAnn"));
    EXPECT_FALSE(menu("mnuIns"));
    EXPECT_FALSE(menu("mnuAva"));
    // Typing makes the form dirty. The save writes the row with Quantita null, which shows as
    // empty in codes(), and returns to browse.
    type(form->FCodice, "2");
    type(form->FDescr, "Due");
    EXPECT_TRUE(form->isDirty());
    framework::saveCommand();
    EXPECT_EQ(corvaneM().ErrOp, 0);
    EXPECT_EQ(codes(), "1:Uno: 2:Due: 3:Tre:");
    EXPECT_FALSE(form->GesRiga->isVisible());
    EXPECT_TRUE(form->TipiT->isEnabled());
    EXPECT_TRUE(menu("mnuIns"));
    EXPECT_FALSE(menu("mnuAggio"));
    EXPECT_EQ(form->gridModel()->rowCount(), 3);
    EXPECT_EQ(env.surface.panelText(3), "Totale records 3");

    // Update: a double click on a row edits it.
    form->editGridRow(2);
    EXPECT_TRUE(form->GesRiga->isVisible());
    EXPECT_EQ(form->FCodice->text(), "3");
    EXPECT_TRUE(menu("mnuAggio"));
    EXPECT_TRUE(menu("mnuCanc"));
    EXPECT_FALSE(menu("mnuIns"));
    type(form->FQuant, "12");
    framework::saveCommand();
    EXPECT_EQ(codes(), "1:Uno: 2:Due: 3:Tre:12");

    // Cancel: the typed value goes, nothing is written.
    form->editGridRow(0);
    type(form->FDescr, "Nessuno");
    framework::cancelCommand();
    EXPECT_FALSE(form->GesRiga->isVisible());
    EXPECT_FALSE(form->isDirty());
    EXPECT_EQ(codes(), "1:Uno: 2:Due: 3:Tre:12");
    // A new row cancelled is dropped.
    framework::insertCommand();
    type(form->FCodice, "9");
    framework::cancelCommand();
    EXPECT_EQ(codes(), "1:Uno: 2:Due: 3:Tre:12");

    // Delete: the record word in the question; No keeps the row.
    form->editGridRow(0);
    // The scripted answer is the one the next question receives.
    env.messages.script({platform::Answer::No});
    framework::deleteCommand();
    EXPECT_EQ(env.messages.texts().last(), "Confermi cancellazione codice");
    EXPECT_EQ(codes(), "1:Uno: 2:Due: 3:Tre:12");
    form->editGridRow(0);
    env.messages.script({platform::Answer::Yes});
    framework::deleteCommand();
    EXPECT_EQ(codes(), "2:Due: 3:Tre:12");
    EXPECT_FALSE(form->GesRiga->isVisible());
    EXPECT_EQ(form->gridModel()->rowCount(), 2);
}

TEST_F(ArchivePattern, ChecksDuplicateKeyAndValuesThatDoNotConvertWriteNothing) {
    addRows({{1, "Uno"}});
    auto form = env.open<FrmCodici>();
    struct Case {
        const char* name;
        const char* code;
        const char* text;
        const char* quantity;
        const char* message;
    };
    // Each case inserts, types and saves. The save must end with ErrOp 1 and exactly one message,
    // and it must leave the table unchanged.
    const Case cases[] = {
        {"check", "5", "", "", "Descrizione non valida"},
        {"duplicate key", "1", "Ancora uno", "",
         "Attenzione: posizione occupata - codice gia' "
         "utilizzato"},
        {"quantity that is not a number", "6", "Sei", "dodici",
         "Controllare la validita' dei dati inseriti"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case so the list holds only that case's message.
        env.messages.clear();
        framework::insertCommand();
        type(form->FCodice, c.code);
        type(form->FDescr, c.text);
        type(form->FQuant, c.quantity);
        framework::saveCommand();
        EXPECT_EQ(corvaneM().ErrOp, 1);
        EXPECT_EQ(env.messages.texts(), QStringList{c.message});
        EXPECT_EQ(codes(), "1:Uno:");
        // The typed text is kept; the save stays off until the user inserts
        // anew or cancels.
        EXPECT_EQ(form->FQuant->text(), c.quantity);
        EXPECT_EQ(form->FDescr->text(), c.text);
        EXPECT_FALSE(menu("mnuAggio"));
        // Cancelling drops the refused new row before the next case inserts again.
        framework::cancelCommand();
        EXPECT_EQ(codes(), "1:Uno:");
    }
}

TEST_F(ArchivePattern, HeaderSortsByTheGridsOwnColumnsAndInitialSortRestores) {
    addRows({{1, "Gamma"}, {2, "Alfa"}, {3, "Beta"}});
    auto form = env.open<FrmCodici>();
    // The signal is emitted as a click would emit it. Grid column 1 is Descrizione, so Order By
    // Descrizione is added to the base query, and the grid and the recordset both start at Alfa.
    form->TipiT->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(form->Data1[0]->recordSource(), "Select * from Codici Order By Descrizione");
    EXPECT_EQ(gridText(*form, 0, 1), "Alfa");
    EXPECT_EQ(form->Data1[0]->recordset()->field("Descrizione").toString(), "Alfa");
    // A column the grid does not show sorts nothing.
    form->sortByColumn(2);
    EXPECT_EQ(form->Data1[0]->recordSource(), "Select * from Codici Order By Descrizione");
    // Ordinamento brings back the order by the sort key Codice, so code 1, Gamma, leads again.
    form->Ordinamento();
    EXPECT_EQ(gridText(*form, 0, 1), "Gamma");
    // Each window sorts on its own base query, whatever SqlBase holds now.
    corvaneM().SqlBase = "Select * from Altro";
    form->sortByColumn(0);
    EXPECT_EQ(form->Data1[0]->recordSource(), "Select * from Codici Order By Codice");
}

// An empty archive reports itself and opens straight on a new, dirty row. With InsC set, each save
// starts the next blank row at once. Cancelling ends the run and clears InsC.
TEST_F(ArchivePattern, EmptyArchiveOpensOnANewRowAndContinuousInsertStartsTheNext) {
    auto form = env.open<FrmCodici>();
    EXPECT_EQ(env.messages.texts(), QStringList{"Archivio vuoto. Inserire i dati"});
    EXPECT_TRUE(form->GesRiga->isVisible());
    EXPECT_TRUE(form->isDirty());
    form->InsC = true;
    for (int code = 1; code <= 3; ++code) {
        type(form->FCodice, QString::number(code));
        type(form->FDescr, QString("Codice %1").arg(code));
        framework::saveCommand();
        ASSERT_EQ(corvaneM().ErrOp, 0);
        EXPECT_TRUE(form->GesRiga->isVisible()) << code;
        EXPECT_EQ(form->FCodice->text(), "") << code;
    }
    EXPECT_EQ(codes(), "1:Codice 1: 2:Codice 2: 3:Codice 3:");
    framework::cancelCommand();
    EXPECT_FALSE(form->GesRiga->isVisible());
    EXPECT_FALSE(form->InsC);
}

TEST_F(ArchivePattern, DeactivationDropsANewRowAndReturnsToBrowse) {
    addRows({{1, "Uno"}});
    auto form = env.open<FrmCodici>();
    framework::insertCommand();
    type(form->FCodice, "2");
    // Deactivation drops the pending row. After reactivation the save has nothing to write, so
    // only the first row remains.
    form->Form_Deactivate();
    EXPECT_FALSE(form->GesRiga->isVisible());
    EXPECT_FALSE(form->isDirty());
    form->Form_Activate();
    framework::saveCommand();
    EXPECT_EQ(codes(), "1:Uno:");
}

TEST_F(ArchivePattern, GridOverAMillionRowsOpensWithoutReadingThem) {
    {
        data::Database d(db());
        // One transaction, so the million inserts are committed together.
        data::Transaction t(d);
        d.exec(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000) "
            "INSERT INTO Codici (Codice, Descrizione) SELECT i, 'Codice ' || i FROM n");
        t.commit();
    }
    auto form = env.open<FrmCodici>();
    // Fixed sizes bound how many rows the view shows, and so how many it reads.
    form->resize(600, 400);
    form->TipiT->resize(560, 300);
    ASSERT_EQ(form->gridModel()->rowCount(), 1000000);
    // Events are processed so the view lays out and asks for its visible rows both before and
    // after scrolling to the bottom.
    QApplication::processEvents();
    form->TipiT->scrollToBottom();
    QApplication::processEvents();
    EXPECT_EQ(gridText(*form, 999999, 1), "Codice 1000000");
    // Only the rows shown were read.
    EXPECT_LT(form->gridModel()->rowsRead(), 200);
    EXPECT_EQ(env.surface.panelText(3), "Totale records 1000000");
}

}  // namespace
