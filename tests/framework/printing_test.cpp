// The print set-up of the procedures: the printer walk, the direct
// printouts' font and lines per page, the print-layout dialog and the report
// print path of a printing form.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QRadioButton>

#include "common/forms/fakecommandsurface.h"
#include "common/temparea.h"
#include "data/database.h"
#include "data/regional.h"
#include "framework/corvanem.h"
#include "framework/formarchivio.h"
#include "framework/formhooks.h"
#include "framework/frmsetnomest.h"
#include "framework/printsetup.h"
#include "platform/dialogrunner.h"
#include "platform/endprogram.h"
#include "platform/messages.h"
#include "platform/printer.h"
#include "platform/report.h"
#include "platform/settingsfile.h"

namespace fs = std::filesystem;

using framework::corvaneM;
using framework::FrmSetNomeSt;
using platform::printer;
using platform::TestPrinter;
using platform::TestPrinters;
using testing_support::TempArea;

namespace {

// --- The printer walk ---------------------------------------------------------------------

class PrinterSetupTest : public ::testing::Test {
protected:
    // Every test starts from a reset global state whose work area is the temporary folder. The
    // message title set here is the one the no-printer case expects on each of its messages.
    PrinterSetupTest() {
        framework::resetCorvaneM();
        corvaneM().DirLavoro = area.workArea();
        corvaneM().TitoloMsg = "Stampa presenze";
    }
    // Resets the global state again and clears the PDF folder, so no later test sees a path into
    // this test's temporary area.
    ~PrinterSetupTest() override {
        framework::resetCorvaneM();
        printer().setPdfFolder({});
    }

    TempArea area;
    platform::MessageRecorder messages;
};

// The printers are Laser, Ufficio, Laser and Rotta at indices 0 to 3, and the PDF printer follows
// them at index 4. Each case first makes index `from` current, then runs the walk for the
// procedure's printer name. The name of the `from` printer must end up in StampantePrec, whatever
// the walk did. For example, "Laser" from index 1 matches indices 0 and 2, and the later one, 2,
// wins.
TEST_F(PrinterSetupTest, TheWalkPicksTheLastExactMatchAndOtherwiseLeavesThePrinter) {
    TestPrinter broken{"Rotta"};
    broken.selectable = false;
    TestPrinters printers({{"Laser"}, {"Ufficio"}, {"Laser"}, broken});
    const struct {
        const char* proc;
        int from;
        int current;
    } cases[] = {
        {"Laser", 1, 2},    // two of that name: the later one
        {"Ufficio", 0, 1},  //
        {"laser", 1, 1},    // letter case counts: no match
        {"Lase", 1, 1},     // whole names only
        {"Nessuna", 2, 2},  // not installed: unchanged, silently
        {"PDF", 0, 4},      // the PDF printer is one of the installed
        {"Rotta", 1, 1},    // cannot be made current: the one before stays
        {"", 1, 1},         // no printer of the procedure: the current one again
    };
    // Each case re-selects its starting printer, so the outcome of one case never depends on the
    // case before it.
    for (const auto& c : cases) {
        ASSERT_TRUE(printer().select(c.from));
        corvaneM().StampanteProc = c.proc;
        framework::SelezStampante();
        EXPECT_EQ(printer().currentIndex(), c.current) << c.proc;
        EXPECT_EQ(corvaneM().StampantePrec, printer().deviceName(c.from)) << c.proc;
    }
    // Neither an unknown name nor an unselectable printer raises a message; the walk just leaves
    // the current printer.
    EXPECT_TRUE(messages.empty());
    // The PDF printer writes into the work area.
    EXPECT_EQ(printer().pdfFolder(), area.workArea());
}

// Worked from the table: paper 9 gives 80 lines upright and 65 lying down. Paper 9 with no
// orientation, paper 39 in either orientation, and no paper at all give 60. Every other paper
// listed (1, 8, 40, 256) gives 66 in both orientations.
TEST(PrintLinesTest, LargRigaForEachPaperAndOrientation) {
    const struct {
        std::optional<int> paper;
        std::optional<int> orientation;
        int lines;
    } rules[] = {{9, 1, 80},
                 {9, 2, 65},
                 {9, std::nullopt, 60},
                 {39, 1, 60},
                 {39, 2, 60},
                 {40, 1, 66},
                 {40, 2, 66},
                 {1, 1, 66},
                 {1, 2, 66},
                 {8, 2, 66},
                 {256, 1, 66},
                 {std::nullopt, 1, 60},
                 {39, std::nullopt, 60}};
    for (const auto& r : rules)
        EXPECT_EQ(framework::linesPerPage(r.paper, r.orientation), r.lines)
            << r.paper.value_or(-1) << "/" << r.orientation.value_or(-1);
}

// ImpostaStampa reads the paper and orientation from the chosen printer and stores the
// linesPerPage result in LargRiga. A printer whose paper cannot be read gives 60, the same as the
// unknown-paper row above.
TEST_F(PrinterSetupTest, ImpostaStampaSetsLargRigaFromThePrintersPaper) {
    TestPrinter unreadable{"Vecchia"};
    unreadable.paperReadable = false;
    const struct {
        TestPrinter printer;
        int lines;
    } cases[] = {{{"A4", 9, 1}, 80},       {{"A4 orizz.", 9, 2}, 65},
                 {{"Aghi US", 39, 1}, 60}, {{"Aghi US o.", 39, 2}, 60},
                 {{"Aghi DE", 40, 1}, 66}, {{"Letter", 1, 1}, 66},
                 {unreadable, 60}};
    for (const auto& c : cases) {
        // Each case installs a single printer, named by the procedure, so the walk always lands on
        // the printer under test.
        TestPrinters printers({c.printer});
        corvaneM().StampanteProc = c.printer.name;
        // Zeroed first, so a value left over from the previous case cannot pass the check.
        corvaneM().LargRiga = 0;
        ASSERT_TRUE(framework::ImpostaStampa()) << c.printer.name.toStdString();
        EXPECT_EQ(corvaneM().LargRiga, c.lines) << c.printer.name.toStdString();
    }
}

// Runs once under the saved regional settings and once with a point as decimal separator; both
// must give the same sizes. A whole number gives that number plus 0.1, with surrounding blanks
// ignored (" 9 " gives 9.1). The other texts listed give the default 8.1: empty, letters, a
// fraction with either separator, 0, -3 and 1000.
TEST(PrintSizeTest, TheSizeIsTheWholeNumberAndATenthWhateverTheRegionalSettings) {
    const data::RegionalSettings saved = data::regional();
    data::RegionalSettings point;
    point.decimalSeparator = QLatin1Char('.');
    for (const data::RegionalSettings& settings : {saved, point}) {
        data::setRegional(settings);
        const std::pair<const char*, double> cases[] = {
            {"7", 7.1},   {"10", 10.1}, {" 9 ", 9.1}, {"", 8.1},   {"abc", 8.1},
            {"7,5", 8.1}, {"7.5", 8.1}, {"0", 8.1},   {"-3", 8.1}, {"1000", 8.1}};
        for (const auto& [text, size] : cases)
            EXPECT_DOUBLE_EQ(framework::printFontSize(text), size) << text;
    }
    // Puts back the settings saved at the start, so later tests see the program's own regional
    // settings.
    data::setRegional(saved);
}

// ImpostaStampa picks the procedure's printer and sets the font. An empty font name gives Courier
// New, and size "7" gives 7.1.
TEST_F(PrinterSetupTest, ImpostaStampaAndFontStampaStartEachPageWithABlankLine) {
    TestPrinters printers({{"Laser"}, {"Ufficio"}});
    corvaneM().StampanteProc = "Ufficio";
    corvaneM().FontProc = "";
    corvaneM().DimFontProc = "7";
    ASSERT_TRUE(framework::ImpostaStampa());
    EXPECT_EQ(printer().currentName(), "Ufficio");
    EXPECT_EQ(printer().fontName(), "Courier New");
    EXPECT_DOUBLE_EQ(printer().fontSize(), 7.1);
    printer().printLine("Riga 1");

    // The next page: font and size again, no printer chosen, LargRiga kept.
    corvaneM().StampanteProc = "Laser";
    corvaneM().FontProc = "Arial";
    corvaneM().DimFontProc = "";
    corvaneM().LargRiga = 33;
    ASSERT_TRUE(framework::FontStampa());
    printer().printLine("Riga 2");
    printer().endDoc();
    EXPECT_EQ(printer().currentName(), "Ufficio");
    EXPECT_EQ(corvaneM().LargRiga, 33);

    // Both printLine calls land in one document of two pages. Each page opens with a single-space
    // line, so the printed text sits at index 1.
    ASSERT_EQ(printer().documents().size(), 1u);
    const auto& pages = printer().documents()[0].pages;
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].texts(), QStringList({" ", "Riga 1"}));
    EXPECT_EQ(pages[1].texts(), QStringList({" ", "Riga 2"}));
    EXPECT_DOUBLE_EQ(pages[0].lines[1].size, 7.1);
    EXPECT_EQ(pages[1].lines[1].font, "Arial");
    // An empty size on the second page falls back to 8.1, as in the size test.
    EXPECT_DOUBLE_EQ(pages[1].lines[1].size, 8.1);
    EXPECT_TRUE(messages.empty());
}

// The second argument false installs nothing at all. It contrasts with `pdfOnly` below, built with
// true.
TEST_F(PrinterSetupTest, WithoutAnyPrinterADirectPrintoutSaysSo) {
    TestPrinters none({}, false);
    corvaneM().LargRiga = 0;
    EXPECT_FALSE(framework::ImpostaStampa());
    EXPECT_FALSE(framework::FontStampa());
    // Each of the two calls reports the missing printer once, and neither touches LargRiga or
    // opens a document.
    ASSERT_EQ(messages.all().size(), 2u);
    for (const auto& message : messages.all()) {
        EXPECT_EQ(message.text, "Nessuna stampante installata");
        EXPECT_EQ(message.title, "Stampa presenze");
        EXPECT_EQ(message.icon, platform::Icon::Exclamation);
    }
    EXPECT_EQ(corvaneM().LargRiga, 0);
    EXPECT_TRUE(printer().documents().empty());
}

// A plain file named "bloccato" becomes the work area, so the PDF printer's output folder is a
// file and not a folder. ImpostaStampa then fails with one message that mentions PDF.
TEST_F(PrinterSetupTest, APrinterThatCannotPrintIsReported) {
    TestPrinters pdfOnly({}, true);
    testing_support::writeFile(area.workArea() / "bloccato", "x");
    corvaneM().DirLavoro = area.workArea() / "bloccato";
    EXPECT_FALSE(framework::ImpostaStampa());
    ASSERT_EQ(messages.all().size(), 1u);
    EXPECT_TRUE(messages.last().text.contains("PDF")) << messages.last().text.toStdString();
}

// --- The print-layout dialog and the print path ------------------------------------------------

const char* const kCardSchema = R"(
CREATE TABLE StaCart (Data DATE, Dipendente INTEGER, Ore REAL);
INSERT INTO StaCart VALUES ('2024-03-02', 2, 8);
INSERT INTO StaCart VALUES ('2024-03-01', 3, 7.5);
INSERT INTO StaCart VALUES ('2024-03-01', 1, 8);
)";

// A printing window like the order status: its data file is the scratch
// database, and it sorts the card by date and employee.
class FrmStampa : public framework::FormArchivio {
public:
    // The form is built under the name "frmstatus"; its data file is kept for ImpostaRpt.
    explicit FrmStampa(fs::path dataFile)
        : FormArchivio("frmstatus"), dataFile_(std::move(dataFile)) {}
    // The counter lets the tests see whether loading, activating or leaving the dialog runs this
    // hook.
    void ImpostaRpt() override {
        ++impostaRpt;
        framework::setUpReport(Stampa1, dataFile_);
    }
    // Sorts ascending on date, then on employee. The result of StampaReport is kept so a test can
    // tell a finished print from a cancelled or failed one.
    void Stampa() override {
        Stampa1.SortFields[0] = "+{StaCart.Data}";
        Stampa1.SortFields[1] = "+{StaCart.Dipendente}";
        stampato = framework::StampaReport(*this, Stampa1);
    }
    platform::ReportControl Stampa1;
    int impostaRpt = 0;
    bool stampato = false;

private:
    fs::path dataFile_;
};

class PrintLayoutTest : public ::testing::Test {
protected:
    // Procedure and message title are both "Status", so dialog messages carry that title. The
    // settings database gets six layout rows: two named for Status, one for another procedure, a
    // null name, an empty name, and one under "STATUS". The dialog test expects only Cartellino,
    // Riepilogo and Per dipendente from these, in that order.
    PrintLayoutTest() {
        framework::resetCorvaneM();
        auto& m = corvaneM();
        m.DirAvvio = area.startup();
        m.DirDati = area.dataArea();
        m.DirLavoro = area.workArea();
        // The window stood in for works on the working company.
        m.DirDitta = area.company();
        m.ProcCorrente = "Status";
        m.TitoloMsg = "Status";
        // Created in the data area; rows() below reopens it there as Impostazioni.mdb.
        const fs::path settings = area.makeDatabase("Impostazioni", area.dataArea());
        data::Database db(settings);
        // The layouts of this procedure are the test's own, not those the
        // program delivers for its windows.
        db.exec("DELETE FROM Stampe");
        for (const auto& [proc, name] :
             std::vector<std::pair<QVariant, QVariant>>{{"Status", "Cartellino"},
                                                        {"Ordini", "Elenco ordini"},
                                                        {"Status", QVariant()},
                                                        {"Status", "Riepilogo"},
                                                        {"Status", ""},
                                                        {"STATUS", "Per dipendente"}})
            db.exec("INSERT INTO Stampe (Procedura, Nome) VALUES (?, ?)", {proc, name});
        // The card data: three rows inserted out of date and employee order, so the sort check at
        // the end can tell sorted from unsorted.
        dataFile = area.makeDatabaseFromSql(area.workArea() / "TempDorvi.mdb", kCardSchema);
        // Only Cartellino and Riepilogo get a report file. "Per dipendente" and any typed name
        // have none.
        for (const char* name : {"Cartellino", "Riepilogo"})
            testing_support::writeFile(area.dataArea() / "Reports" / (std::string(name) + ".rpt"),
                                       QByteArray("Title: ") + name +
                                           "\nSource: StaCart\nColumn: Data | Data | 10 | date\n"
                                           "Column: Dipendente | Dip. | 4 | integer\n");
    }
    ~PrintLayoutTest() override { framework::resetCorvaneM(); }

    // Counts Stampe rows matching a SQL condition. Each call opens its own connection, so it sees
    // what the dialog has already written.
    int rows(const QString& where, const QVariantList& params = {}) {
        data::Database db(area.dataArea() / "Impostazioni.mdb");
        return db.scalar("SELECT count(*) FROM Stampe WHERE " + where, params).toInt();
    }
    // Shows the dialog once; `answer` works it.
    void dialog(const std::function<void(FrmSetNomeSt&)>& answer) {
        platform::DialogScript script([&](QDialog& d) {
            if (auto* layout = dynamic_cast<FrmSetNomeSt*>(&d)) answer(*layout);
            return 0;
        });
        FrmSetNomeSt::showDialog();
    }
    // The form's print command, with `answer` working the print-layout dialog.
    void stampa(FrmStampa& form, const std::function<void(FrmSetNomeSt&)>& answer) {
        platform::DialogScript script([&](QDialog& d) {
            if (auto* layout = dynamic_cast<FrmSetNomeSt*>(&d)) answer(*layout);
            return 0;
        });
        form.Stampa();
    }
    // Finds the name in the list and fails the test if it is missing; a failed ASSERT leaves only
    // this helper. scegli sets the Predefinita tick for the chosen name, so the explicit
    // setChecked must come after it to win. Then it picks screen or printer and confirms.
    static void choose(FrmSetNomeSt& d, const QString& name, bool predefinita, bool video = false) {
        const int index = d.CNome->findText(name);
        ASSERT_GE(index, 0) << name.toStdString();
        d.CNome->setCurrentIndex(index);
        d.scegli(index);
        d.CPredefinita->setChecked(predefinita);
        (video ? d.OVideo : d.OStampante)->setChecked(true);
        d.BConferma->click();
    }
    // The first word of the first line of the last printed document's first page, or empty when
    // nothing was printed. The tests expect it to be the layout's name.
    QString printedTitle() const {
        const auto& docs = printer().documents();
        return docs.empty() ? QString() : docs.back().pages[0].lines[0].text.section(' ', 0, 0);
    }

    TempArea area;
    fs::path dataFile;
    testing_support::FakeCommandSurface surface;
    platform::MessageRecorder messages;
    platform::EndProgramTrap trap;
    // A single printer, "Laser", so direct printing has somewhere to go.
    TestPrinters printers{{{"Laser"}}};
    // A dialog that no test answers fails the test instead of waiting.
    platform::DialogScript unanswered{[](QDialog& d) {
        ADD_FAILURE() << "dialog not answered: " << d.objectName().toStdString();
        return 0;
    }};
};

TEST_F(PrintLayoutTest, OpensOnTheProceduresLayoutsWithTheDefaultTicked) {
    // With Riepilogo as the procedure's default, the dialog opens on it, ticked, with printer
    // output chosen and the new-name frame hidden. ErrOp is already 1 before anything is
    // confirmed.
    corvaneM().LayoutProc = "Riepilogo";
    FrmSetNomeSt d;
    EXPECT_EQ(d.windowTitle(), "Imposta stampa");
    // Table order, this procedure only (its word in any letter case), no empty names.
    EXPECT_EQ(d.nomi(), QStringList({"Cartellino", "Riepilogo", "Per dipendente"}));
    EXPECT_EQ(d.CNome->currentText(), "Riepilogo");
    EXPECT_TRUE(d.CPredefinita->isChecked());
    EXPECT_TRUE(d.OStampante->isChecked());
    EXPECT_FALSE(d.FNuova->isVisibleTo(&d));
    EXPECT_EQ(corvaneM().ErrOp, 1);

    // Picking from the list ticks "Predefinita" only on the default.
    d.scegli(0);
    EXPECT_FALSE(d.CPredefinita->isChecked());
    d.scegli(1);
    EXPECT_TRUE(d.CPredefinita->isChecked());

    // With no default set, the first name is shown and left unticked.
    corvaneM().LayoutProc = "";
    FrmSetNomeSt first;
    EXPECT_EQ(first.CNome->currentText(), "Cartellino");
    EXPECT_FALSE(first.CPredefinita->isChecked());

    // A procedure with no layouts gives an empty list. Confirming an empty name shows one warning
    // under the procedure's title, leaves ErrOp at 1 and closes nothing: the result stays
    // Rejected.
    corvaneM().ProcCorrente = "Dipendenti";
    FrmSetNomeSt empty;
    EXPECT_TRUE(empty.nomi().isEmpty());
    EXPECT_EQ(empty.CNome->currentText(), "");
    empty.BConferma->click();
    ASSERT_EQ(messages.all().size(), 1u);
    EXPECT_EQ(messages.last().text, "Selezionare nome stampa");
    EXPECT_EQ(messages.last().title, "Status");
    EXPECT_EQ(messages.last().icon, platform::Icon::Exclamation);
    EXPECT_EQ(corvaneM().ErrOp, 1);
    EXPECT_EQ(empty.result(), QDialog::Rejected);
}

// The data folder points where no settings database exists, so building the dialog shows one
// critical "Errore #" message and lists nothing. A typed name still confirms: ErrOp drops to 0 and
// LayoutProc takes the name.
TEST_F(PrintLayoutTest, WithoutTheSettingsDatabaseATypedNameStillPrints) {
    corvaneM().DirDati = area.root() / "altrove";
    FrmSetNomeSt d;
    EXPECT_TRUE(d.nomi().isEmpty());
    ASSERT_EQ(messages.all().size(), 1u);
    EXPECT_TRUE(messages.last().text.startsWith("Errore #")) << messages.last().text.toStdString();
    EXPECT_EQ(messages.last().icon, platform::Icon::Critical);
    d.CNome->setEditText("Cartellino");
    d.BConferma->click();
    EXPECT_EQ(corvaneM().ErrOp, 0);
    EXPECT_EQ(corvaneM().LayoutProc, "Cartellino");
}

// Confirming the new-name frame while it is still empty asks for a name. Each refused name then
// gets "Nome stampa errato" and leaves the frame open. Refused names here are an existing name in
// other letters, names with path separators or "..", and blanks. A count of 5 equals the rows the
// fixture seeded, so none of them was written.
TEST_F(PrintLayoutTest, NewNamesAreStoredOrRefusedWithTheirMessages) {
    FrmSetNomeSt d;
    d.BAggiungi->click();
    EXPECT_TRUE(d.FNuova->isVisibleTo(&d));
    EXPECT_TRUE(d.TNuova->text().isEmpty());
    d.BConfermaNuova->click();
    const struct {
        const char* name;
    } refused[] = {{"riepilogo"}, {"../Impostazioni"}, {"a/b"}, {"   "}};
    for (const auto& r : refused) {
        d.TNuova->setText(QString::fromUtf8(r.name));
        d.BConfermaNuova->click();
        EXPECT_TRUE(d.FNuova->isVisibleTo(&d)) << r.name;
    }
    QStringList expected{"Inserire nome nuova stampa"};
    for (int i = 0; i < 4; ++i) expected << "Nome stampa errato";
    EXPECT_EQ(messages.texts(), expected);
    for (const auto& m : messages.all()) {
        EXPECT_EQ(m.title, "Status");
        EXPECT_EQ(m.icon, platform::Icon::Exclamation);
    }
    EXPECT_EQ(rows("Procedura = 'Status'"), 5);

    // A name with an apostrophe is simply a name.
    d.TNuova->setText("D'Amico");
    d.BConfermaNuova->click();
    // A good name closes the frame, joins the end of the list, becomes current, and is not ticked
    // as default.
    EXPECT_FALSE(d.FNuova->isVisibleTo(&d));
    EXPECT_EQ(d.nomi(), QStringList({"Cartellino", "Riepilogo", "Per dipendente", "D'Amico"}));
    EXPECT_EQ(d.CNome->currentText(), "D'Amico");
    EXPECT_FALSE(d.CPredefinita->isChecked());
    EXPECT_EQ(rows("Procedura = ? AND Nome = ?", {"Status", "D'Amico"}), 1);

    // Leaving with "Esci" keeps the name stored.
    d.BEsci->click();
    EXPECT_EQ(corvaneM().ErrOp, 1);
    EXPECT_EQ(rows("Nome = ?", {"D'Amico"}), 1);
}

TEST_F(PrintLayoutTest, DeletionAsksAndNeverTakesTheDefault) {
    // The default cannot be deleted under any letter case: each attempt gets the same message and
    // the row stays.
    corvaneM().LayoutProc = "Cartellino";
    FrmSetNomeSt d;
    for (const char* name : {"Cartellino", "CARTELLINO"}) {
        d.CNome->setEditText(name);
        d.BCancella->click();
    }
    EXPECT_EQ(messages.texts(), QStringList({"Impossibile cancellare stampa predefinita",
                                             "Impossibile cancellare stampa predefinita"}));
    EXPECT_EQ(rows("Nome = 'Cartellino'"), 1);

    messages.clear();
    // An empty name deletes nothing and says nothing.
    d.CNome->setEditText("");
    d.BCancella->click();
    EXPECT_TRUE(messages.empty());

    // The first confirmation is answered No (Risposta "7", row kept), the second Yes (Risposta
    // "6", row gone). Index 1 is Riepilogo both times.
    messages.script({platform::Answer::No, platform::Answer::Yes});
    d.CNome->setCurrentIndex(1);
    d.BCancella->click();
    EXPECT_EQ(corvaneM().Risposta, "7");
    EXPECT_EQ(rows("Nome = 'Riepilogo'"), 1);
    d.CNome->setCurrentIndex(1);
    d.BCancella->click();
    EXPECT_EQ(corvaneM().Risposta, "6");
    ASSERT_EQ(messages.all().size(), 2u);
    EXPECT_EQ(messages.last().text, "Confermi cancellazione Riepilogo");
    EXPECT_EQ(messages.last().icon, platform::Icon::Question);
    EXPECT_EQ(messages.last().buttons, platform::Buttons::YesNo);
    EXPECT_EQ(rows("Nome = 'Riepilogo'"), 0);
    // After a deletion the list is reloaded on its first name, Cartellino. It is the default here,
    // so it shows ticked.
    EXPECT_EQ(d.nomi(), QStringList({"Cartellino", "Per dipendente"}));
    EXPECT_EQ(d.CNome->currentText(), "Cartellino");
    EXPECT_TRUE(d.CPredefinita->isChecked());
}

TEST_F(PrintLayoutTest, EnterAndEscFollowTheNewNameFrame) {
    // Enter in the new-name field confirms the frame. With the field empty, that gives the only
    // message expected below. Escape in the field closes just the frame, and Enter in the name box
    // confirms the whole dialog. The dialog then hides, clears ErrOp and stores LayoutProc.
    dialog([](FrmSetNomeSt& d) {
        d.show();
        d.BAggiungi->click();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(d.TNuova, &enter);  // the frame's "Conferma"
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(d.TNuova, &esc);  // the frame's "Annulla"
        EXPECT_FALSE(d.FNuova->isVisible());
        EXPECT_TRUE(d.isVisible());
        d.CNome->setEditText("Cartellino");
        QApplication::sendEvent(d.CNome->lineEdit(), &enter);  // "Conferma"
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(messages.texts(), QStringList({"Inserire nome nuova stampa"}));
    EXPECT_EQ(corvaneM().ErrOp, 0);
    EXPECT_EQ(corvaneM().LayoutProc, "Cartellino");

    // Escape on the dialog itself works as Esci, and closing the window leaves ErrOp at 1 as well.
    dialog([](FrmSetNomeSt& d) {
        d.show();
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&d, &esc);  // "Esci"
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(corvaneM().ErrOp, 1);
    dialog([](FrmSetNomeSt& d) { d.close(); });
    EXPECT_EQ(corvaneM().ErrOp, 1);
}

// The Impostazioni button must open exactly one system print dialog, which the script counts and
// answers with 0.
TEST_F(PrintLayoutTest, ImpostazioniOpensTheSystemPrinterDialog) {
    int printDialogs = 0;
    platform::DialogScript script([&](QDialog& d) {
        if (auto* layout = dynamic_cast<FrmSetNomeSt*>(&d)) {
            layout->BImpostazioni->click();
            layout->BEsci->click();
        } else if (dynamic_cast<QPrintDialog*>(&d)) {
            ++printDialogs;
        }
        return 0;
    });
    FrmSetNomeSt::showDialog();
    EXPECT_EQ(printDialogs, 1);
}

TEST_F(PrintLayoutTest, ADefaultChosenAtPrintingStaysAndCannotBeDeleted) {
    // Loading and activating the form leave the default as it was and do not run ImpostaRpt.
    corvaneM().LayoutProc = "Cartellino";
    FrmStampa form(dataFile);
    form.Form_Load();
    form.Form_Activate();
    ASSERT_EQ(corvaneM().LayoutProc, "Cartellino");
    EXPECT_EQ(form.impostaRpt, 0);

    // Another layout for this print only.
    stampa(form, [](FrmSetNomeSt& d) { choose(d, "Riepilogo", false); });
    EXPECT_TRUE(form.stampato);
    EXPECT_EQ(printedTitle(), "Riepilogo");
    EXPECT_EQ(corvaneM().LayoutProc, "Cartellino");
    EXPECT_EQ(form.Stampa1.ReportFileName, area.dataArea() / "Reports" / "Riepilogo.rpt");
    EXPECT_EQ(form.Stampa1.DataFiles[0], dataFile);

    // Clearing "Predefinita" on the default itself changes nothing.
    stampa(form, [](FrmSetNomeSt& d) {
        EXPECT_TRUE(d.CPredefinita->isChecked());
        choose(d, "Cartellino", false);
    });
    EXPECT_EQ(printedTitle(), "Cartellino");
    EXPECT_EQ(corvaneM().LayoutProc, "Cartellino");

    // Ticked on another name: it becomes the default, at once in the settings file.
    stampa(form, [](FrmSetNomeSt& d) { choose(d, "Riepilogo", true); });
    EXPECT_EQ(corvaneM().LayoutProc, "Riepilogo");
    platform::FieldReader reader(framework::settingsFile("Status"));
    const auto fields = reader.next(7);
    ASSERT_TRUE(fields);
    EXPECT_EQ((*fields)[6], "Riepilogo");

    // The next opening shows it ticked; it cannot be deleted, the former default can.
    messages.script({platform::Answer::Yes});
    stampa(form, [](FrmSetNomeSt& d) {
        EXPECT_EQ(d.CNome->currentText(), "Riepilogo");
        EXPECT_TRUE(d.CPredefinita->isChecked());
        d.BCancella->click();
        d.CNome->setCurrentIndex(0);
        d.BCancella->click();
        d.BEsci->click();
    });
    EXPECT_EQ(messages.texts(), QStringList({"Impossibile cancellare stampa predefinita",
                                             "Confermi cancellazione Cartellino"}));
    EXPECT_EQ(rows("Nome = 'Riepilogo'"), 1);
    EXPECT_EQ(rows("Nome = 'Cartellino'"), 0);

    // The rows follow the window's sort fields.
    ASSERT_FALSE(form.Stampa1.layout().rows.empty());
    QStringList order;
    for (const QStringList& row : form.Stampa1.layout().rows) order << row.join(' ');
    EXPECT_EQ(order, QStringList({"01/03/2024 1", "01/03/2024 3", "02/03/2024 2"}));
    form.closeWindow();
}

TEST_F(PrintLayoutTest, LeavingTheDialogPrintsNothingAndVideoShowsAPreview) {
    corvaneM().LayoutProc = "Cartellino";
    FrmStampa form(dataFile);
    form.Form_Load();
    form.Form_Activate();

    // Leaving the dialog prints nothing. ImpostaRpt does not run and the report file name stays
    // empty.
    stampa(form, [](FrmSetNomeSt& d) { d.BEsci->click(); });
    EXPECT_FALSE(form.stampato);
    EXPECT_EQ(form.impostaRpt, 0);
    EXPECT_TRUE(form.Stampa1.ReportFileName.empty());

    int previews = 0;
    {
        // The layout is confirmed with screen output. The form then shows one print-preview
        // dialog, sets StampaVideo to -1 and the report destination to a window, and no printer
        // document is made.
        platform::DialogScript script([&](QDialog& d) {
            if (auto* layout = dynamic_cast<FrmSetNomeSt*>(&d))
                choose(*layout, "Riepilogo", false, true);
            if (dynamic_cast<QPrintPreviewDialog*>(&d)) ++previews;
            return 0;
        });
        form.Stampa();
    }
    EXPECT_TRUE(form.stampato);
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(corvaneM().StampaVideo, -1);
    EXPECT_EQ(form.Stampa1.Destination, platform::ReportControl::ToWindow);
    EXPECT_TRUE(printer().documents().empty());
    // The next opening is back on the printer.
    stampa(form, [](FrmSetNomeSt& d) {
        EXPECT_TRUE(d.OStampante->isChecked());
        d.BEsci->click();
    });
    EXPECT_TRUE(messages.empty());
    form.closeWindow();
}

TEST_F(PrintLayoutTest, AReportThatFailsShowsTheControlsErrorText) {
    corvaneM().LayoutProc = "Cartellino";
    FrmStampa form(dataFile);
    form.Form_Load();
    form.Form_Activate();
    // A typed name with no report file gives "File di stampa non trovato". A name that climbs out
    // of the Reports folder gives the invalid-name text. Predefinita is cleared each time, so the
    // default must stay Cartellino.
    const struct {
        const char* typed;
        const char* text;
    } cases[] = {{"Senza file", "File di stampa non trovato"},
                 {"../../Impostazioni", "Nome del file di stampa mancante o non valido"}};
    for (const auto& c : cases) {
        messages.clear();
        stampa(form, [&](FrmSetNomeSt& d) {
            d.CNome->setEditText(c.typed);
            d.CPredefinita->setChecked(false);
            d.BConferma->click();
        });
        // Each failure shows one untitled exclamation message that starts with the control's text,
        // and it prints nothing.
        EXPECT_FALSE(form.stampato) << c.typed;
        ASSERT_EQ(messages.all().size(), 1u) << c.typed;
        EXPECT_TRUE(messages.last().text.startsWith(c.text)) << messages.last().text.toStdString();
        EXPECT_EQ(messages.last().title, "");
        EXPECT_EQ(messages.last().icon, platform::Icon::Exclamation);
    }
    EXPECT_TRUE(printer().documents().empty());
    EXPECT_EQ(corvaneM().LayoutProc, "Cartellino");
    form.closeWindow();
}

}  // namespace
