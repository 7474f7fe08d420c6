// A small archive form opened under the framework as the main window opens
// it: in a sub-window of a multiple-document area, activated and deactivated
// with it, navigated, edited, saved, deleted and emptied, with its settings
// written and read back.

#include <QCoreApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "data/database.h"
#include "framework/corvanem.h"
#include "framework/formactivation.h"
#include "framework/formhooks.h"
#include "framework/frameworkfixture.h"
#include "framework/recordcommands.h"

namespace fs = std::filesystem;
using framework::corvaneM;
using testing_support::FrameworkTest;
using testing_support::FrmArticoli;

// The three rows have codes 1 to 3, so the opened form shows code 1 and the status panel counts 3.
TEST_F(FrameworkTest, ArchiveFormEndToEnd) {
    addRows(3);
    QMdiArea area;
    area.resize(1000, 700);
    area.show();
    // Created before any sub-window is activated, so that the first activation already moves
    // current() and FormAttiva to the form.
    framework::FormActivation activation(&area);

    auto* form = new FrmArticoli(archivio());
    QMdiSubWindow* sub = area.addSubWindow(form);
    // The form is loaded once it sits in its sub-window, before it is shown and activated.
    form->Form_Load();
    sub->show();
    area.setActiveSubWindow(sub);
    ASSERT_EQ(activation.current(), form);
    EXPECT_EQ(corvaneM().FormAttiva, form);
    EXPECT_EQ(surface.panelText(3), "Totale records 3");
    EXPECT_EQ(form->FCodice->text(), "1");

    // Navigate.
    framework::RecordAvanti();
    // Two steps forward from code 1 reach code 3; RecordInizio returns to code 1.
    framework::RecordAvanti();
    EXPECT_EQ(form->FCodice->text(), "3");
    framework::RecordInizio();
    EXPECT_EQ(form->FCodice->text(), "1");

    // Edit and save.
    form->FDescr->setText("Vite M6");
    // The field is marked changed on the working control, so Aggiorna writes the new description
    // to the row with code 1.
    form->workingControl()->setDataChanged(form->FDescr, true);
    form->Aggiorna();
    EXPECT_EQ(rowCount("Codice = 1 AND Descrizione = 'Vite M6'"), 1);

    // Insert and save.
    form->Inserisci();
    form->FCodice->setText("10");
    form->FDescr->setText("Dado");
    // A date typed as day/month/year is stored as 2024-03-15; after the save the new record stays
    // current and the total rises to 4.
    form->FData->setText("15/03/2024");
    form->Aggiorna();
    EXPECT_EQ(rowCount("Codice = 10 AND Data = '2024-03-15'"), 1);
    EXPECT_EQ(form->FCodice->text(), "10");
    EXPECT_EQ(surface.panelText(3), "Totale records 4");

    // Delete the current record.
    form->Cancella();
    // Cancella removed the current record, code 10, so three rows remain.
    EXPECT_EQ(rowCount(), 3);
    EXPECT_EQ(surface.panelText(3), "Totale records 3");

    // A second window takes over; the first is deactivated.
    auto* other = new FrmArticoli(archivio(), "Altro");
    QMdiSubWindow* sub2 = area.addSubWindow(other);
    other->Form_Load();
    sub2->show();
    area.setActiveSubWindow(sub2);
    EXPECT_EQ(activation.current(), other);
    EXPECT_EQ(corvaneM().ProcCorrente, "Altro");
    area.setActiveSubWindow(sub);
    EXPECT_EQ(corvaneM().ProcCorrente, "Articoli");

    // Empty it.
    form->Azzera();
    EXPECT_EQ(rowCount(), 0);
    EXPECT_EQ(messages.texts().last(), "Archivio vuoto. Inserire i dati");

    // Close: the settings file is written with the window's state and size.
    corvaneM().FontProc = "Arial";
    corvaneM().DefFont = false;
    corvaneM().LayoutProc = "Elenco";
    sub->resize(450, 300);
    const int h = form->heightTwips(), w = form->widthTwips();
    sub->close();
    EXPECT_TRUE(form->isUnloaded());
    EXPECT_EQ(settingsText("Articoli"), QStringLiteral("0,%1,%2,,Arial,,Elenco\r\n").arg(h).arg(w));

    // Opened again, it reads them back.
    auto* again = new FrmArticoli(archivio());
    QMdiSubWindow* sub3 = area.addSubWindow(again);
    again->Form_Load();
    EXPECT_EQ(again->heightTwips(), h);
    EXPECT_EQ(again->widthTwips(), w);
    EXPECT_EQ(corvaneM().FontProc, "Arial");
    EXPECT_EQ(corvaneM().LayoutProc, "Elenco");
    sub3->close();
    sub2->close();
}

TEST_F(FrameworkTest, DialogTakingTheFocusIsNoChangeOfTheActiveForm) {
    addRows(1);
    QMdiArea area;
    area.show();
    framework::FormActivation activation(&area);
    auto* form = new FrmArticoli(archivio());
    QMdiSubWindow* sub = area.addSubWindow(form);
    form->Form_Load();
    sub->show();
    area.setActiveSubWindow(sub);
    form->Inserisci();
    ASSERT_EQ(form->workingRecordset()->editMode(), data::EditMode::AddPending);
    // The counter is kept to show that coming back to the window starts no second insert.
    const int inserted = form->inserisci;

    // No active sub-window for a while (a dialog, another program).
    area.setActiveSubWindow(nullptr);
    area.setActiveSubWindow(sub);
    EXPECT_EQ(form->workingRecordset()->editMode(), data::EditMode::AddPending);
    EXPECT_EQ(form->inserisci, inserted);
    sub->close();
}

// With access checks on, the Accessi row pairing Articoli with user rossi makes that procedure
// refused to rossi, as the expected message shows.
TEST_F(FrameworkTest, DeniedWindowInTheAreaClosesItselfWhenItWouldBecomeActive) {
    addRows(1);
    corvaneM().ControlloAccessi = "1";
    corvaneM().UtenteRete = "rossi";
    data::Database(impostazioni())
        .exec("INSERT INTO Accessi (Procedura, Nome) VALUES (?, ?)", {"Articoli", "rossi"});
    QMdiArea area;
    area.show();
    framework::FormActivation activation(&area);
    auto* other = new FrmArticoli(archivio(), "Altro");
    QMdiSubWindow* otherSub = area.addSubWindow(other);
    other->Form_Load();
    otherSub->show();
    area.setActiveSubWindow(otherSub);

    auto* denied = new FrmArticoli(archivio());
    // A QPointer, because the refused sub-window may already be deleted at the checks and then
    // reads as null.
    QPointer<QMdiSubWindow> deniedSub = area.addSubWindow(denied);
    denied->Form_Load();
    deniedSub->show();
    area.setActiveSubWindow(deniedSub);
    // The queued close runs first; then deferred deletions are delivered, so a deleted sub-window
    // is gone before the checks.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(deniedSub.isNull() || !deniedSub->isVisible());
    EXPECT_EQ(messages.texts(), QStringList{"Utente non abilitato"});
    // The refused window still leaves its settings file, while the other window stays loaded,
    // active and current.
    EXPECT_TRUE(fs::exists(framework::settingsFile("Articoli")));
    EXPECT_FALSE(other->isUnloaded());
    EXPECT_EQ(activation.current(), other);
    EXPECT_EQ(corvaneM().ProcCorrente, "Altro");
}
