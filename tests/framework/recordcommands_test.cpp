// Record commands, the database error policy, navigation, record count and pages.

#include "framework/recordcommands.h"

#include <functional>

#include "data/database.h"
#include "framework/corvanem.h"
#include "framework/enabling.h"
#include "framework/frameworkfixture.h"

namespace fs = std::filesystem;
using framework::corvaneM;
using testing_support::FrameworkTest;
using testing_support::FrmArticoli;

namespace {

// The text shown when a saved code is already in use; three tests below compare against it.
const QString PosizioneOccupata = "Attenzione: posizione occupata - codice gia' utilizzato";

}  // namespace

// addRows gives codes 1 to n, as the navigation cases show. Saving code 7 makes the new row
// current and raises Trec from 3 to 4. The count is then rewritten in status panel 3.
TEST_F(FrameworkTest, SaveOfANewRecordMakesItCurrentAndCountsIt) {
    addRows(3);
    auto form = open();
    form->Inserisci();
    EXPECT_TRUE(form->FCodice->text().isEmpty());
    form->FCodice->setText("7");
    form->FDescr->setText("Nuovo");
    form->Aggiorna();
    EXPECT_EQ(corvaneM().ErrOp, 0);
    EXPECT_EQ(rowCount("Codice = 7 AND Descrizione = 'Nuovo'"), 1);
    EXPECT_EQ(form->workingRecordset()->field("Codice").toInt(), 7);
    EXPECT_EQ(form->Trec, 4);
    EXPECT_EQ(surface.panelText(3), "Totale records 4");
}

// "x" fails validation. Nothing is written, ErrOp is 1 and the record stays a pending insert. The
// "-" placed in panel 3 shows that the count was not rewritten.
TEST_F(FrameworkTest, ValidationVetoWritesNothingAndKeepsTheRecordPending) {
    addRows(1);
    auto form = open();
    form->Inserisci();
    form->FCodice->setText("x");
    surface.setPanelText(3, "-");
    form->Aggiorna();
    EXPECT_EQ(corvaneM().ErrOp, 1);
    EXPECT_EQ(messages.texts(), QStringList{"Controllare la validita' dei dati inseriti"});
    EXPECT_EQ(form->workingRecordset()->editMode(), data::EditMode::AddPending);
    EXPECT_EQ(surface.panelText(3), "-");
    EXPECT_EQ(rowCount(), 1);
}

// Code 2 collides with an existing row. The form's duplicate handler runs once (gesProg 1) and
// gives up. The message carries the form's title, and the record stays pending so it can be
// corrected.
TEST_F(FrameworkTest, DuplicateKeyOnAFormThatGivesUp) {
    addRows(3);
    auto form = open();
    form->Inserisci();
    form->FCodice->setText("2");
    surface.setPanelText(3, "-");
    form->Aggiorna();
    EXPECT_EQ(messages.texts(), QStringList{PosizioneOccupata});
    EXPECT_EQ(messages.last().title, "Articoli");
    EXPECT_EQ(corvaneM().ErrOp, 1);
    EXPECT_EQ(form->gesProg, 1);
    EXPECT_EQ(form->workingRecordset()->editMode(), data::EditMode::AddPending);
    EXPECT_EQ(surface.panelText(3), "-");
    EXPECT_EQ(rowCount(), 3);

    // Corrected and saved again.
    form->FCodice->setText("8");
    form->Aggiorna();
    EXPECT_EQ(corvaneM().ErrOp, 0);
    EXPECT_EQ(rowCount("Codice = 8"), 1);
}

// With Successivo, code 1 collides with 1, 2 and 3. The handler runs three times, moving to 2, 3
// and then 4, where the save succeeds. So gesProg is 3, the field shows 4 and no message appears.
TEST_F(FrameworkTest, DuplicateKeyOnAFormThatTakesTheNextNumber) {
    addRows(3);
    auto form = open();
    form->duplicato = FrmArticoli::Duplicato::Successivo;
    form->Inserisci();
    form->FCodice->setText("1");
    form->Aggiorna();
    EXPECT_EQ(form->gesProg, 3);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(corvaneM().ErrOp, 0);
    EXPECT_EQ(rowCount("Codice = 4"), 1);
    EXPECT_EQ(form->FCodice->text(), "4");
    EXPECT_EQ(surface.panelText(3), "Totale records 4");
}

// With Insiste the code never changes. Retries stop with gesProg at MaxRipetizioni - 1, followed
// by one occupied-position message and ErrOp 1.
TEST_F(FrameworkTest, DuplicateKeyRetriesStopAfterTheBound) {
    addRows(1);
    auto form = open();
    form->duplicato = FrmArticoli::Duplicato::Insiste;
    form->Inserisci();
    form->FCodice->setText("1");
    form->Aggiorna();
    EXPECT_EQ(form->gesProg, framework::MaxRipetizioni - 1);
    EXPECT_EQ(messages.texts(), QStringList{PosizioneOccupata});
    EXPECT_EQ(corvaneM().ErrOp, 1);
    EXPECT_EQ(rowCount(), 1);
}

TEST_F(FrameworkTest, PolicyWarningsAndTheirLanguage) {
    struct Case {
        int lingua;
        int number;
        const char* description;
        const char* shown;
    };
    // 3426 is shown as the general validity text in both languages. 524 is shown as its own
    // description whatever the language.
    const Case cases[] = {
        {0, 3426, "tipo errato", "Controllare la validita' dei dati inseriti"},
        {1, 3426, "wrong type", "Controllare la validita' dei dati inseriti"},
        {0, 524, "database is locked", "database is locked"},
        {1, 524, "database is locked", "database is locked"},
    };
    addRows(1);
    auto form = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        messages.clear();
        corvaneM().FlagLingua = c.lingua;
        corvaneM().ErrOp = 0;
        bool after = false;
        // The policy catches the thrown error and returns Leave, so the line after the call still
        // runs. ErrOp is set to 1 and one warning appears under the form's title.
        const auto r =
            framework::underPolicy(*form, [&] { throw data::DbError(c.number, c.description); });
        after = true;
        EXPECT_EQ(r, framework::PolicyResult::Leave);
        EXPECT_TRUE(after);
        EXPECT_EQ(corvaneM().ErrOp, 1);
        ASSERT_EQ(messages.all().size(), 1u);
        EXPECT_EQ(messages.last().text, c.shown);
        EXPECT_EQ(messages.last().icon, platform::Icon::Exclamation);
        EXPECT_EQ(messages.last().title, "Articoli");
    }
}

// An impossible date is refused with the validity message, the program goes on, and the stored
// Data stays NULL.
TEST_F(FrameworkTest, ValueThatDoesNotFitItsFieldIsRefusedWithoutEndingTheProgram) {
    addRows(1);
    auto form = open();
    form->FData->setText("32/13/2024");
    form->Aggiorna();
    EXPECT_EQ(messages.texts(), QStringList{"Controllare la validita' dei dati inseriti"});
    EXPECT_EQ(corvaneM().ErrOp, 1);
    EXPECT_EQ(rowCount("Data IS NULL"), 1);
}

// The Italian text puts " verificato: " between number and description. The English text is
// asserted with the description directly after the number.
TEST_F(FrameworkTest, UnexpectedErrorMessageTexts) {
    EXPECT_EQ(framework::errorText(3051, "Impossibile aprire il file."),
              "Errore # 3051 verificato: Impossibile aprire il file.");
    corvaneM().FlagLingua = 1;
    EXPECT_EQ(framework::errorText(3051, "Impossibile aprire il file."),
              "Error # 3051Impossibile aprire il file.");
}

TEST_F(FrameworkTest, UnexpectedDatabaseErrorEndsTheProgramAfterTheCriticalMessage) {
    addRows(1);
    // A trigger that cannot run: an error the policy does not name.
    data::Database(archivio())
        .execScript(
            "CREATE TRIGGER Rifiuta BEFORE INSERT ON Articoli "
            "BEGIN SELECT FunzioneMancante(new.Codice); END;");
    auto form = open();
    form->Inserisci();
    form->FCodice->setText("5");
    surface.setPanelText(3, "-");
    // Aggiorna throws ProgramEnded after one untitled critical message starting with the 3075
    // text.
    EXPECT_THROW(form->Aggiorna(), platform::ProgramEnded);
    ASSERT_EQ(messages.all().size(), 1u);
    EXPECT_EQ(messages.last().icon, platform::Icon::Critical);
    EXPECT_TRUE(messages.last().title.isEmpty());
    EXPECT_TRUE(messages.last().text.startsWith("Errore # 3075 verificato: "))
        << messages.last().text.toStdString();
    // Nothing after it: no row, no count.
    EXPECT_EQ(rowCount(), 1);
    EXPECT_EQ(surface.panelText(3), "-");
}

// Codes 1 to 3 each time. Deleting the first row leaves code 2 current; deleting the middle one
// leaves code 3; deleting the last leaves the new last, code 2. Answering No keeps all three, and
// the count is still rewritten over the "-".
TEST_F(FrameworkTest, DeletingRepositionsAndRewritesTheCount) {
    struct Case {
        int position;  // 0-based record deleted
        platform::Answer answer;
        int expectedCodice;
        int expectedRows;
    };
    const Case cases[] = {
        {0, platform::Answer::Yes, 2, 2},
        {1, platform::Answer::Yes, 3, 2},
        {2, platform::Answer::Yes, 2, 2},  // the last: refreshed, the new last is current
        {1, platform::Answer::No, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        { data::Database(archivio()).exec("DELETE FROM Articoli"); }
        addRows(3);
        auto form = open();
        form->workingRecordset()->setAbsolutePosition(c.position);
        form->workingControl()->updateControls();
        messages.clear();
        messages.script({c.answer});
        surface.setPanelText(3, "-");
        form->Cancella();
        EXPECT_EQ(messages.all().at(0).text, "Confermi cancellazione articolo");
        EXPECT_EQ(messages.all().at(0).icon, platform::Icon::Question);
        EXPECT_EQ(messages.all().at(0).buttons, platform::Buttons::YesNo);
        EXPECT_EQ(corvaneM().Risposta, c.answer == platform::Answer::Yes ? "6" : "7");
        EXPECT_EQ(rowCount(), c.expectedRows);
        EXPECT_EQ(form->FCodice->text().toInt(), c.expectedCodice);
        EXPECT_EQ(surface.panelText(3), QStringLiteral("Totale records %1").arg(c.expectedRows));
    }
}

// Each case deletes the only row, so the next addRows(1) starts again from an empty table. Without
// Nocnt, a second message announces the empty archive and inserisci rises to 1. The form then
// waits in insert mode, with only saving enabled. With Nocnt neither happens.
TEST_F(FrameworkTest, DeletingTheOnlyRecordWithAndWithoutNocnt) {
    struct Case {
        bool nocnt;
        int lingua;
        QStringList messages;
        int inserisci;
        const char* count;
    };
    const Case cases[] = {
        {false,
         0,
         {"Confermi cancellazione articolo", "Archivio vuoto. Inserire i dati"},
         1,
         "Totale records 0"},
        {false,
         1,
         {"Confirm cancel articolo", "File is empty. Insert infos"},
         1,
         "Total records 0"},
        {true, 0, {"Confermi cancellazione articolo"}, 0, "Totale records 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nocnt);
        addRows(1);
        auto form = open();
        form->Nocnt = c.nocnt;
        corvaneM().FlagLingua = c.lingua;
        messages.clear();
        form->Cancella();
        EXPECT_EQ(messages.texts(), c.messages);
        EXPECT_EQ(form->inserisci, c.inserisci);
        EXPECT_EQ(surface.panelText(3), c.count);
        EXPECT_EQ(rowCount(), 0);
        if (!c.nocnt) {
            // Only saving is offered, and the form is in insert mode.
            EXPECT_EQ(form->workingRecordset()->editMode(), data::EditMode::AddPending);
            EXPECT_TRUE(surface.menuEnabled("mnuAggio"));
            EXPECT_TRUE(surface.keyEnabled(1, framework::key::Aggiorna));
            EXPECT_FALSE(surface.menuEnabled("mnuIns"));
            EXPECT_FALSE(surface.menuEnabled("mnuCanc"));
            EXPECT_FALSE(surface.menuEnabled("mnuAva"));
            EXPECT_TRUE(form->GFzAggio);
            EXPECT_TRUE(form->GFzElitot);
            EXPECT_EQ(form->CodI, 0);
        }
        // Back to Italian so the next case and the fixture's later checks start from the default
        // language.
        corvaneM().FlagLingua = 0;
    }
}

// Answered No, deleting all changes nothing: Risposta "7", three rows, panel untouched, no
// empty-archive step.
TEST_F(FrameworkTest, DeletingAllAnsweredNoChangesNothing) {
    addRows(3);
    auto form = open();
    surface.setPanelText(3, "-");
    messages.script({platform::Answer::No});
    form->Azzera();
    EXPECT_EQ(messages.texts(),
              QStringList{"Confermi l'eliminazione totale dei dati dell'archivio"});
    EXPECT_EQ(corvaneM().Risposta, "7");
    EXPECT_EQ(rowCount(), 3);
    EXPECT_EQ(surface.panelText(3), "-");
    EXPECT_EQ(form->inserisci, 0);
}

// The working recordset holds codes 3 to 5 of 5. Deleting all removes only those, leaving codes 1
// and 2, then runs the empty-archive step once (inserisci 1).
TEST_F(FrameworkTest, DeletingAllAnsweredYesDeletesTheWorkingRecordsetOnly) {
    addRows(5);
    auto form = open("Articoli", "SELECT * FROM Articoli WHERE Codice > 2 ORDER BY Codice");
    corvaneM().FlagLingua = 1;
    form->Azzera();
    EXPECT_EQ(messages.texts(), (QStringList{"Do you want to eliminate all the records",
                                             "File is empty. Insert infos"}));
    EXPECT_EQ(corvaneM().Risposta, "6");
    EXPECT_EQ(rowCount(), 2);
    EXPECT_EQ(rowCount("Codice > 2"), 0);
    EXPECT_EQ(form->inserisci, 1);

    // On an empty archive there is nothing to delete; the empty-archive step runs.
    messages.clear();
    // Drops the pending insert left by the empty-archive step. Deleting all again on the empty
    // recordset runs that step a second time (inserisci 2).
    form->workingControl()->cancelUpdate();
    form->Azzera();
    EXPECT_EQ(messages.texts().last(), "File is empty. Insert infos");
    EXPECT_EQ(form->inserisci, 2);
}

TEST_F(FrameworkTest, DeletingAllIsWholeOrNothing) {
    addRows(5);
    // The trigger aborts the delete of code 4, partway through the five rows.
    data::Database(archivio())
        .execScript(
            "CREATE TRIGGER Blocca BEFORE DELETE ON Articoli WHEN old.Codice = 4 "
            "BEGIN SELECT RAISE(ABORT, 'bloccato'); END;");
    auto form = open();
    form->workingRecordset()->setAbsolutePosition(1);
    form->workingControl()->updateControls();
    surface.setPanelText(3, "-");
    form->Azzera();
    // The abort appears as the validity warning and ErrOp 1. Codes 1 to 3 are not deleted either:
    // the recordset is reloaded with all 5, the count is rewritten and the empty-archive step does
    // not run.
    EXPECT_EQ(messages.texts(),
              (QStringList{"Confermi l'eliminazione totale dei dati dell'archivio",
                           "Controllare la validita' dei dati inseriti"}));
    EXPECT_EQ(corvaneM().ErrOp, 1);
    // Nothing deleted, all rows shown again, no empty-archive step.
    EXPECT_EQ(rowCount(), 5);
    EXPECT_EQ(form->workingRecordset()->recordCount(), 5);
    EXPECT_EQ(surface.panelText(3), "Totale records 5");
    EXPECT_EQ(form->inserisci, 0);
}

TEST_F(FrameworkTest, NavigationPastBothEndsInBothLanguages) {
    struct Case {
        int lingua;
        void (*move)(framework::FormArchivio&);
        int from;  // 0-based
        const char* message;
        int codice;
    };
    // From the last record, forward warns about the end of file and stays on code 3. From the
    // first, back warns about the start and stays on code 1. Otherwise the move says nothing.
    // Start and end jump from either end.
    const Case cases[] = {
        {0, framework::RecordAvanti, 2, "Attenzione raggiunta Fine File", 3},
        {1, framework::RecordAvanti, 2, "End of File", 3},
        {0, framework::RecordIndietro, 0, "Attenzione raggiunto Inizio File", 1},
        {1, framework::RecordIndietro, 0, "Begin of File", 1},
        {0, framework::RecordAvanti, 0, nullptr, 2},
        {0, framework::RecordIndietro, 2, nullptr, 2},
        {0, framework::RecordInizio, 0, nullptr, 1},
        {0, framework::RecordFine, 2, nullptr, 3},
        {1, framework::RecordFine, 0, nullptr, 3},
        {1, framework::RecordInizio, 2, nullptr, 1},
    };
    addRows(3);
    auto form = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " " << (c.message ? c.message : "-"));
        corvaneM().FlagLingua = c.lingua;
        form->workingRecordset()->setAbsolutePosition(c.from);
        form->workingControl()->updateControls();
        messages.clear();
        surface.setPanelText(3, "-");
        c.move(*form);
        if (c.message) {
            ASSERT_EQ(messages.all().size(), 1u);
            EXPECT_EQ(messages.last().text, c.message);
            EXPECT_EQ(messages.last().icon, platform::Icon::Exclamation);
            EXPECT_EQ(messages.last().title, "Articoli");
        } else {
            EXPECT_TRUE(messages.empty());
        }
        EXPECT_EQ(form->FCodice->text().toInt(), c.codice);
        // Every move, warned or not, rewrites the count in the current language.
        EXPECT_EQ(surface.panelText(3), c.lingua ? "Total records 3" : "Totale records 3");
    }
}

// Code "abc" on the current record fails validation. The move is vetoed, so the position stays 0,
// the panel keeps "-" and ErrOp is 1.
TEST_F(FrameworkTest, MoveFromARejectedRecordIsVetoed) {
    addRows(3);
    auto form = open();
    form->FCodice->setText("abc");
    surface.setPanelText(3, "-");
    framework::RecordAvanti(*form);
    EXPECT_EQ(messages.texts(), QStringList{"Controllare la validita' dei dati inseriti"});
    EXPECT_EQ(form->workingRecordset()->absolutePosition(), 0);
    EXPECT_EQ(surface.panelText(3), "-");
    EXPECT_EQ(corvaneM().ErrOp, 1);
}

TEST_F(FrameworkTest, EditedRecordIsSavedWhenMovingOn) {
    addRows(3);
    auto form = open();
    form->FDescr->setText("Cambiato");
    // The field is marked as changed explicitly, so moving forward must first save the edit on
    // code 1, then show code 2.
    form->workingControl()->setDataChanged(form->FDescr, true);
    framework::RecordAvanti(*form);
    EXPECT_EQ(rowCount("Codice = 1 AND Descrizione = 'Cambiato'"), 1);
    EXPECT_EQ(form->FCodice->text(), "2");
}

// Position 9 of 250 rows is code 10. Counting reaches 250, writes it to panel 3 and TestoStato,
// and leaves the bookmark and displayed record where they were.
TEST_F(FrameworkTest, RecordCountKeepsTheCurrentRecord) {
    addRows(250);
    auto form = open();
    form->workingRecordset()->setAbsolutePosition(9);
    form->workingControl()->updateControls();
    const data::Bookmark mark = form->workingRecordset()->bookmark();
    framework::ContaRecord(*form);
    EXPECT_EQ(form->Trec, 250);
    EXPECT_EQ(surface.panelText(3), "Totale records 250");
    EXPECT_EQ(corvaneM().TestoStato, "Totale records 250");
    EXPECT_EQ(form->workingRecordset()->bookmark(), mark);
    EXPECT_EQ(form->FCodice->text(), "10");
}

// A filter that matches nothing gives Trec 0, and the count is still written.
TEST_F(FrameworkTest, RecordCountOfAnEmptyRecordset) {
    auto form = open("Articoli", "SELECT * FROM Articoli WHERE Codice < 0");
    framework::ContaRecord(*form);
    EXPECT_EQ(form->Trec, 0);
    EXPECT_EQ(surface.panelText(3), "Totale records 0");
}

// The third argument opens the form with three pages. `shown` gives '#' for a visible page and '-'
// for a hidden one. Forward goes 1 to 2 to 3 and then stays on 3. Back stops on 1. Each move
// writes "Pagina n/3", or "Page n/3" in English, to panel 2.
TEST_F(FrameworkTest, PagesMoveOneFrameAtATimeAndStopAtTheEnds) {
    addRows(1);
    auto form = open("Articoli", "Articoli", 3);
    const auto shown = [&] {
        QString s;
        for (QWidget* page : form->Pagina) s += page->isHidden() ? '-' : '#';
        return s;
    };
    EXPECT_EQ(shown(), "#--");
    framework::PaginaAvanti(*form);
    EXPECT_EQ(shown(), "-#-");
    EXPECT_EQ(surface.panelText(2), "Pagina 2/3");
    framework::PaginaAvanti(*form);
    EXPECT_EQ(shown(), "--#");
    EXPECT_EQ(form->Pag, 3);
    framework::PaginaAvanti(*form);
    EXPECT_EQ(form->Pag, 3);
    EXPECT_EQ(shown(), "--#");
    corvaneM().FlagLingua = 1;
    framework::PaginaIndietro(*form);
    EXPECT_EQ(shown(), "-#-");
    EXPECT_EQ(surface.panelText(2), "Page 2/3");
    EXPECT_EQ(corvaneM().TestoStato, "Page 2/3");
    framework::PaginaIndietro(*form);
    framework::PaginaIndietro(*form);
    EXPECT_EQ(form->Pag, 1);
    EXPECT_EQ(shown(), "#--");
}

TEST_F(FrameworkTest, RoutinesWithoutAnActiveFormDoNothing) {
    // With no active form, each of these routines returns without a message. The fixture's surface
    // never even learns of the insert menu.
    corvaneM().FormAttiva = nullptr;
    framework::Registra();
    framework::RecordAvanti();
    framework::ContaRecord();
    framework::PaginaAvanti();
    framework::AbEdit();
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(surface.menuKnown("mnuIns"));
}

// Another workstation deletes the last record and adds one, which takes the
// freed row id. Deleting or saving the record the form shows reports it
// deleted through the error policy (3167: the critical message and the end of
// the program); deleting all leaves the new record. The new record is never
// touched.
TEST_F(FrameworkTest, ARecordAnotherWorkstationDeletedIsReportedAndTheRecordThatTookItsIdKept) {
    const struct {
        const char* name;
        std::function<void(FrmArticoli&)> command;
        bool ends;
        int rowsLeft;
    } cases[] = {
        {"delete", [](FrmArticoli& f) { f.Cancella(); }, true, 3},
        {"save",
         [](FrmArticoli& f) {
             f.FDescr->setText("Cambiato");
             f.Aggiorna();
         },
         true, 3},
        {"delete all", [](FrmArticoli& f) { f.Azzera(); }, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        { data::Database(archivio()).exec("DELETE FROM Articoli"); }
        addRows(3);
        auto form = open();
        // The form shows the last record, code 3.
        RecordFine(*form);
        ASSERT_EQ(form->FCodice->text(), "3");
        {
            // A second connection deletes code 3 and inserts code 9. The assertion checks that
            // code 9 took rowid 3, which the cases rely on.
            data::Database other(archivio());
            other.execScript(
                "DELETE FROM Articoli WHERE Codice = 3;"
                "INSERT INTO Articoli (Codice, Descrizione) VALUES (9, 'Nuovo');");
            ASSERT_EQ(other.scalar("SELECT rowid FROM Articoli WHERE Codice = 9").toInt(), 3);
        }
        messages.clear();
        // One Yes, for the confirmation that delete and delete all ask.
        messages.script({platform::Answer::Yes});
        if (c.ends) {
            EXPECT_THROW(c.command(*form), platform::ProgramEnded);
            EXPECT_EQ(messages.last().icon, platform::Icon::Critical);
            EXPECT_EQ(messages.last().text,
                      "Errore # 3167 verificato: Il record e' stato eliminato da un altro utente");
        } else {
            c.command(*form);
        }
        // Delete and save end with 1, 2 and 9 still present. Delete all removes codes 1 and 2 and
        // keeps 9.
        EXPECT_EQ(rowCount(), c.rowsLeft);
        EXPECT_EQ(rowCount("Codice = 9 AND Descrizione = 'Nuovo'"), 1);
    }
}
