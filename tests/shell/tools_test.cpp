// The main window's tools: processing date, options, access rights, price-list
// import and software update.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/forms/formtestenvironment.h"
#include "data/database.h"
#include "data/regional.h"
#include "framework/corvanem.h"
#include "framework/workspace.h"
#include "platform/dialogrunner.h"
#include "shell/chdata.h"
#include "shell/frmimport.h"
#include "shell/frmset.h"
#include "shell/gesacc.h"
#include "shell/update.h"
#include "shellfixture.h"

namespace {

namespace fs = std::filesystem;
using framework::corvaneM;
using platform::Answer;
using testing_support::FormTestEnvironment;

// Runs a dialog through a script that works on it, then closes it the way
// the script left it (a dialog still open is closed by its close box).
template <typename Dialog>
int answer(const std::function<void(Dialog&)>& work, const std::function<void()>& open) {
    // Stays -1 when the script never runs, so a caller can tell that no dialog was shown. The
    // script overwrites it with the dialog's result.
    int result = -1;
    platform::DialogScript script([&](QDialog& d) {
        bool closed = false;
        // Sets the flag when the work closes the dialog itself, for example with a confirm or
        // cancel button, so that it is not rejected a second time below.
        QObject::connect(&d, &QDialog::finished, [&closed] { closed = true; });
        auto* dialog = dynamic_cast<Dialog*>(&d);
        // A dialog of another type records a failure but is still closed below, so the test goes
        // on.
        EXPECT_NE(dialog, nullptr);
        if (dialog) work(*dialog);
        // A dialog the work left open is rejected, as the close box does, so its result reads as
        // rejected.
        if (!closed) d.reject();
        result = d.result();
        return result;
    });
    // Runs only after the script is built, so the script is in place before the dialog shows.
    // Calls that open nothing leave the result at -1.
    open();
    return result;
}

}  // namespace

TEST(ProcessingDate, AcceptsDatesAndRefusesWhatIsNoDate) {
    FormTestEnvironment env;
    struct Case {
        const char* typed;
        QDate expected;  // invalid: refused
        const char* message;
    };
    // Two-digit years take a century: "26" gives 2026 and "95" gives 1995. 29 February is accepted
    // in 2024 and refused in 2023, which is not a leap year. A refused entry carries its message.
    const Case cases[] = {
        {"05/01/2026", QDate(2026, 1, 5), nullptr},
        {"5/1/26", QDate(2026, 1, 5), nullptr},
        {"5/1/95", QDate(1995, 1, 5), nullptr},
        {"29/02/2024", QDate(2024, 2, 29), nullptr},
        {"29/02/2023", QDate(), "Data elaborazione errata"},
        {"31/02/2024", QDate(), "Data elaborazione errata"},
        {"", QDate(), "Inserire data elaborazione"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Reset before each case, so a refused entry can be checked against an unchanged
        // processing date.
        const QDate before(2024, 3, 15);
        corvaneM().DataElab = before;
        env.messages.clear();
        QString after;
        answer<shell::ChData>(
            [&](shell::ChData& d) {
                // The dialog opens showing the current processing date in day/month/year form:
                // 2024-03-15 shows as "15/03/2024".
                EXPECT_EQ(d.FDat->text(), "15/03/2024");
                d.FDat->setText(c.typed);
                d.SSConferma->click();
                // Read while the dialog is still open, so it holds whatever the dialog put back
                // into the box after the click.
                after = d.FDat->text();
            },
            [] { shell::ChData::showDialog(nullptr); });
        if (c.message) {
            EXPECT_EQ(corvaneM().DataElab, before);
            EXPECT_EQ(env.messages.texts(), QStringList{c.message});
            EXPECT_EQ(env.messages.last().title, "Ingresso");
        } else {
            EXPECT_EQ(corvaneM().DataElab, c.expected);
            EXPECT_TRUE(env.messages.empty());
        }
        // An empty entry is refused, and the box is then filled with today's date in the short
        // form.
        if (QString(c.typed).isEmpty()) {
            EXPECT_EQ(after, data::formatShortDate(QDate::currentDate())) << "today filled in";
        }
    }
    // Annulla after a valid date leaves it as it was.
    answer<shell::ChData>(
        [](shell::ChData& d) {
            d.FDat->setText("01/01/2030");
            d.SSAnnulla->click();
        },
        [] { shell::ChData::showDialog(nullptr); });
    // The last case was refused and left the date at its reset value, so cancelling a valid entry
    // must leave 15/03/2024 in place.
    EXPECT_EQ(corvaneM().DataElab, QDate(2024, 3, 15));
}

TEST(Options, ConfirmWritesTheWorkspaceAndTheSharedVariables) {
    FormTestEnvironment env;
    const fs::path startup = env.area.startup();
    auto& m = corvaneM();
    // With InLire at 0, the saved currency below reads "E". The company name's comma must come
    // back whole from the workspace file.
    m.InLire = 0;
    m.NomeDitta = "Rossi, S.r.l.";
    m.ControlloAccessiCfg = "1";
    const fs::path dati = env.area.root() / "Nuovi dati";

    // A double quote is refused and nothing is written.
    answer<shell::FrmSet>(
        [](shell::FrmSet& d) {
            d.Text2->setText("Dorvi \"2\"");
            // The first click shows the validity message. The second leaves without writing, so no
            // workspace file exists afterwards.
            d.SSCommand1->click();
            d.SSCommand2->click();
        },
        [&] { shell::FrmSet::showDialog(startup, nullptr); });
    EXPECT_EQ(env.messages.texts(), QStringList{"Controllare la validita' dei dati inseriti"});
    EXPECT_FALSE(fs::exists(framework::workspaceFile(startup)));

    answer<shell::FrmSet>(
        [&](shell::FrmSet& d) {
            EXPECT_EQ(d.windowTitle(), "Opzioni");
            EXPECT_EQ(d.Combo1->itemText(0), "italiano");
            EXPECT_EQ(d.Combo1->itemText(1), "inglese");
            d.Text2->setText("Presenze");
            // The data folder's name contains a space, and it must reach DirDati unchanged.
            d.Text1->setText(QString::fromStdString(dati.string()));
            // Index 1 is "inglese". It is saved as lingua "1" and sets FlagLingua to 1, which the
            // next opening shows in English.
            d.Combo1->setCurrentIndex(1);
            d.SSCommand1->click();
        },
        [&] { shell::FrmSet::showDialog(startup, nullptr); });
    const auto read = framework::readWorkspace(startup);
    ASSERT_EQ(read.status, platform::ReadStatus::Ok);
    EXPECT_EQ(read.settings.programTitle, "Presenze");
    EXPECT_EQ(read.settings.lingua, "1");
    EXPECT_EQ(read.settings.valuta, "E");
    EXPECT_EQ(read.settings.nomeDitta, "Rossi, S.r.l.");
    EXPECT_EQ(read.settings.controlloAccessi, "1");
    EXPECT_EQ(m.DirDati, dati);
    EXPECT_EQ(m.TitoloProgramma, "Presenze");
    EXPECT_EQ(m.FlagLingua, 1);

    // English captions next time; "Exit" changes nothing.
    answer<shell::FrmSet>(
        [&](shell::FrmSet& d) {
            EXPECT_EQ(d.windowTitle(), "Option");
            EXPECT_EQ(d.SSCommand1->text(), "OK");
            EXPECT_EQ(d.Combo1->currentText(), "english");
            d.Text2->setText("Altro");
            d.SSCommand2->click();
        },
        [&] { shell::FrmSet::showDialog(startup, nullptr); });
    // SSCommand2 leaves without saving, so the title typed before it is lost.
    EXPECT_EQ(framework::readWorkspace(startup).settings.programTitle, "Presenze");

    // A settings file that cannot be written: a message, and nothing changes.
    fs::remove_all(startup / "Set");
    // A plain file where the "Set" folder should be makes the write fail.
    testing_support::writeFile(startup / "Set", "a file where the folder should be");
    env.messages.clear();
    answer<shell::FrmSet>(
        [&](shell::FrmSet& d) {
            d.Text2->setText("Terzo");
            d.SSCommand1->click();
        },
        [&] { shell::FrmSet::showDialog(startup, nullptr); });
    ASSERT_EQ(env.messages.all().size(), 1u);
    // The error is reported in either language, so both forms are accepted.
    EXPECT_TRUE(env.messages.last().text.contains("Error #") ||
                env.messages.last().text.contains("Errore #"));
    EXPECT_EQ(m.TitoloProgramma, "Presenze");
}

TEST(AccessRights, DenialsRoundTripForTheProcedureInForce) {
    FormTestEnvironment env;
    auto& m = corvaneM();
    m.ProcCorrente = "Dipendenti";
    // "capo" is also the user with Flag -1, and the editor leaves that name out of its list.
    m.NomeSuperUser = "capo";
    {
        data::Database s(framework::settingsDatabase());
        s.exec("DELETE FROM Utenti");
        s.exec("DELETE FROM Accessi");
        s.exec(
            "INSERT INTO Utenti (Nome, Flag) VALUES ('capo', -1), ('rossi', 0), "
            "('D''Amico', 0), ('bianchi', 0)");
        // Two rows for one user, entered outside the program.
        s.exec(
            "INSERT INTO Accessi VALUES ('Dipendenti', 'rossi'), ('Dipendenti', 'rossi'), "
            "('Orari', 'bianchi')");
    }
    // The labels come in case-insensitive order: bianchi, D'Amico, rossi, even though 'D' sorts
    // before 'b' by code.
    answer<shell::GesAcc>(
        [](shell::GesAcc& d) {
            ASSERT_EQ(d.labels.size(), 3u) << "the superuser is never listed";
            EXPECT_EQ(d.labels[0]->text(), "bianchi");
            EXPECT_EQ(d.labels[1]->text(), "D'Amico");
            EXPECT_EQ(d.labels[2]->text(), "rossi");
            // A ticked box means allowed under the procedure in force. bianchi's only denial is
            // for Orari, so her box is ticked for Dipendenti. rossi has two denial rows, so his
            // box is not ticked.
            EXPECT_TRUE(d.boxes[0]->isChecked());
            EXPECT_FALSE(d.boxes[2]->isChecked());
            d.boxes[1]->setChecked(false);  // deny D'Amico
            d.boxes[2]->setChecked(true);   // allow rossi
        },
        [] { shell::GesAcc::showDialog(nullptr); });
    data::Database s(framework::settingsDatabase());
    // Both of rossi's rows are gone. D'Amico's denial is added. The Orari row, which belongs to
    // another procedure, is untouched.
    EXPECT_EQ(s.scalar("SELECT group_concat(Procedura || '/' || Nome, ' ') FROM "
                       "(SELECT * FROM Accessi ORDER BY Procedura, Nome)")
                  .toString(),
              "Dipendenti/D'Amico Orari/bianchi")
        << "an allowed user loses every denial at once";

    // Only the superuser is left, so the editor must not open and a message is shown instead.
    s.exec("DELETE FROM Utenti WHERE Nome <> 'capo'");
    answer<shell::GesAcc>([](shell::GesAcc&) { ADD_FAILURE() << "no editor without users"; },
                          [] { shell::GesAcc::showDialog(nullptr); });
    EXPECT_EQ(env.messages.texts(), QStringList{"Non sono stati definiti utenti"});
}

TEST(PriceListWindow, ImportsAndClosesOrSaysWhatWentWrong) {
    FormTestEnvironment env;
    env.makeCompanyDatabase();
    const fs::path listing = env.area.workArea() / "listino.txt";
    // The file uses CRLF line ends, a heading line and a dashed rule before the data line. The
    // code loses its inner blank ("AB 12" becomes "AB12"), the description keeps its field's
    // trailing blanks, and the Italian price 1.234,50 is stored as 1234.5.
    testing_support::writeFile(
        listing, " KB\r\n----\r\n AB 12                      Vite            1.234,50\r\n");

    auto form = env.open<shell::FrmImport>();
    env.saveScreenshot(*form, "frmimport.png");
    // With no path typed, a message asks for one and the window stays open.
    form->SSEsegui->click();
    EXPECT_EQ(env.messages.texts(), QStringList{"Inserire percorso/nome file"});
    EXPECT_TRUE(form->isVisible());

    env.messages.clear();
    form->Text1->setText(QString::fromStdString((env.area.workArea() / "manca.txt").string()));
    form->SSEsegui->click();
    ASSERT_EQ(env.messages.all().size(), 1u);
    EXPECT_TRUE(form->isVisible()) << "a file that cannot be read leaves the window open";

    form->Text1->setText(QString::fromStdString(listing.string()));
    form->SSEsegui->click();
    // A successful import closes the window.
    EXPECT_TRUE(form->lastImport().ok);
    EXPECT_FALSE(form->isVisible());
    form.reset();
    data::Database db(env.area.company() / "DorviLavoro.mdb");
    EXPECT_EQ(
        db.scalar("SELECT Codice || '|' || Descrizione || '|' || Prezzo FROM Listino").toString(),
        "AB12|Vite           |1234.5");
}

TEST(SoftwareUpdate, AsksByTheVersionAndSurvivesAMissingUpdater) {
    FormTestEnvironment env;
    auto& m = corvaneM();
    m.DirProgramma = env.area.root() / "Programma";
    fs::create_directories(m.DirProgramma);
    fs::create_directories(m.DirDati / "Upgrade");
    shell_test::writeProgram(m.DirProgramma / "Dorvi");
    shell_test::writeProgram(m.DirDati / "Upgrade" / "Dorvi");
    const auto installed = fs::last_write_time(m.DirProgramma / "Dorvi");
    // The waiting copy gets exactly the installed program's time, so it does not count as newer.
    fs::last_write_time(m.DirDati / "Upgrade" / "Dorvi", installed);
    EXPECT_FALSE(shell::waitingCopyIsNewer(m.DirDati, m.DirProgramma));

    // The scripted No answers the "already up to date" question, and Risposta then holds "7".
    env.messages.script({Answer::No});
    shell::aggiornamentoSoftware();
    EXPECT_EQ(env.messages.texts(),
              QStringList{"La procedura è già aggiornata. Eseguire comunque l'aggiornamento ?"});
    EXPECT_EQ(m.Risposta, "7");

    // One minute newer is enough for the waiting copy to count as newer. The question then becomes
    // a plain confirmation.
    fs::last_write_time(m.DirDati / "Upgrade" / "Dorvi", installed + std::chrono::minutes(1));
    EXPECT_TRUE(shell::waitingCopyIsNewer(m.DirDati, m.DirProgramma));
    env.messages.clear();
    env.messages.script({Answer::Yes});
    shell::aggiornamentoSoftware();  // no updater: a message, and the program goes on
    ASSERT_EQ(env.messages.texts().size(), 2);
    EXPECT_EQ(env.messages.texts()[0], "Confermi aggiornamento procedura ?");
    // After the Yes, a second message reports the missing updater, and the call returns normally.
    EXPECT_TRUE(env.messages.texts()[1].contains("Semprex"));
}
