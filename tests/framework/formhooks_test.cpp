// Load, activation, deactivation and close hooks; settings files; access
// check; default layout; grid layout.

#include "framework/formhooks.h"

#include <QHeaderView>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableView>

#include "data/database.h"
#include "framework/corvanem.h"
#include "framework/frameworkfixture.h"
#include "framework/gridmodel.h"
#include "framework/recordcommands.h"

namespace fs = std::filesystem;
using framework::corvaneM;
using framework::key::Finestra;
using framework::key::Ordin;
using framework::key::Stanzio;
using testing_support::FrameworkTest;
using testing_support::FrmArticoli;
using testing_support::readFile;
using testing_support::writeFile;

namespace {

// Builds the line the settings file should hold for a window in normal state (code 0): height and
// width in twips, then the remaining fields. With rest ",,," it gives "0,H,W,,,,", which is seven
// fields with six commas.
QString sizeLine(framework::FormArchivio& form, const QString& rest) {
    return QStringLiteral("0,%1,%2,%3\r\n")
        .arg(form.heightTwips())
        .arg(form.widthTwips())
        .arg(rest);
}

}  // namespace

TEST_F(FrameworkTest, FirstOpeningWritesSevenFieldsAndKeepsTheDesignedSize) {
    // Adding a row avoids the empty-archive message, so the test can expect no messages at all.
    addRows(1);
    data::Database(impostazioni())
        .exec("INSERT INTO Stampe (Procedura, Nome) VALUES (?, ?)", {"Articoli", "Elenco"});
    FrmArticoli form(archivio());
    // Sizing the window before loading lets the test see that the file takes its size from the
    // window and that nothing is applied back.
    form.resize(400, 300);
    form.Form_Load();

    EXPECT_EQ(settingsText("Articoli"), sizeLine(form, ",,,"));
    EXPECT_EQ(settingsText("Articoli").count(','), 6);
    EXPECT_EQ(form.size(), QSize(400, 300));
    // AltezzaForm keeps the height as text in twips, matching the file's second field.
    EXPECT_EQ(corvaneM().AltezzaForm, QString::number(form.heightTwips()));
    EXPECT_TRUE(corvaneM().LayoutProc.isEmpty());

    form.Form_Activate();
    // The general print settings and the procedure's first Stampe row.
    EXPECT_EQ(corvaneM().StampanteProc, "Laser");
    EXPECT_EQ(corvaneM().FontProc, "Courier New");
    EXPECT_EQ(corvaneM().DimFontProc, "7");
    EXPECT_EQ(corvaneM().LayoutProc, "Elenco");
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
}

// The form name maps to a procedure word ending in a point, and the file name is that word plus
// ".set", so the two points sit side by side. settingsFile and gridFile only append ".set" or
// "G.set" to the word.
TEST_F(FrameworkTest, ProcedureWordEndingInAPointGivesTwoPoints) {
    framework::FormArchivio form("frmviscartdip");
    form.Form_Load();
    EXPECT_TRUE(fs::exists(area.settings() / "Vis.cartellino dip..set"));
    EXPECT_EQ(framework::settingsFile("Dipendenti"), area.settings() / "Dipendenti.set");
    EXPECT_EQ(framework::gridFile("Dipendenti"), area.settings() / "DipendentiG.set");
}

// In each case the file fields override the general defaults. A field taken from a default sets
// the matching Def flag and is written back blank at close.
TEST_F(FrameworkTest, PrintSettingsDerivedFromFileFieldsAndGeneralValues) {
    struct Case {
        const char* file;
        const char* stampanteDef;
        const char* fontDef;
        const char* dimDef;
        QString stampante;
        bool defStampante;
        const char* font;
        bool defFont;
        const char* dim;
        bool defDim;
        const char* layout;
        const char* closeFields;  // fields 4 to 7 as the close writes them
    };
    // When both the file and the general value name no printer, the name the system reports is
    // expected.
    const QString system = framework::currentPrinterName();
    // Trace of the first case: the printer field is empty, so StampanteDef "PDF" is used and
    // DefStampante is true. "Arial" comes from the file, so DefFont is false. Both the size field
    // and DimFontDef are empty, so the size falls to "7". The close then writes ",Arial,,Elenco".
    // In the fourth case, fields past the seventh are read as nothing and dropped when the file is
    // rewritten.
    const Case cases[] = {
        {"0,5000,8000,,Arial,,Elenco\r\n", "PDF", "Courier New", "", "PDF", true, "Arial", false,
         "7", true, "Elenco", ",Arial,,Elenco"},
        {"0,5000,8000,Laser 2,Times,9,\r\n", "PDF", "Courier New", "8", "Laser 2", false, "Times",
         false, "9", false, "", "Laser 2,Times,9,"},
        {"0,5000,8000,,,,\r\n", "", "", "", system, true, "Courier New", true, "7", true, "",
         ",,,"},
        {"0,5000,8000,,,,Mia,extra,fields\r\n", "HP", "Arial", "10", "HP", true, "Arial", true,
         "10", true, "Mia", ",,,Mia"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // corvaneM is shared state, and each case sets its own general values before loading.
        auto& m = corvaneM();
        m.StampanteDef = c.stampanteDef;
        m.FontDef = c.fontDef;
        m.DimFontDef = c.dimDef;
        writeSettings("Articoli", c.file);
        {
            FrmArticoli form(archivio());
            form.Form_Load();
            EXPECT_EQ(m.StampanteProc, c.stampante);
            EXPECT_EQ(m.DefStampante, c.defStampante);
            EXPECT_EQ(m.FontProc, c.font);
            EXPECT_EQ(m.DefFont, c.defFont);
            EXPECT_EQ(m.DimFontProc, c.dim);
            EXPECT_EQ(m.DefDim, c.defDim);
            EXPECT_EQ(m.LayoutProc, c.layout);
            // The general values are never changed.
            EXPECT_EQ(m.DimFontDef, c.dimDef);
            // The close rewrites the file from the window as it stands: its current size, plus
            // fields 4 to 7 with blanks where a default was used.
            form.close();
            EXPECT_EQ(settingsText("Articoli"), sizeLine(form, c.closeFields));
        }
    }
}

TEST_F(FrameworkTest, SavedStateAndSizeAreAppliedAtTheNextLoad) {
    // State code 2 is applied at load. The kept height and width still land in AltezzaForm and
    // LarghezzaForm.
    writeSettings("Articoli", "2,4500,7500,,,,\r\n");
    FrmArticoli form(archivio());
    form.Form_Load();
    EXPECT_EQ(form.windowStateCode(), 2);
    EXPECT_EQ(corvaneM().AltezzaForm, "4500");
    EXPECT_EQ(corvaneM().LarghezzaForm, "7500");

    writeSettings("Articoli", "0,4500,7500,,,,\r\n");
    FrmArticoli second(archivio());
    second.Form_Load();
    EXPECT_EQ(second.windowStateCode(), 0);
    // With state 0 the kept size, 4500 by 7500 twips, is applied to the window.
    EXPECT_EQ(second.heightTwips(), 4500);
    EXPECT_EQ(second.widthTwips(), 7500);

    // An activation reads the state and does not apply it.
    writeSettings("Articoli", "2,4500,7500,,,,\r\n");
    second.Form_Activate();
    EXPECT_EQ(second.windowStateCode(), 0);
}

// A kept size that is no size keeps the window's own; one larger than the
// screen is cut to the screen.
TEST_F(FrameworkTest, KeptSizesAreClampedToTheScreen) {
    int defaultHeight = 0, defaultWidth = 0;
    {
        FrmArticoli plain(archivio());
        defaultHeight = plain.heightTwips();
        defaultWidth = plain.widthTwips();
    }
    ASSERT_GT(defaultHeight, 0);
    FrmArticoli probe(archivio());
    const QSize screen = probe.screen()->availableGeometry().size();
    // The screen's usable size is converted to twips at each axis's own DPI, giving the upper
    // bound on kept sizes.
    const int screenHeight = framework::pixelsToTwips(screen.height(), probe.logicalDpiY());
    const int screenWidth = framework::pixelsToTwips(screen.width(), probe.logicalDpiX());
    // The kept text fills the file's height and width fields. Infinite, NaN, negative and zero
    // values leave the window's own size. Values too large, including 2147483648 (one past the
    // largest 32-bit int), are cut to the screen. A sane pair is applied as it is.
    const struct {
        const char* kept;
        int height, width;
    } cases[] = {
        {"inf,inf", defaultHeight, defaultWidth},
        {"nan,4500", defaultHeight, defaultWidth},
        {"-4500,7500", defaultHeight, defaultWidth},
        {"0,0", defaultHeight, defaultWidth},
        {"1e300,1e300", screenHeight, screenWidth},
        {"2147483648,4500", screenHeight, 4500},
        {"4500,7500", 4500, 7500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kept);
        writeSettings("Articoli", QByteArray("0,") + c.kept + ",,,,\r\n");
        FrmArticoli form(archivio());
        form.Form_Load();
        // The tolerance allows a gap of up to 20 twips between the size asked for and the size the
        // window shows.
        EXPECT_NEAR(form.heightTwips(), c.height, 20);
        EXPECT_NEAR(form.widthTwips(), c.width, 20);
        form.close();
    }
}

TEST_F(FrameworkTest, ShortSettingsFileIsWrittenAfreshAtLoadAndAtActivation) {
    // Six fields, as the printer set-up dialog writes them: no layout field.
    data::Database(impostazioni())
        .exec("INSERT INTO Stampe (Procedura, Nome) VALUES (?, ?)", {"Articoli", "Elenco"});
    writeSettings("Articoli", "0,4500,7500,,Arial,\r\n");
    FrmArticoli form(archivio());
    // The window gets a size unlike the file's 4500 by 7500, so any applied size would show.
    form.resize(300, 200);
    form.Form_Load();
    // Nothing applied; the file holds the window as it stands.
    EXPECT_EQ(form.size(), QSize(300, 200));
    EXPECT_EQ(settingsText("Articoli"), sizeLine(form, ",,,"));

    writeSettings("Articoli", "0,4500,7500,,Arial,\r\n");
    form.Form_Activate();
    EXPECT_EQ(settingsText("Articoli"), sizeLine(form, ",,,"));
    // The six-field file's "Arial" is discarded with the rest, so the font falls to the default,
    // while the layout still comes from Stampe.
    EXPECT_EQ(corvaneM().FontProc, "Courier New");
    EXPECT_EQ(corvaneM().LayoutProc, "Elenco");
}

TEST_F(FrameworkTest, MissingSetFolderIsMadeWhenTheSettingsAreWritten) {
    // With the whole settings folder gone, writing the file must recreate it instead of failing.
    fs::remove_all(area.settings());
    FrmArticoli form(archivio());
    form.Form_Load();
    EXPECT_TRUE(fs::exists(area.settings() / "Articoli.set"));
}

// The procedure is matched ignoring case ("articoli" against "Articoli"). The 'Altra' row goes in
// first, so another procedure's first row must not be taken. In the second case the first row's
// name is NULL, which gives an empty layout instead of falling through to "Altro".
TEST_F(FrameworkTest, DefaultLayoutIsTheFirstStampeRowUnlessTheFileNamesOne) {
    struct Case {
        const char* field7;
        std::vector<QVariant> names;  // rows of Stampe for the procedure, in table order
        const char* expected;
    };
    const Case cases[] = {
        {"", {"Elenco", "Altro"}, "Elenco"},
        {"", {QVariant(), "Altro"}, ""},
        {"", {}, ""},
        {"Mia", {"Elenco"}, "Mia"},  // even when Stampe no longer holds it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        {
            // The block closes the database before the form opens it.
            data::Database db(impostazioni());
            db.exec("DELETE FROM Stampe");
            db.exec("INSERT INTO Stampe (Procedura, Nome) VALUES ('Altra', 'Prima')");
            for (const QVariant& name : c.names)
                db.exec("INSERT INTO Stampe (Procedura, Nome) VALUES (?, ?)", {"articoli", name});
        }
        writeSettings("Articoli", QByteArray("0,4500,7500,,,,") + c.field7 + "\r\n");
        auto form = open();
        EXPECT_EQ(corvaneM().LayoutProc, c.expected);
    }
}

TEST_F(FrameworkTest, AccessCheckDeniesOnlyTheWindowOfTheDeniedProcedure) {
    addRows(1);
    auto& m = corvaneM();
    // With the check switched on, a user named "D'Angelo" is matched against the stored
    // "d'angelo", so the lookup must ignore case and carry the apostrophe through the query.
    m.ControlloAccessi = "1";
    m.UtenteRete = "D'Angelo";
    data::Database(impostazioni())
        .exec("INSERT INTO Accessi (Procedura, Nome) VALUES (?, ?)", {"articoli", "d'angelo"});

    // The window of procedure "Altro" has no row in Accessi, so it opens without a message.
    FrmArticoli other(archivio(), "Altro");
    other.Form_Load();
    other.Form_Activate();

    FrmArticoli denied(archivio());
    // Load only records the denial and shows the message. The window is unloaded at the activation
    // that follows.
    denied.Form_Load();
    ASSERT_EQ(messages.all().size(), 1u);
    EXPECT_EQ(messages.last().text, "Utente non abilitato");
    EXPECT_EQ(messages.last().title, "Articoli");
    EXPECT_EQ(messages.last().icon, platform::Icon::Exclamation);
    EXPECT_TRUE(denied.accessDenied());

    denied.Form_Activate();
    EXPECT_TRUE(denied.isUnloaded());
    // The denied window still leaves its settings file behind.
    EXPECT_TRUE(fs::exists(framework::settingsFile("Articoli")));

    // The other window becomes active again and stays.
    other.Form_Activate();
    EXPECT_FALSE(other.isUnloaded());
    EXPECT_EQ(m.FormAttiva, &other);
}

TEST_F(FrameworkTest, AccessCheckFailsClosedAndRunsOnlyWhenSwitchedOn) {
    addRows(1);
    auto& m = corvaneM();
    m.UtenteRete = "rossi";
    // With the settings database deleted, no access list can be read. A switched-on check must
    // then deny.
    fs::remove(impostazioni());

    // With ControlloAccessi "0" the check never runs, so the missing database goes unnoticed.
    m.ControlloAccessi = "0";
    FrmArticoli allowed(archivio());
    allowed.Form_Load();
    EXPECT_FALSE(allowed.accessDenied());

    m.ControlloAccessi = "1";
    FrmArticoli denied(archivio());
    denied.Form_Load();
    EXPECT_TRUE(denied.accessDenied());
    EXPECT_EQ(messages.texts(), QStringList{"Utente non abilitato"});
}

TEST_F(FrameworkTest, ActivationFillsPanelsAndCloseClearsThem) {
    addRows(3);
    // Three pages with three rows. Panel 2 counts pages, so only the first page is shown.
    auto form = open("Articoli", "Articoli", 3);
    EXPECT_EQ(surface.panelText(1), "Articoli");
    EXPECT_EQ(surface.panelText(2), "Pagina 1/3");
    EXPECT_EQ(surface.panelText(3), "Totale records 3");
    EXPECT_EQ(surface.panelText(4), "Data 15/03/2024");
    EXPECT_EQ(surface.panelText(5), "Ditta di prova");
    EXPECT_FALSE(form->Pagina[0]->isHidden());
    EXPECT_TRUE(form->Pagina[1]->isHidden());
    EXPECT_TRUE(form->Pagina[2]->isHidden());
    EXPECT_TRUE(surface.menuEnabled("mnuChi"));
    EXPECT_TRUE(surface.keyEnabled(1, Finestra));
    EXPECT_TRUE(surface.keyEnabled(1, Stanzio));
    EXPECT_TRUE(surface.menuEnabled("mnuOrdini"));
    EXPECT_TRUE(surface.keyEnabled(1, Ordin));
    EXPECT_TRUE(surface.menuEnabled("mnuIns"));
    EXPECT_FALSE(surface.waiting());

    form->close();
    // The close clears panels 1 to 3 but leaves the date panel alone.
    for (int panel = 1; panel <= 3; ++panel) EXPECT_TRUE(surface.panelText(panel).isEmpty());
    EXPECT_EQ(surface.panelText(4), "Data 15/03/2024");
    for (const char* item : {"mnuChi", "mnuOrdini", "mnuIns", "mnuAva", "mnuPagi"})
        EXPECT_FALSE(surface.menuEnabled(item)) << item;
    for (int k : {Finestra, Ordin, Stanzio, framework::key::Inserisci, framework::key::Avanti})
        EXPECT_FALSE(surface.keyEnabled(1, k)) << k;
    // Key row 2 and the mnuTasto items are hidden and disabled for keys 1 to 4 once no window is
    // active.
    for (int k = 1; k <= 4; ++k) {
        EXPECT_FALSE(surface.keyVisible(2, k));
        EXPECT_FALSE(surface.keyEnabled(2, k));
        EXPECT_FALSE(surface.menuVisible(QStringLiteral("mnuTasto%1").arg(k)));
    }
    EXPECT_TRUE(corvaneM().ProcCorrente.isEmpty());
    EXPECT_EQ(corvaneM().FormAttiva, nullptr);
}

TEST_F(FrameworkTest, NonActiveWindowClosedSavesItsOwnSettings) {
    addRows(2);
    // The two windows start from different files, so each window's close can be traced to its own
    // file.
    writeSettings("Articoli", "0,4500,7500,,Arial,,Elenco\r\n");
    writeSettings("Altro", "0,3000,6000,Laser 9,,12,Lista\r\n");
    auto first = open("Articoli");
    first->resize(500, 250);
    auto second = open("Altro");
    second->resize(200, 100);
    const QByteArray otherBefore = readFile(framework::settingsFile("Altro"));
    // The active window's procedure changes its own print values.
    corvaneM().FontProc = "Times";
    corvaneM().DefFont = false;

    first->close();
    // The non-active window writes the values it read from its own file, not the shared ones.
    // "Arial" stays although FontProc is now "Times".
    EXPECT_EQ(settingsText("Articoli"), sizeLine(*first, ",Arial,,Elenco"));
    EXPECT_EQ(readFile(framework::settingsFile("Altro")), otherBefore);
    // The active window is left as it was.
    EXPECT_EQ(corvaneM().ProcCorrente, "Altro");
    EXPECT_EQ(corvaneM().FormAttiva, second.get());
    EXPECT_EQ(surface.panelText(1), "Altro");
    EXPECT_TRUE(surface.menuEnabled("mnuChi"));

    second->close();
    // The active window's close writes the shared values: "Times", because DefFont was set to
    // false, alongside its own file's printer, size and layout.
    EXPECT_EQ(settingsText("Altro"), sizeLine(*second, "Laser 9,Times,12,Lista"));
}

TEST_F(FrameworkTest, DeactivationCancelsAPendingNewRecordAndHidesPersonalKeys) {
    addRows(2);
    auto form = open();
    // Personal key 1 in row 2 is made visible and enabled so that its hiding on deactivation can
    // be seen.
    surface.setKeyVisible(2, 1, true);
    surface.setKeyEnabled(2, 1, true);
    form->Inserisci();
    // Typing a code leaves an insertion pending that has not been saved.
    form->FCodice->setText("9");
    ASSERT_EQ(form->workingRecordset()->editMode(), data::EditMode::AddPending);

    form->Form_Deactivate();
    EXPECT_EQ(form->workingRecordset()->editMode(), data::EditMode::None);
    EXPECT_FALSE(surface.keyVisible(2, 1));
    EXPECT_FALSE(surface.keyEnabled(2, 1));
    // Deactivation cancelled the new record, so no row was added.
    EXPECT_EQ(rowCount(), 2);
}

TEST_F(FrameworkTest, EmptyArchiveIsHandledAtEveryActivation) {
    // With no rows, each activation shows the empty-archive message and starts an insertion
    // through Inserisci. After two activations the counter shows 2.
    auto form = open();
    EXPECT_EQ(messages.texts(), QStringList{"Archivio vuoto. Inserire i dati"});
    form->Form_Deactivate();
    form->Form_Activate();
    EXPECT_EQ(messages.texts().count("Archivio vuoto. Inserire i dati"), 2);
    EXPECT_EQ(form->inserisci, 2);
}

TEST_F(FrameworkTest, NothingIsSavedWithoutAProcedure) {
    // With no current procedure there is no file name, so both saves return false and write
    // nothing.
    corvaneM().ProcCorrente.clear();
    EXPECT_FALSE(framework::SalvaImpostazioni());
    EXPECT_FALSE(framework::SalvaGriglia());
    EXPECT_TRUE(fs::is_empty(area.settings()));
}

// --- Grid layout ----------------------------------------------------------------

namespace {

class GridForm : public FrmArticoli {
public:
    GridForm(const fs::path& db, int columns) : FrmArticoli(db, "Griglie") {
        // Grig marks the form as having a grid. DBGriglia and Griglia both point to the same view,
        // and the one-row model is owned by the grid.
        Grig = true;
        auto* grid = new QTableView(this);
        model_ = new QStandardItemModel(1, columns, grid);
        grid->setModel(model_);
        DBGriglia = grid;
        Griglia = grid;
    }
    QStandardItemModel* model_;
};

// Writes two lines per column: the width framed by spaces, then -1 if visible or 0 if hidden. For
// example, {1500, true} gives " 1500 \r\n-1\r\n".
QByteArray gridText(std::initializer_list<std::pair<int, bool>> columns) {
    QByteArray text;
    for (auto [width, visible] : columns)
        text += ' ' + QByteArray::number(width) + " \r\n" + (visible ? "-1\r\n" : "0\r\n");
    return text;
}

// Converts the column's width in pixels to twips at the grid's own horizontal DPI.
int widthTwips(QTableView* grid, int column) {
    return framework::pixelsToTwips(grid->columnWidth(column), grid->logicalDpiX());
}

}  // namespace

TEST_F(FrameworkTest, GridLayoutIsWrittenAtCloseAndAppliedAtActivation) {
    addRows(1);
    const fs::path file = framework::gridFile("Griglie");
    int dpi = 0;
    {
        GridForm form(archivio(), 3);
        // The DPI is taken while the form still exists, for converting the expected pixel widths
        // afterward.
        dpi = form.DBGriglia->logicalDpiX();
        form.Form_Load();
        form.Form_Activate();
        ASSERT_TRUE(fs::exists(file));  // a missing file is written from the grid
        form.DBGriglia->setColumnWidth(0, 100);
        form.DBGriglia->setColumnWidth(1, 50);
        form.DBGriglia->setColumnHidden(2, true);
        form.close();
    }
    // A hidden column shows no width, so its saved width is whatever LargColonne keeps for it.
    const int w2 = corvaneM().LargColonne[2];
    const int w0 = framework::pixelsToTwips(100, dpi), w1 = framework::pixelsToTwips(50, dpi);
    EXPECT_EQ(readFile(file), gridText({{w0, true}, {w1, true}, {w2, false}}));

    GridForm again(archivio(), 3);
    again.Form_Load();
    again.Form_Activate();
    // Reapplied widths come back to the exact pixels that were set.
    EXPECT_EQ(again.DBGriglia->columnWidth(0), 100);
    EXPECT_EQ(again.DBGriglia->columnWidth(1), 50);
    EXPECT_TRUE(again.DBGriglia->isColumnHidden(2));
    EXPECT_EQ(corvaneM().LargColonne[0], w0);
    EXPECT_FALSE(corvaneM().VisColonne[2]);
}

// A column hidden before the layout was ever saved keeps its own width.
TEST_F(FrameworkTest, AColumnHiddenBeforeTheFirstSaveKeepsItsOwnWidth) {
    addRows(1);
    const fs::path file = framework::gridFile("Griglie");
    GridForm form(archivio(), 3);
    const int dpi = form.DBGriglia->logicalDpiX();
    // The column is narrowed and hidden before any layout file exists. The file written at
    // activation must record its own 137 pixels, and column 2's default width must equal column
    // 0's.
    form.DBGriglia->setColumnWidth(1, 137);
    form.DBGriglia->setColumnHidden(1, true);
    form.Form_Load();
    form.Form_Activate();
    const int w0 = widthTwips(form.DBGriglia, 0);
    const int w1 = framework::pixelsToTwips(137, dpi);
    EXPECT_EQ(readFile(file), gridText({{w0, true}, {w1, false}, {w0, true}}));
    EXPECT_TRUE(form.DBGriglia->isColumnHidden(1));
    form.DBGriglia->setColumnHidden(1, false);
    // Showing the column again brings back the width it had before it was hidden.
    EXPECT_EQ(form.DBGriglia->columnWidth(1), 137);
}

TEST_F(FrameworkTest, GridLayoutFileOfAnotherColumnCountIsRewrittenOnce) {
    addRows(1);
    const fs::path file = framework::gridFile("Griglie");
    struct Case {
        const char* name;
        QByteArray file;
        int expectedWidth0;
    };
    // In the damaged cases, expectedWidth0 is -1, which tells the loop to skip the width check and
    // only check that the file was rewritten.
    const Case cases[] = {
        // The grid gained a column: the columns read keep their widths.
        {"gained", gridText({{1500, true}, {750, false}}), 1500},
        // The grid lost columns: the values left over are not applied.
        {"lost", gridText({{1500, true}, {750, false}, {900, true}, {600, true}, {300, true}}),
         1500},
        {"damaged", QByteArray(" abc \r\n-1\r\n"), -1},
        // A first width that is not a finite number is damage too, though the
        // other columns are whole.
        {"nan", "nan\r\n-1\r\n" + gridText({{900, true}, {600, true}}), -1},
        {"NUL and nan", QByteArray("\0nan\r\n-1\r\n", 9) + gridText({{900, true}, {600, true}}),
         -1},
        {"inf", "inf\r\n-1\r\n" + gridText({{900, true}, {600, true}}), -1},
        {"beyond the whole numbers", "4294967296\r\n-1\r\n" + gridText({{900, true}, {600, true}}),
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(file, c.file);
        GridForm form(archivio(), 3);
        form.Form_Load();
        form.Form_Activate();
        if (c.expectedWidth0 > 0) {
            EXPECT_EQ(widthTwips(form.DBGriglia, 0), c.expectedWidth0);
        }
        // Rewritten from the grid as it stands: three columns, six lines.
        const QByteArray now = readFile(file);
        EXPECT_EQ(now.count("\r\n"), 6) << now.toStdString();
        // The first line must start with column 0's width as the grid shows it now, so a file that
        // was read and then rewritten agrees with the grid.
        EXPECT_TRUE(now.startsWith(' ' + QByteArray::number(widthTwips(form.DBGriglia, 0))));
        // Unloading releases the form before the next case overwrites the file.
        form.Form_Unload();
    }
}

TEST_F(FrameworkTest, GridLayoutKeepsAtMostAHundredColumns) {
    addRows(1);
    GridForm form(archivio(), 120);
    form.Form_Load();
    form.Form_Activate();
    // Column 110 lies past the kept range. The file still holds 200 lines, which is 100 columns at
    // two lines each.
    form.DBGriglia->setColumnWidth(110, 77);
    form.close();
    EXPECT_EQ(readFile(framework::gridFile("Griglie")).count("\r\n"), 200);
}

TEST_F(FrameworkTest, GridBoundToTheDataControlShowsAndSelectsRows) {
    addRows(3);
    auto form = open();
    auto* grid = new QTableView(form.get());
    // bindGrid puts a model over the form's data control. Making a grid cell current moves the
    // control, so FCodice shows row 1's code, "2".
    framework::GridModel* model = framework::bindGrid(grid, form->workingControl());
    EXPECT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->columnCount(), 3);
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "Descrizione");
    EXPECT_EQ(model->data(model->index(2, 1)).toString(), "Articolo 3");
    grid->setCurrentIndex(model->index(1, 0));
    EXPECT_EQ(form->FCodice->text(), "2");

    // The data control's own moves show in the grid, and so does its row
    // after the rows are read again.
    data::DataControl* control = form->workingControl();
    control->moveLast();
    EXPECT_EQ(grid->currentIndex().row(), 2);
    EXPECT_EQ(form->FCodice->text(), "3");
    // findFirst on the control's recordset also moves the grid, to row 0 for Codice 1.
    control->recordset()->findFirst("Codice = ?", {1});
    EXPECT_EQ(grid->currentIndex().row(), 0);
    // After a refresh and moveNext the control sits on the second row. The model must be refreshed
    // before the grid can follow it to row 1.
    control->refresh();
    control->moveNext();
    model->refresh();
    EXPECT_EQ(grid->currentIndex().row(), 1);
    EXPECT_EQ(form->FCodice->text(), "2");
}

TEST_F(FrameworkTest, PrinterNameWithACommaSurvivesTheSettingsFile) {
    addRows(1);
    {
        auto form = open();
        // The comma inside the printer name must be quoted in the file, or it would split the
        // field in two.
        corvaneM().StampanteProc = "HP, Laser";
        corvaneM().DefStampante = false;
        form->close();
        EXPECT_TRUE(settingsText("Articoli").contains("\"HP, Laser\""));
    }
    auto again = open();
    EXPECT_EQ(corvaneM().StampanteProc, "HP, Laser");
    // The quoted name reads back whole, and the font field stays on its default.
    EXPECT_EQ(corvaneM().FontProc, "Courier New");
}

TEST_F(FrameworkTest, SettingsFileThatCannotBeReadEndsTheProgram) {
    // A directory with the settings file's name makes reading the file fail. The load must show
    // one untitled critical message and end the program by throwing ProgramEnded.
    fs::create_directories(framework::settingsFile("Articoli"));  // a folder in its place
    FrmArticoli form(archivio());
    EXPECT_THROW(form.Form_Load(), platform::ProgramEnded);
    ASSERT_EQ(messages.all().size(), 1u);
    EXPECT_EQ(messages.last().icon, platform::Icon::Critical);
    EXPECT_TRUE(messages.last().title.isEmpty());
    EXPECT_TRUE(messages.last().text.startsWith("Errore # 75 verificato: "));
}
