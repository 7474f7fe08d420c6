// The calculation window: the processing month in the date boxes, the checks
// of the range with their messages, a run over the range and the closing of
// the window, the main window's commands while it is active, the resize rule
// and the key filter of the date boxes.

#include "calculation/frmelabore.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "common/forms/formtestenvironment.h"
#include "common/temparea.h"
#include "companyfixture.h"
#include "data/database.h"
#include "framework/corvanem.h"
#include "framework/formhooks.h"
#include "framework/texts.h"
#include "platform/beep.h"
#include "platform/endprogram.h"
#include "platform/messages.h"

using calctest::Mov;
using calculation::FrmElabore;
using testing_support::readFile;
using testing_support::writeFile;
namespace fs = std::filesystem;

namespace {

// A start-up folder, data area with the settings database, work area and a
// company with its database; the main window stood in for by a fake.
class CalcoloOre : public ::testing::Test {
protected:
    // Every window opened here takes its processing month from DataElab, set to 14 February 2024,
    // so the boxes start at 01/2/2024 and 29/2/2024 unless a test changes it.
    CalcoloOre() {
        framework::corvaneM().DataElab = QDate(2024, 2, 14);
        db_ = std::make_unique<data::Database>(env.makeCompanyDatabase());
    }

    // The window opened as the main window opens it.
    std::unique_ptr<FrmElabore> open() { return env.open<FrmElabore>(); }

    // Same insert as the company fixture's add, with its own Progr counter starting at 1 for each
    // test.
    void add(std::initializer_list<Mov> movements) {
        for (const Mov& m : movements)
            db().exec(QStringLiteral(
                          "INSERT INTO Movimenti (Progr, Dipendente, Terminale, Data, Causale, "
                          "Anno, Ordine, Progressivo, Ora, Minuti, Flag, RepOrd, RepDip) "
                          "VALUES (?, ?, 0, ?, ?, ?, ?, ?, ?, ?, 0, ?, ' ')"),
                      {++progr_, m.employee, m.day, m.reason, m.year, m.order, m.progressive,
                       m.hour, m.minute, m.repOrd});
    }
    // Hours rows written here are always year 24, order 345, progressive 0.
    void addHours(int employee, const QString& day, const QString& ora1, const QString& min1) {
        db().exec(QStringLiteral("INSERT INTO OreLavoro (Dipend, Data, Anno, Ordine, Progressivo, "
                                 "Ora1, Min1) VALUES (?, ?, 24, 345, 0, ?, ?)"),
                  {employee, day, ora1, min1});
    }
    // "Ora1 Min1" of an hours row of order 345; empty when there is none.
    QString hours(int employee, const QString& day) {
        data::Statement st = db().prepare(QStringLiteral(
            "SELECT Ora1, Min1 FROM OreLavoro WHERE Dipend = ? AND Data = ? AND Ordine = 345"));
        st.bindAll({employee, day});
        // An existing row reads as Ora1 and Min1 joined by one space, so a row with blank fields
        // still differs from no row: "N " and "" read "N  ".
        return st.step() ? st.columnText(0) + QLatin1Char(' ') + st.columnText(1) : QString();
    }
    int hoursRows() {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM OreLavoro")).toInt();
    }
    // The calculation writes its run log as Elabore.txt in the work area; if the file is absent,
    // no run started.
    fs::path runLog() const { return area.workArea() / "Elabore.txt"; }

    data::Database& db() { return *db_; }

    testing_support::FormTestEnvironment env;
    // These references point into env, so tests reach the shared area, command surface and
    // recorders directly. They rely on env being declared, and so constructed, before them.
    testing_support::TempArea& area = env.area;
    testing_support::FakeCommandSurface& surface = env.surface;
    platform::MessageRecorder& messages = env.messages;
    platform::BeepRecorder& beeps = env.beeps;

private:
    std::unique_ptr<data::Database> db_;
    int progr_ = 0;
};

// A window counts as open only while it is visible and not unloaded.
bool isOpen(const FrmElabore& form) {
    return form.isVisible() && !form.isUnloaded();
}

TEST_F(CalcoloOre, WindowAsTheUsersKnowIt) {
    auto form = open();
    EXPECT_EQ(form->objectName(), QStringLiteral("frmelabore"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Calcolo ore"));
    EXPECT_EQ(form->Label13->text(), QStringLiteral("Da data a data"));
    EXPECT_EQ(form->SSCommand14->text(), QStringLiteral("OK"));
    EXPECT_EQ(form->SSCommand15->text(), QStringLiteral("Annulla"));
    ASSERT_EQ(form->Pagina.size(), 1);
    EXPECT_EQ(form->Pagina[0]->objectName(), QStringLiteral("Pagina0"));
    // All five controls must sit directly on the single page, not on the window or inside a nested
    // frame.
    for (QWidget* w : {static_cast<QWidget*>(form->Label13), static_cast<QWidget*>(form->FDat1),
                       static_cast<QWidget*>(form->FDat2), static_cast<QWidget*>(form->SSCommand14),
                       static_cast<QWidget*>(form->SSCommand15)})
        EXPECT_EQ(w->parentWidget(), form->Pagina[0]) << w->objectName().toStdString();

    // The three data controls on the company database; Data1(0) is the working one.
    const fs::path company = area.company() / "DorviLavoro.mdb";
    ASSERT_EQ(form->Data1.size(), 1u);
    EXPECT_EQ(form->Data1[0]->recordSource(), QStringLiteral("Movimenti"));
    EXPECT_EQ(form->Data2->recordSource(), QStringLiteral("Ordini"));
    EXPECT_EQ(form->Data4->recordSource(), QStringLiteral("OreLavoro"));
    for (data::DataControl* c : {form->Data1[0], form->Data2, form->Data4})
        EXPECT_EQ(c->databaseName(), company);

    // Form state of the load and of Definizioni.
    EXPECT_EQ(form->TPag, 1);
    EXPECT_EQ(form->Pag, 1);
    EXPECT_EQ(form->Arc, 0);
    EXPECT_TRUE(form->Nocnt);
    EXPECT_FALSE(form->Grig);
    EXPECT_FALSE(form->Attg);
    EXPECT_FALSE(form->Trig);
    // The form's capability flags, seen through its CapabilityFlags base, are all at their
    // defaults.
    EXPECT_EQ(static_cast<const framework::CapabilityFlags&>(*form), framework::CapabilityFlags{});
    const auto& m = framework::corvaneM();
    // Opening makes this window the active one and names the current procedure and the message
    // title after it.
    EXPECT_EQ(m.FormAttiva.data(), form.get());
    EXPECT_EQ(m.ProcCorrente, QStringLiteral("Calcolo ore"));
    EXPECT_EQ(m.TitoloMsg, QStringLiteral("Calcolo ore"));
    EXPECT_TRUE(messages.empty());
}

TEST_F(CalcoloOre, BoxesStartFromTheProcessingMonth) {
    struct Case {
        QDate elab;
        const char* first;
        const char* last;
    };
    // Leap years follow the Gregorian rule: February 2100 has 28 days.
    const Case cases[] = {
        {QDate(2024, 2, 14), "01/2/2024", "29/2/2024"},
        {QDate(2023, 2, 1), "01/2/2023", "28/2/2023"},
        {QDate(2000, 2, 29), "01/2/2000", "29/2/2000"},
        {QDate(2100, 2, 10), "01/2/2100", "28/2/2100"},
        {QDate(2023, 12, 31), "01/12/2023", "31/12/2023"},
        {QDate(2024, 10, 3), "01/10/2024", "31/10/2024"},
        {QDate(2024, 4, 30), "01/4/2024", "30/4/2024"},
    };
    // Each case changes DataElab, opens a fresh window and closes it with Annulla, so each pair of
    // boxes is computed at load. The month is written without a leading zero, while the first day
    // keeps one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        framework::corvaneM().DataElab = c.elab;
        auto form = open();
        EXPECT_EQ(form->FDat1->text(), QString::fromLatin1(c.first));
        EXPECT_EQ(form->FDat2->text(), QString::fromLatin1(c.last));
        form->SSCommand15_Click();
        EXPECT_FALSE(isOpen(*form));
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(CalcoloOre, ChecksStopAtTheFirstFaultAndChangeNothing) {
    // A pair of movements and an existing "1 0" hours row let the end of the test show that no
    // failed check rebuilt the day.
    add({{1, "2024-02-05", 8, 0}, {1, "2024-02-05", 12, 0}});
    addHours(1, "2024-02-05", "1", "0");
    struct Case {
        const char* start;
        const char* end;
        const char* message;
    };
    // Invalid dates include 30 February, month 13 and a fragment. Reversed ranges include
    // "1/1/25", which against the 31/12/2024 end must read as a later year.
    const Case cases[] = {
        {"", "", "Inserire data iniziale"},
        {"", "29/2/2024", "Inserire data iniziale"},
        {"01/2/2024", "", "Inserire data finale"},
        {"30/2/2024", "31/3/2024", "Controllare la validita' dei dati inseriti"},
        {"01/2/2024", "29/13/2024", "Controllare la validita' dei dati inseriti"},
        {"2/", "29/2/2024", "Controllare la validita' dei dati inseriti"},
        {"29/2/2024", "01/2/2024", "Intervallo tra date errato"},
        {"01/3/2024", "29/2/2024", "Intervallo tra date errato"},
        {"1/1/25", "31/12/2024", "Intervallo tra date errato"},
    };
    auto form = open();
    // One window takes every case in turn; each click must give exactly one message, so the checks
    // stop at the first fault.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " - " + c.end);
        messages.clear();
        form->FDat1->setText(QString::fromLatin1(c.start));
        form->FDat2->setText(QString::fromLatin1(c.end));
        form->SSCommand14->click();

        ASSERT_EQ(messages.all().size(), 1u);
        EXPECT_EQ(messages.last().text, QString::fromLatin1(c.message));
        EXPECT_EQ(messages.last().title, QStringLiteral("Calcolo ore"));
        EXPECT_EQ(messages.last().icon, platform::Icon::Exclamation);
        EXPECT_EQ(messages.last().buttons, platform::Buttons::Ok);
        // Nothing ran, the window stays open with both texts as typed.
        EXPECT_TRUE(isOpen(*form));
        EXPECT_EQ(form->FDat1->text(), QString::fromLatin1(c.start));
        EXPECT_EQ(form->FDat2->text(), QString::fromLatin1(c.end));
    }
    // After all cases nothing has run: there is no calculation result, the "1 0" hours row is
    // kept, and neither the run log nor Blocca.txt in the company folder has been written.
    EXPECT_FALSE(form->calculationRan());
    EXPECT_EQ(hours(1, "2024-02-05"), QStringLiteral("1 0"));
    EXPECT_FALSE(fs::exists(runLog()));
    EXPECT_FALSE(fs::exists(area.company() / "Blocca.txt"));
}

TEST_F(CalcoloOre, BlanksAreNotAnEmptyBox) {
    auto form = open();
    // Blanks cannot be typed, pasted or set into the boxes: what is left is empty.
    form->FDat1->setText(QStringLiteral("   "));
    EXPECT_EQ(form->FDat1->text(), QString());
    form->SSCommand14_Click();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Inserire data iniziale")});

    // Blanks that reach the check all the same are not a date.
    for (QLineEdit* box : {form->FDat1, form->FDat2}) {
        SCOPED_TRACE(box->objectName().toStdString());
        messages.clear();
        form->FDat1->setText(QStringLiteral("01/2/2024"));
        form->FDat2->setText(QStringLiteral("29/2/2024"));
        // Removing the validator lets the blanks stay, so the date check itself must refuse them
        // rather than take them as empty.
        box->setValidator(nullptr);
        box->setText(QStringLiteral("   "));
        form->SSCommand14_Click();
        EXPECT_EQ(messages.texts(),
                  QStringList{QStringLiteral("Controllare la validita' dei dati inseriti")});
        // A refused box keeps its text; the check neither trims nor clears it.
        EXPECT_EQ(box->text(), QStringLiteral("   "));
        EXPECT_TRUE(isOpen(*form));
    }
    EXPECT_FALSE(form->calculationRan());
}

TEST_F(CalcoloOre, EmptyBoxesAreAskedForOneAtATime) {
    auto form = open();
    form->FDat1->clear();
    form->FDat2->clear();
    // Both boxes empty give one message, for the first date only.
    form->SSCommand14_Click();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Inserire data iniziale")});

    form->FDat1->setText(QStringLiteral("01/2/2024"));
    // The recorder keeps earlier messages, so the second click adds only the message for the end
    // date.
    form->SSCommand14_Click();
    EXPECT_EQ(messages.texts(), (QStringList{QStringLiteral("Inserire data iniziale"),
                                             QStringLiteral("Inserire data finale")}));
    EXPECT_TRUE(isOpen(*form));
}

TEST_F(CalcoloOre, OkRunsTheCalculationOverTheRangeAndCloses) {
    add({{1, "2024-02-05", 8, 0},
         {1, "2024-02-05", 12, 0},
         {1, "2024-02-05", 13, 0},
         {1, "2024-02-05", 17, 0},
         {2, "2024-02-29", 8, 0},
         {2, "2024-02-29", 8, 21},
         {3, "2024-02-12", 7, 5},
         // Outside the range: not calculated.
         {1, "2024-03-01", 8, 0},
         {1, "2024-03-01", 9, 0},
         {1, "2024-01-31", 8, 0},
         {1, "2024-01-31", 9, 0}});
    addHours(4, "2024-02-20", "3", "0");   // in the range: rebuilt away
    addHours(4, "2024-01-31", "2", "50");  // outside: kept
    auto form = open();
    ASSERT_EQ(form->FDat1->text(), QStringLiteral("01/2/2024"));
    ASSERT_EQ(form->FDat2->text(), QStringLiteral("29/2/2024"));
    // Clicking OK with the processing month in the boxes runs 1 to 29 February 2024.
    form->SSCommand14->click();

    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
    ASSERT_TRUE(form->calculationRan());
    EXPECT_TRUE(form->lastCalculation().completed());
    // Employee 1 works 8:00 to 12:00 and 13:00 to 17:00, eight hours, stored as "8 0".
    EXPECT_EQ(hours(1, "2024-02-05"), QStringLiteral("8 0"));
    // Min1 holds hundredths of an hour: 8:00 to 8:21 is 21 minutes, and 21/60 = 0.35, stored as "0
    // 35".
    EXPECT_EQ(hours(2, "2024-02-29"), QStringLiteral("0 35"));
    // Employee 3 has a single punch, an open pair: its row holds "N " with empty minutes, and the
    // run log lists it.
    EXPECT_EQ(hours(3, "2024-02-12"), QStringLiteral("N  "));
    EXPECT_EQ(hours(4, "2024-02-20"), QString());
    EXPECT_EQ(hours(4, "2024-01-31"), QStringLiteral("2 50"));
    EXPECT_EQ(hours(1, "2024-03-01"), QString());
    EXPECT_EQ(hours(1, "2024-01-31"), QString());
    // The rows left are the three February days calculated and employee 4's January row; employee
    // 4's February row is gone, and no rows were written for days outside the range.
    EXPECT_EQ(hoursRows(), 4);

    // The run log: start line, the open group, end line.
    const QStringList log =
        QString::fromLatin1(readFile(runLog())).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(log.size(), 3);
    EXPECT_TRUE(log[0].startsWith("Inizio: "));
    // The open-group line gives the employee, the order, the date as dd/MM/yyyy and the single
    // punch as hour and minute.
    EXPECT_EQ(log[1], QStringLiteral("3 345 12/02/2024  7, 5"));
    EXPECT_TRUE(log[2].startsWith("Fine: "));

    // The pointer is back and the window has closed.
    EXPECT_FALSE(surface.waiting());
    EXPECT_FALSE(isOpen(*form));
    EXPECT_TRUE(form->isUnloaded());
    // Closing after a run also clears the active window.
    EXPECT_EQ(framework::corvaneM().FormAttiva.data(), nullptr);
}

TEST_F(CalcoloOre, EqualDatesRunOneDay) {
    add({{1, "2024-02-05", 8, 0},
         {1, "2024-02-05", 10, 30},
         {1, "2024-02-06", 8, 0},
         {1, "2024-02-06", 9, 0},
         {1, "2024-02-04", 8, 0},
         {1, "2024-02-04", 9, 0}});
    addHours(1, "2024-02-06", "7", "0");
    auto form = open();
    form->FDat1->setText(QStringLiteral("05/02/2024"));
    // The same day written with and without leading zeros must parse to one date, giving a one-day
    // range.
    form->FDat2->setText(QStringLiteral("5/2/2024"));
    form->SSCommand14_Click();

    EXPECT_TRUE(messages.empty());
    // 8:00 to 10:30 is 2.5 hours, stored as "2 50"; the 6th keeps its "7 0" and the 4th gets no
    // row.
    EXPECT_EQ(hours(1, "2024-02-05"), QStringLiteral("2 50"));
    EXPECT_EQ(hours(1, "2024-02-06"), QStringLiteral("7 0"));
    EXPECT_EQ(hours(1, "2024-02-04"), QString());
    // Only one hours row was written, for the 5th.
    EXPECT_EQ(form->lastCalculation().hours.hoursWritten, 1);
    EXPECT_FALSE(isOpen(*form));
}

TEST_F(CalcoloOre, FailedRunIsReportedWithTheNormalPointer) {
    // The run log cannot be opened (a folder stands in its place), which
    // ends the program.
    fs::create_directories(runLog());
    add({{1, "2024-02-05", 8, 0}, {1, "2024-02-05", 12, 0}});
    auto form = open();
    // The failed run shows one critical message and ends the program by throwing ProgramEnded; the
    // waiting pointer is already restored when the throw reaches the caller.
    EXPECT_THROW(form->SSCommand14_Click(), platform::ProgramEnded);
    ASSERT_EQ(messages.all().size(), 1u);
    EXPECT_TRUE(messages.last().text.startsWith("Errore # ")) << messages.last().text.toStdString();
    EXPECT_EQ(messages.last().icon, platform::Icon::Critical);
    EXPECT_FALSE(surface.waiting());
    // No hours were written for the day, so the failure came before the day was calculated.
    EXPECT_EQ(hours(1, "2024-02-05"), QString());
}

TEST_F(CalcoloOre, MainWindowCommandsStayOffWhileItIsActive) {
    // An empty Movimenti: no "empty archive" warning and no insert mode.
    surface.setAll(true);
    auto form = open();
    for (const char* item :
         {"mnuIns", "mnuAggio", "mnuCanc", "mnuElitot", "mnuStampa", "mnuRice", "mnuRive",
          "mnuColl", "mnuAnn", "mnuAva", "mnuIni", "mnuInd", "mnuFine", "mnuPagi", "mnuPaga"})
        EXPECT_FALSE(surface.menuEnabled(QString::fromLatin1(item))) << item;
    for (int k : {1, 3, 4, 6, 8, 9, 10, 11, 13, 14, 15, 16, 18, 19, 20, 21, 23, 24, 26})
        EXPECT_FALSE(surface.keyEnabled(1, k)) << k;
    // Closing the window and the initial sort (which finds nothing to sort).
    EXPECT_TRUE(surface.menuEnabled("mnuChi"));
    EXPECT_TRUE(surface.keyEnabled(1, framework::key::Finestra));
    EXPECT_TRUE(surface.menuEnabled("mnuOrdini"));
    EXPECT_EQ(surface.panelText(1), QStringLiteral("Calcolo ore"));
    EXPECT_EQ(surface.panelText(3), QStringLiteral("Totale records 0"));
    EXPECT_FALSE(surface.waiting());
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(form->FDat1->text(), QStringLiteral("01/2/2024"));
    // Ordinamento on an empty table must not show a warning.
    form->Ordinamento();
    EXPECT_TRUE(messages.empty());

    // The status bar counts the whole of Movimenti.
    form->close();
    // These three movements include one outside the processing month and one with employee 0, and
    // all of them are counted: the count is limited neither to the month nor to registered
    // employees.
    add({{1, "2024-02-05", 8, 0}, {1, "2023-06-05", 8, 0}, {0, "2024-02-05", 8, 0, 97}});
    auto second = open();
    EXPECT_EQ(surface.panelText(3), QStringLiteral("Totale records 3"));
    second->close();
    // Closing the last window turns the close command off and clears panel 1.
    EXPECT_FALSE(surface.menuEnabled("mnuChi"));
    EXPECT_EQ(surface.panelText(1), QString());
}

TEST_F(CalcoloOre, ReopenedWindowStartsFromTheProcessingMonthAgain) {
    auto form = open();
    form->FDat1->setText(QStringLiteral("03/1/2024"));
    form->FDat2->setText(QStringLiteral("20/1/2024"));
    // Annulla discards the typed dates and starts no run.
    form->SSCommand15->click();
    EXPECT_FALSE(isOpen(*form));
    EXPECT_FALSE(form->calculationRan());
    EXPECT_FALSE(fs::exists(runLog()));

    auto again = open();
    // The new window ignores the dates typed before and starts again from DataElab's month.
    EXPECT_EQ(again->FDat1->text(), QStringLiteral("01/2/2024"));
    EXPECT_EQ(again->FDat2->text(), QStringLiteral("29/2/2024"));
    // Closed through the framework too (the main window's close command).
    again->closeWindow();
    EXPECT_TRUE(again->isUnloaded());
    // Closing through closeWindow leaves the window's settings file, named after the procedure.
    EXPECT_TRUE(fs::exists(framework::settingsFile(QStringLiteral("Calcolo ore"))));
}

TEST_F(CalcoloOre, DeniedProcedureClosesAtActivation) {
    auto& m = framework::corvaneM();
    // With access control on, a row in Accessi for this procedure and name denies the user. The
    // network user "mario" matches the stored "Mario", so the name comparison ignores case.
    m.ControlloAccessi = QStringLiteral("1");
    m.UtenteRete = QStringLiteral("mario");
    data::Database(area.dataArea() / "Impostazioni.mdb")
        .exec(QStringLiteral("INSERT INTO Accessi (Procedura, Nome) VALUES (?, ?)"),
              {QStringLiteral("Calcolo ore"), QStringLiteral("Mario")});
    auto form = open();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Utente non abilitato")});
    // A denied window is unloaded at activation and never shown.
    EXPECT_TRUE(form->accessDenied());
    EXPECT_TRUE(form->isUnloaded());
    EXPECT_FALSE(form->isVisible());

    // Another user is let in.
    messages.clear();
    m.UtenteRete = QStringLiteral("luigi");
    auto other = open();
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(isOpen(*other));
}

TEST_F(CalcoloOre, CompanyDatabaseThatCannotBeOpenedClosesTheWindow) {
    auto& m = framework::corvaneM();
    const struct {
        fs::path company;
        QString said;  // what the warning starts with
    } cases[] = {
        {fs::path(), framework::texts::NessunaDitta},  // none chosen yet
        {area.root() / "Nessuna", QStringLiteral("Errore # 3024 verificato: ")},
    };
    // No company chosen and a company folder that does not exist each give one exclamation warning
    // and unload the window.
    for (const auto& [company, said] : cases) {
        SCOPED_TRACE(company.string());
        messages.clear();
        m.DirDitta = company;
        auto form = open();
        ASSERT_EQ(messages.all().size(), 1u);
        EXPECT_TRUE(messages.last().text.startsWith(said)) << messages.last().text.toStdString();
        EXPECT_EQ(messages.last().title, QStringLiteral("Calcolo ore"));
        EXPECT_EQ(messages.last().icon, platform::Icon::Exclamation);
        EXPECT_TRUE(form->isUnloaded());
        EXPECT_FALSE(form->isVisible());
        // The failed open creates no database file in the current directory.
        EXPECT_FALSE(fs::exists("DorviLavoro.mdb"));
    }
}

TEST_F(CalcoloOre, PageFollowsTheWindowLessTheMargins) {
    auto form = open();
    QWidget* page = form->Pagina[0];
    // resizeMargins gives, in twips, the room the window keeps around the page.
    const int vm = form->resizeMargins(form->Pagina[0]).height();
    const int hm = form->resizeMargins(form->Pagina[0]).width();
    // The margins are the designed window less the page as designed (the
    // window's natural size less the room around the page).
    const int dpiY = form->logicalDpiY();
    const int dpiX = form->logicalDpiX();
    // The window's size hint less twice the page's offset is taken as the page's designed size in
    // pixels.
    const QSize designed = form->sizeHint() - 2 * QSize(page->x(), page->y());
    EXPECT_EQ(vm, FrmElabore::DesignHeight - framework::pixelsToTwips(designed.height(), dpiY));
    EXPECT_EQ(hm, FrmElabore::DesignWidth - framework::pixelsToTwips(designed.width(), dpiX));
    EXPECT_GT(vm, 0);
    EXPECT_GT(hm, 0);
    auto pageTwips = [&] {
        return QSize(framework::pixelsToTwips(page->width(), dpiX),
                     framework::pixelsToTwips(page->height(), dpiY));
    };

    form->resizeTwips(3000, 6000);
    // resizeTwips takes the height first: 3000 high by 6000 wide leaves a page of 6000 - hm by
    // 3000 - vm twips.
    EXPECT_EQ(pageTwips(), QSize(6000 - hm, 3000 - vm));
    form->resizeTwips(2400, 5010);
    EXPECT_EQ(pageTwips(), QSize(5010 - hm, 2400 - vm));

    // Below either margin the page keeps its last size.
    const std::pair<int, int> small[] = {{vm, 6000}, {3000, hm}, {vm - 15, hm - 15}};
    for (const auto& [height, width] : small) {
        form->resizeTwips(height, width);
        EXPECT_EQ(pageTwips(), QSize(5010 - hm, 2400 - vm));
    }
}

TEST_F(CalcoloOre, KeptSizeResizesThePageAtLoad) {
    // The kept line has a first field of 0, then height 3000 and width 6000 twips; the remaining
    // fields are empty.
    writeFile(framework::settingsFile(QStringLiteral("Calcolo ore")), "0,3000,6000,,,,\r\n");
    auto form = open();
    EXPECT_EQ(form->heightTwips(), 3000);
    EXPECT_EQ(form->widthTwips(), 6000);
    QWidget* page = form->Pagina[0];
    EXPECT_EQ(framework::pixelsToTwips(page->height(), form->logicalDpiY()),
              3000 - form->resizeMargins(form->Pagina[0]).height());
    EXPECT_EQ(framework::pixelsToTwips(page->width(), form->logicalDpiX()),
              6000 - form->resizeMargins(form->Pagina[0]).width());
}

TEST_F(CalcoloOre, DateBoxesTakeOnlyDigitsAndSlashes) {
    auto form = open();
    for (QLineEdit* box : {form->FDat1, form->FDat2}) {
        SCOPED_TRACE(box->objectName().toStdString());
        box->clear();
        const int before = beeps.count();
        // Four characters are refused, a, the blank, the dash and x, each with a beep; the rest
        // leave 1/2/2024.
        for (QChar ch : QStringLiteral("1a/ 2-x/2024")) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(box, &press);
        }
        EXPECT_EQ(box->text(), QStringLiteral("1/2/2024"));
        EXPECT_EQ(beeps.count(), before + 4);

        box->clear();
        QApplication::clipboard()->setText(QStringLiteral("3 marzo/3/2024"));
        // A paste is filtered too: "marzo" and both blanks are dropped with a single beep for the
        // whole paste.
        box->paste();
        EXPECT_EQ(box->text(), QStringLiteral("3/3/2024"));
        EXPECT_EQ(beeps.count(), before + 5);
    }
}

}  // namespace
