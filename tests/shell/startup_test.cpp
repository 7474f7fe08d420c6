/*
 * Tests the program's start-up, run through ShellRun. The cases cover a first start with the
 * installation dialog, the ways it is cancelled or fails, and later starts. They also cover the
 * removal of leftovers, workspace fields, a company database upgrade, a damaged database, the
 * access check, the update question, the scratch database and its lock, and the general print
 * settings. A final test covers the Hello splash. FirstRun builds a temporary start-up folder from
 * the kit; install() runs it once with the proposed values so a test can begin from an installed
 * program, and setWorkspace() rewrites the installed workspace file. Each test scripts the answers
 * on a ShellRun before start(), then checks the recorded messages, the files written and the
 * shared corvaneM state.
 */
#include "shell/startup.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "data/database.h"
#include "data/filelocking.h"
#include "data/regional.h"
#include "data/schema.h"
#include "framework/corvanem.h"
#include "platform/temporaryfiles.h"
#include "platform/user.h"
#include "shell/corvane.h"
#include "shell/fileops.h"
#include "shell/frminstall.h"
#include "shell/hello.h"
#include "shell/settingsdb.h"
#include "shellfixture.h"

namespace {

namespace fs = std::filesystem;
using namespace shell;
using platform::Answer;
using platform::Icon;
using shell_test::ShellRun;
using testing_support::readFile;
using testing_support::TempArea;
using testing_support::writeFile;

// A start-up directory holding the installation files of a first run.
struct FirstRun {
    // Must be declared before startup, whose initializer calls area.root(); members are
    // initialized in declaration order.
    TempArea area;
    fs::path startup = area.root() / "Inizio";
    FirstRun() { shell_test::writeKitInto(startup); }
    fs::path dati() const { return startup / "Dati"; }
    fs::path lavoro() const { return startup / "Lavoro"; }
    fs::path programma() const { return startup / "Programma"; }
    // Forwards to TempArea::q, so expected texts write paths in the same form as the program's
    // files.
    QString q(const fs::path& p) const { return TempArea::q(p); }

    // Installs with the proposed values.
    void install() {
        // An ASSERT failure here returns only from this helper; the test goes on with the failure
        // recorded.
        ShellRun run;
        ASSERT_TRUE(run.start(startup));
        run.exit();
    }
    // Rewrites one workspace field after the installation.
    void setWorkspace(const std::function<void(WorkspaceSettings&)>& change) {
        // Needs a finished installation; without a workspace file the status is not Ok and the
        // helper fails.
        WorkspaceRead r = readWorkspace(startup);
        ASSERT_EQ(r.status, platform::ReadStatus::Ok);
        change(r.settings);
        ASSERT_TRUE(writeWorkspace(startup, r.settings));
    }
};

TEST(Startup, FirstStartInstallsAndReachesTheMainWindow) {
    FirstRun first;
    ShellRun run;
    ASSERT_TRUE(run.start(first.startup));

    EXPECT_EQ(run.modal.installShown, 1);
    // The splash comes first, then the installation dialog, each once.
    EXPECT_EQ(run.modal.seen, (QStringList{QStringLiteral("Hello"), QStringLiteral("frminstall")}));
    ASSERT_EQ(run.messages.texts(), QStringList{kInstallazioneTerminata});
    EXPECT_EQ(run.messages.last().icon, Icon::Exclamation);
    EXPECT_TRUE(run.messages.last().title.isEmpty());

    // The workspace is one line of 18 quoted fields ending in CRLF: the title, then the data
    // folder third, the work folder seventh and the program folder seventeenth. The "20" matches
    // the default maximum length that the dialog restores in a later test.
    const QByteArray expected =
        QStringLiteral(
            "\"Dorvi - Presenze e ore lavorate\",\"0\",\"%1\",\"\",\"0\",\"\",\"%2\","
            "\"#,##0\",\"0\",\"1\",\"0\",\"0\",\"_\",\"\",\"\",\"20\",\"%3\",\"0\"\r\n")
            .arg(first.q(first.dati()), first.q(first.lavoro()), first.q(first.programma()))
            .toUtf8();
    EXPECT_EQ(readFile(workspaceFile(first.startup)), expected);
    EXPECT_TRUE(fs::exists(first.dati() / "Impostazioni.mdb"));
    EXPECT_TRUE(fs::exists(first.dati() / "Reports" / "Clien1.rpt"));
    EXPECT_TRUE(fs::exists(first.dati() / "Upgrade" / "TempCorvane.mdb"));
    EXPECT_TRUE(fs::exists(first.lavoro() / "TempCorvane.mdb"));
    // After a completed installation the kit's Opzioni.dat no longer stands in the start-up
    // folder; the cancelled runs below keep it.
    EXPECT_FALSE(fs::exists(first.startup / "Opzioni.dat"));

    // The main window in its working state.
    Corvane& w = run.window();
    const auto& m = framework::corvaneM();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Dorvi - Presenze e ore lavorate"));
    EXPECT_EQ(m.DirDati, first.dati());
    EXPECT_EQ(m.DirAvvio, first.startup);
    EXPECT_EQ(m.UtenteRete, QStringLiteral("mario"));
    // InLire -1 goes with "Lire" in panel 6; a workspace with currency "E" gives 0 and "Euro" in a
    // later test.
    EXPECT_EQ(m.InLire, -1);
    EXPECT_EQ(w.panelText(6), QStringLiteral("Lire"));
    EXPECT_EQ(w.panelText(4),
              QStringLiteral("Data ") + data::formatShortDate(QDate::currentDate()));
    EXPECT_TRUE(w.panelText(5).isEmpty());
    // Panel 7 is hidden here; the access-check test shows it only to the superuser.
    EXPECT_FALSE(w.panelVisible(7));
    EXPECT_FALSE(w.menuEnabled(QStringLiteral("mnuChi")));
    EXPECT_FALSE(w.menuEnabled(QStringLiteral("mnuOrdini")));
    EXPECT_FALSE(w.keyEnabled(1, 28));
    EXPECT_FALSE(w.keyVisible(2, 1));
    EXPECT_TRUE(w.isVisible());
}

// Cancel button, close box and Esc all end the program with the same message and leave no
// workspace file and no data folder.
TEST(Startup, CancelledInstallationEndsTheProgram) {
    struct Case {
        const char* how;
        std::function<void(FrmInstall&)> act;
    };
    const Case cases[] = {
        {"Annulla", [](FrmInstall& d) { d.SSCommand2->click(); }},
        {"close box",
         [](FrmInstall& d) {
             d.show();
             d.close();
         }},
        {"Esc", [](FrmInstall& d) { d.reject(); }},
    };
    // Each case gets a fresh folder and run, so no file or state carries over between cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        FirstRun first;
        ShellRun run;
        run.modal.install = c.act;
        EXPECT_FALSE(run.start(first.startup));
        EXPECT_EQ(run.messages.texts(), QStringList{kInstallazioneInterrotta});
        EXPECT_FALSE(fs::exists(workspaceFile(first.startup)));
        EXPECT_FALSE(fs::exists(first.dati()));
        EXPECT_TRUE(fs::exists(first.startup / "Opzioni.dat"));
    }
}

// The script runs while the dialog is open. SSCommand1_Click is the OK button, so each refused
// click leaves the dialog waiting and only the last one closes it; attempts == 1 shows the script
// ran once.
TEST(Startup, InstallationDialogChecksItsBoxes) {
    FirstRun first;
    ShellRun run;
    int attempts = 0;
    run.modal.install = [&](FrmInstall& d) {
        // An empty data area gets its default back; nothing is written.
        d.Text1->clear();
        d.SSCommand1_Click();
        EXPECT_EQ(d.Text1->text(), first.q(first.dati()));
        EXPECT_FALSE(fs::exists(first.startup / "Set"));
        // A maximum length that is 0, not a number or not a whole number that fits.
        for (const char* bad : {"0", "", "abc", "99999999999", "nan", "inf", "-inf"}) {
            d.Mxl->setText(QString::fromLatin1(bad));
            d.SSCommand1_Click();
            EXPECT_EQ(d.Mxl->text(), QStringLiteral("20")) << bad;
        }
        // A double quote is refused with the validity message.
        d.Text2->setText(QStringLiteral("Ditta \"Rossi\""));
        d.SSCommand1_Click();
        EXPECT_EQ(run.messages.texts(),
                  QStringList{QStringLiteral("Controllare la validita' dei dati inseriti")});
        EXPECT_FALSE(fs::exists(workspaceFile(first.startup)));
        ++attempts;
        // English, other areas: accepted.
        d.Text2->setText(QStringLiteral("Rossi, Bianchi"));
        EXPECT_EQ(d.Combo1->itemText(0), QStringLiteral("italiano/italian"));
        // English is stored as language "1" and also sets FlagLingua.
        d.Combo1->setCurrentText(QStringLiteral("inglese/english"));
        // With the data area moved to a shared folder, the defaults file Opzioni.dat is written
        // there and carries the chosen language.
        d.Text1->setText(TempArea::q(first.area.root() / "Condivisa" / "Dati"));
        d.SSCommand1_Click();
    };
    ASSERT_TRUE(run.start(first.startup));
    EXPECT_EQ(attempts, 1);
    const WorkspaceRead r = readWorkspace(first.startup);
    EXPECT_EQ(r.settings.programTitle, QStringLiteral("Rossi, Bianchi"));
    EXPECT_EQ(r.settings.lingua, QStringLiteral("1"));
    EXPECT_EQ(framework::corvaneM().FlagLingua, 1);
    const auto defaults =
        framework::readDefaults(first.area.root() / "Condivisa" / "Dati" / "Opzioni.dat");
    ASSERT_EQ(defaults.status, platform::ReadStatus::Ok);
    EXPECT_EQ(defaults.defaults.lingua, QStringLiteral("1"));
}

// Without DDT.rpt the placement of the kit fails with a critical message and writes no workspace
// file, so the next start shows the installation dialog again; that second run cancels it.
TEST(Startup, FailedPlacementLeavesNoWorkspaceSoTheInstallationComesBack) {
    FirstRun first;
    fs::remove(first.startup / "DDT.rpt");
    {
        // Scoped so the first run is destroyed before the second start.
        ShellRun run;
        EXPECT_FALSE(run.start(first.startup));
        ASSERT_FALSE(run.messages.empty());
        EXPECT_EQ(run.messages.last().text,
                  QStringLiteral("Errore # 53 verificato: Impossibile trovare il file"));
        EXPECT_EQ(run.messages.last().icon, Icon::Critical);
    }
    EXPECT_FALSE(fs::exists(workspaceFile(first.startup)));
    ShellRun again;
    again.modal.install = [](FrmInstall& d) { d.SSCommand2_Click(); };
    EXPECT_FALSE(again.start(first.startup));
    EXPECT_EQ(again.modal.installShown, 1);
}

// After an installation no dialog and no message appear, and the scratch TempCorvane.mdb in the
// work area is copied again from the template in Upgrade, replacing "vecchio".
TEST(Startup, SecondStartSkipsTheInstallation) {
    FirstRun first;
    first.install();
    // The scratch database is fresh at every start.
    writeFile(first.lavoro() / "TempCorvane.mdb", "vecchio");
    ShellRun run;
    ASSERT_TRUE(run.start(first.startup));
    EXPECT_EQ(run.modal.installShown, 0);
    EXPECT_TRUE(run.messages.empty());
    EXPECT_EQ(readFile(first.lavoro() / "TempCorvane.mdb"),
              readFile(first.dati() / "Upgrade" / "TempCorvane.mdb"));
}

// What killed creations and copies of this workstation left in the data area
// and the working company's directory goes at start-up; another
// workstation's recent temporary stays.
TEST(Startup, ThisWorkstationsLeftoversGoAtStartUp) {
    FirstRun first;
    first.install();
    const fs::path company = first.dati() / "Ditta01";
    fs::create_directories(company);
    first.setWorkspace([&](WorkspaceSettings& s) { s.dirDitta = first.q(company); });
    // The suffix ends with this workstation's workstationTag(), so both entries below count as
    // this workstation's.
    const std::string here = "2147483646.0." + platform::workstationTag();  // its process ended
    const fs::path killedCreation = first.dati() / (".Beta.tmp" + here);
    const fs::path killedCopy = company / (".Dorvilavoro01020304.Mdb.tmp" + here);
    // Same name pattern, but with another workstation's part in place of workstationTag(); it must
    // survive.
    const fs::path otherCreation = first.dati() / ".Gamma.tmp2147483646.0.altra-postazione";
    fs::create_directories(killedCreation);
    fs::create_directories(otherCreation);
    writeFile(killedCreation / "Melvia.mdb", "a meta'");
    writeFile(killedCopy, "mezza copia");
    writeFile(otherCreation / "Melvia.mdb", "in corso");
    ShellRun run;
    ASSERT_TRUE(run.start(first.startup));
    EXPECT_FALSE(fs::exists(killedCreation));
    EXPECT_FALSE(fs::exists(killedCopy));
    EXPECT_TRUE(fs::exists(otherCreation / "Melvia.mdb"));
}

// Files named DorviLavoro.new, .new-journal and .new-lock are removed at start-up, leaving only
// DorviLavoro.mdb in the company folder.
TEST(Startup, WhatAKilledRepairLeftGoesAtStartUp) {
    FirstRun first;
    first.install();
    const fs::path company = first.dati() / "Ditta01";
    fs::create_directories(company);
    first.area.makeDatabase("DorviLavoro", company);
    first.setWorkspace([&](WorkspaceSettings& s) { s.dirDitta = first.q(company); });
    for (const char* name : {"DorviLavoro.new", "DorviLavoro.new-journal", "DorviLavoro.new-lock"})
        writeFile(company / name, "meta' riparazione");
    ShellRun run;
    ASSERT_TRUE(run.start(first.startup));
    EXPECT_EQ(testing_support::folderEntries(company), std::set<std::string>{"DorviLavoro.mdb"});
}

TEST(Startup, WorkspaceFieldsGiveCurrencyCompanyAndLanguage) {
    FirstRun first;
    first.install();
    // Currency "E", a company name and language "1" are applied at start; the work area is removed
    // so the start must create it with a new scratch database.
    first.setWorkspace([&](WorkspaceSettings& s) {
        s.valuta = QStringLiteral("E");
        s.nomeDitta = QStringLiteral("Rossi S.r.l.");
        s.lingua = QStringLiteral("1");
        fs::remove_all(first.lavoro());  // a missing work area is made
    });
    ShellRun run;
    ASSERT_TRUE(run.start(first.startup));
    EXPECT_EQ(run.window().panelText(6), QStringLiteral("Euro"));
    EXPECT_EQ(run.window().panelText(5), QStringLiteral("Rossi S.r.l."));
    EXPECT_EQ(framework::corvaneM().InLire, 0);
    EXPECT_EQ(framework::corvaneM().FlagLingua, 1);
    EXPECT_TRUE(fs::exists(first.lavoro() / "TempCorvane.mdb"));
}

TEST(Startup, WorkingCompanyDatabaseOfAnEarlierVersionIsUpgraded) {
    FirstRun first;
    first.install();
    const fs::path company = first.dati() / "Vecchia";
    fs::create_directories(company);
    {
        // Its Ordini as the program wrote it before Data and Reparto.
        QString orders;
        for (const auto& [name, sql] : data::programTableTexts("DorviLavoro"))
            if (name == "Ordini") orders = sql;
        // Requires the two column lines to occur exactly once, so a change in the schema text
        // fails here instead of quietly building a current table.
        ASSERT_EQ(orders.count("\n    Data DATE,\n    Reparto TEXT(3) COLLATE NOCASE,"), 1);
        orders.remove("\n    Data DATE,\n    Reparto TEXT(3) COLLATE NOCASE,");
        data::Database old(company / "DorviLavoro.mdb", data::Database::Open::Create);
        // The inserted row (Numero 7) must survive the upgrade, which adds the missing column and
        // the other tables and views.
        old.execScript(orders +
                       ";INSERT INTO Ordini (Anno, Numero, Progressivo) VALUES (2026, 7, 0);");
    }
    first.setWorkspace([&](WorkspaceSettings& s) { s.dirDitta = first.q(company); });
    ShellRun run;
    ASSERT_TRUE(run.start(first.startup));
    EXPECT_TRUE(run.messages.empty());
    data::Database db(company / "DorviLavoro.mdb");
    EXPECT_TRUE(db.tableExists("Movimenti"));
    EXPECT_TRUE(db.viewExists("OreLavoroA"));
    EXPECT_EQ(db.scalar("SELECT Numero FROM Ordini").toInt(), 7);
    EXPECT_TRUE(db.columnNames("Ordini").contains("Reparto"));
}

// The working company's database with a damaged table text: the start-up
// says so in the language the settings give, as a window opened on it does.
TEST(Startup, ADamagedTableTextIsSaidInTheMessageLanguage) {
    FirstRun first;
    first.install();
    const fs::path company = first.dati() / "Danneggiata";
    fs::create_directories(company);
    data::createFromSchema(QStringLiteral("DorviLavoro"), company / "DorviLavoro.mdb");
    {
        data::Database db(company / "DorviLavoro.mdb");
        // Changes "Tipo INTEGER" to "Tipo,INTEGER" in the stored text of OreDip, so the file opens
        // but that table text is damaged.
        db.execScript(
            "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = replace(sql, 'Tipo "
            "INTEGER', 'Tipo,INTEGER') WHERE name = 'OreDip'; PRAGMA writable_schema = OFF;");
    }
    const QString path = QString::fromStdString((company / "DorviLavoro.mdb").string());
    const struct {
        const char* lingua;
        QString lead;
        QString said;
    } cases[] = {
        {"0", "Errore # 3000 verificato: ", "File di database danneggiato (" + path + ")"},
        {"1", "Error # 3000", "Damaged database file (" + path + ")"},
    };
    // In each language the start still succeeds with exactly one message, beginning with the lead
    // immediately followed by the language's text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lingua);
        first.setWorkspace([&](WorkspaceSettings& s) {
            s.dirDitta = first.q(company);
            s.lingua = QString::fromLatin1(c.lingua);
        });
        ShellRun run;
        ASSERT_TRUE(run.start(first.startup));
        ASSERT_EQ(run.messages.texts().size(), 1) << run.messages.texts().join(" | ").toStdString();
        const QString text = run.messages.texts().front();
        EXPECT_TRUE(text.startsWith(c.lead + c.said)) << text.toStdString();
        run.exit();
    }
    // The last case leaves language 1 set, so it is reset to 0 for later tests.
    framework::setMessageLanguage(0);
}

TEST(Startup, ShortWorkspaceFileEndsWithItsError) {
    FirstRun first;
    first.install();
    // A workspace line of only two fields ends the start with this error.
    writeFile(workspaceFile(first.startup), QByteArrayLiteral("\"Titolo\",\"0\"\r\n"));
    ShellRun run;
    EXPECT_FALSE(run.start(first.startup));
    EXPECT_EQ(run.messages.texts(),
              QStringList{QStringLiteral("Errore #62 verificato Input oltre la fine del file")});
}

// Each value is outside a 32-bit int: 99999999999, -2147483649 (one below the smallest), and a 1
// followed by 400 zeros. Each one ends the start with the overflow error.
TEST(Startup, LanguageBeyondTheWholeNumbersEndsWithTheOverflowError) {
    FirstRun first;
    first.install();
    const QString huge = QStringLiteral("1") + QString(400, QLatin1Char('0'));
    for (const QString& lingua :
         {QStringLiteral("99999999999"), QStringLiteral("-2147483649"), huge}) {
        // Trims the trace to 20 characters so the 401-character value stays readable.
        SCOPED_TRACE(lingua.left(20).toStdString());
        first.setWorkspace([&](WorkspaceSettings& s) { s.lingua = lingua; });
        ShellRun run;
        EXPECT_FALSE(run.start(first.startup));
        EXPECT_EQ(run.messages.texts(),
                  QStringList{QStringLiteral("Errore #6 verificato Overflow")});
    }
}

// With controlloAccessi "1": an empty user name, a name missing from Utenti, and a table with no
// Flag -1 each end the start with one message titled "Accesso".
TEST(Startup, AccessCheckEndsTheProgramForUnknownUsers) {
    struct Case {
        const char* what;
        QString user;
        QStringList rows;  // name:flag
        QString message;
    };
    const Case cases[] = {
        {"no user name",
         QString(),
         {QStringLiteral("mario:-1")},
         QStringLiteral("Utente non valido")},
        {"user not in Utenti",
         QStringLiteral("luigi"),
         {QStringLiteral("mario:-1")},
         QStringLiteral("Utente non definito")},
        {"no superuser",
         QStringLiteral("mario"),
         {QStringLiteral("mario:0")},
         QStringLiteral("Non è stato indicato il superuser")},
    };
    FirstRun first;
    first.install();
    // Enabled once, before the loop; each case then rewrites Utenti.
    first.setWorkspace([](WorkspaceSettings& s) { s.controlloAccessi = QStringLiteral("1"); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            data::Database db(SettingsDatabase::fileIn(first.dati()));
            db.exec(QStringLiteral("DELETE FROM Utenti"));
            // Each row "name:flag" is split at the colon into the name and a whole-number flag.
            for (const QString& row : c.rows)
                db.exec(QStringLiteral("INSERT INTO Utenti (Nome, Flag) VALUES (?, ?)"),
                        {row.section(QLatin1Char(':'), 0, 0),
                         row.section(QLatin1Char(':'), 1).toInt()});
        }
        // The start must leave this content untouched, which shows the check ends the program
        // before the scratch database is copied again.
        writeFile(first.lavoro() / "TempCorvane.mdb", "non toccato");
        ShellRun run;
        run.modal.userName = c.user;
        EXPECT_FALSE(run.start(first.startup));
        ASSERT_EQ(run.messages.all().size(), 1u);
        EXPECT_EQ(run.messages.last().title, QStringLiteral("Accesso"));
        EXPECT_EQ(run.messages.last().text, c.message);
        EXPECT_EQ(run.messages.last().icon, Icon::Exclamation);
        // Nothing after the check ran.
        EXPECT_EQ(readFile(first.lavoro() / "TempCorvane.mdb"), QByteArrayLiteral("non toccato"));
    }
}

// Capo (flag -1) is the superuser and sees panel 7; mario gets in without it. "capo", with a
// different case, is let in but does not get panel 7.
TEST(Startup, AccessCheckLetsUsersInAndShowsTheSuperuserPanel) {
    FirstRun first;
    first.install();
    first.setWorkspace([](WorkspaceSettings& s) { s.controlloAccessi = QStringLiteral("1"); });
    {
        data::Database db(SettingsDatabase::fileIn(first.dati()));
        db.exec(
            QStringLiteral("INSERT INTO Utenti (Nome, Flag) VALUES ('Capo', -1), ('mario', 0)"));
    }
    struct Case {
        QString user;
        bool panel7;
    };
    for (const Case& c : {Case{QStringLiteral("Capo"), true}, Case{QStringLiteral("mario"), false},
                          Case{QStringLiteral("capo"), false}}) {
        SCOPED_TRACE(c.user.toStdString());
        ShellRun run;
        run.modal.userName = c.user;
        ASSERT_TRUE(run.start(first.startup));
        EXPECT_EQ(framework::corvaneM().NomeSuperUser, QStringLiteral("Capo"));
        EXPECT_EQ(run.window().panelVisible(7), c.panel7);
    }
    // A settings database that cannot be read lets nobody in.
    fs::remove(SettingsDatabase::fileIn(first.dati()));
    ShellRun run;
    run.modal.userName = QStringLiteral("Capo");
    EXPECT_FALSE(run.start(first.startup));
    EXPECT_EQ(run.messages.last().title, QStringLiteral("Accesso"));
}

// The question appears only when Upgrade/Dorvi was written later than Programma/Dorvi. With No the
// program goes on and Risposta holds "7". With Yes and no Semprex in Upgrade the start ends with
// an error. With Semprex the program starts it and ends with code 0. Without a waiting copy there
// is no question.
TEST(Startup, NewerWaitingCopyAsksForTheUpdate) {
    FirstRun first;
    first.install();
    const fs::path waiting = first.dati() / "Upgrade" / "Dorvi";
    const fs::path installed = first.programma() / "Dorvi";
    // Sets the waiting copy's time to the installed copy's time plus the given seconds; the +1
    // stays in force for every later block.
    const auto later = [&](int seconds) {
        fs::last_write_time(waiting,
                            fs::last_write_time(installed) + std::chrono::seconds(seconds));
    };

    // Same time: no question.
    {
        ShellRun run;
        ASSERT_TRUE(run.start(first.startup));
        EXPECT_TRUE(run.messages.empty());
    }
    // One second later: the question; No goes on.
    later(1);
    {
        ShellRun run;
        run.messages.script({Answer::No});
        ASSERT_TRUE(run.start(first.startup));
        ASSERT_EQ(run.messages.texts(), QStringList{kDomandaAggiornamento});
        EXPECT_EQ(run.messages.last().icon, Icon::Question);
        EXPECT_EQ(framework::corvaneM().Risposta, QStringLiteral("7"));
        EXPECT_TRUE(run.starts.empty());
    }
    // Yes without the updater: its error ends the program.
    {
        ShellRun run;
        run.messages.script({Answer::Yes});
        EXPECT_FALSE(run.start(first.startup));
        EXPECT_EQ(run.messages.last().text,
                  QStringLiteral("Errore #53 verificato Impossibile trovare il file"));
    }
    // Yes with the updater: it starts and the program ends at once.
    shell_test::writeProgram(first.dati() / "Upgrade" / "Semprex");
    {
        ShellRun run;
        run.messages.script({Answer::Yes});
        EXPECT_FALSE(run.start(first.startup));
        EXPECT_EQ(run.endedWith(), 0);
        ASSERT_EQ(run.starts.all().size(), 1u);
        EXPECT_EQ(run.starts.all()[0].program, first.dati() / "Upgrade" / "Semprex");
    }
    // No waiting copy: no newer version.
    fs::remove(waiting);
    {
        ShellRun run;
        ASSERT_TRUE(run.start(first.startup));
        EXPECT_TRUE(run.messages.empty());
    }
}

// Without the template in Upgrade the start ends with one message that has an empty title.
TEST(Startup, ScratchTemplateMissingEndsTheProgram) {
    FirstRun first;
    first.install();
    fs::remove(first.dati() / "Upgrade" / "TempCorvane.mdb");
    ShellRun run;
    EXPECT_FALSE(run.start(first.startup));
    EXPECT_EQ(run.messages.texts(),
              QStringList{QStringLiteral("Errore #53 verificato Impossibile trovare il file")});
    EXPECT_TRUE(run.messages.last().title.isEmpty());
}

TEST(Startup, ScratchDatabaseInUseByAnotherCopyEndsTheProgram) {
    FirstRun first;
    first.install();
    // Holding TempCorvane.lck stands for another copy of the program running in the same work
    // area.
    platform::LockedFile other;
    ASSERT_EQ(other.tryAcquire(first.lavoro() / "TempCorvane.lck"),
              platform::LockedFile::Status::Ok);
    ShellRun run;
    EXPECT_FALSE(run.start(first.startup));
    EXPECT_EQ(run.messages.texts(),
              QStringList{QStringLiteral("Errore #70 verificato Autorizzazione negata")});
}

// Where the work area gives no locks (a network file system without its lock
// service, or one that has none), nothing can keep a second copy of the
// program off the workstation: the start-up says so and goes on.
TEST(Startup, AWorkAreaWithoutLocksIsToldAndTheProgramStarts) {
    for (const int error : {EINVAL, ENOLCK}) {
        SCOPED_TRACE(error);
        FirstRun first;
        first.install();
        // Makes lock attempts in the work area fail with the given errno, as a file system without
        // locks does.
        data::OpenFileLocksRefused refused(error, first.lavoro());
        ShellRun run;
        ASSERT_TRUE(run.start(first.startup));
        EXPECT_EQ(run.messages.texts(), QStringList{shell::kControlloCopieSaltato});
        run.exit();
    }
}

// The file has four fields: window state, printer, font and font size. The first run writes it
// from the defaults, with the printer taken from the run's defaultPrinter.
TEST(Startup, GeneralPrintSettingsAreCreatedReadAndWrittenAtExit) {
    FirstRun first;
    first.install();
    const fs::path file = printSettingsFile(first.startup);
    // The first run made it from the defaults.
    EXPECT_EQ(readFile(file), QByteArrayLiteral("0,Stampante di prova,Courier New,7\r\n"));

    // A short file keeps what it gives and is written again at once.
    writeFile(file, QByteArrayLiteral("2,PrinterX\r\n"));
    {
        ShellRun run;
        ASSERT_TRUE(run.start(first.startup));
        EXPECT_EQ(framework::corvaneM().StampanteDef, QStringLiteral("PrinterX"));
        EXPECT_EQ(readFile(file), QByteArrayLiteral("0,PrinterX,Courier New,7\r\n"));
        EXPECT_FALSE(run.window().isMaximized());
        run.exit();
    }

    // A whole file is applied, and the exit writes back what the run changed.
    writeFile(file, QByteArrayLiteral("0,PrinterX,Arial,9\r\n"));
    {
        ShellRun run;
        ASSERT_TRUE(run.start(first.startup));
        const auto& m = framework::corvaneM();
        EXPECT_EQ(m.FontDef, QStringLiteral("Arial"));
        EXPECT_EQ(m.DimFontDef, QStringLiteral("9"));
        framework::corvaneM().StampanteDef = QStringLiteral("Ufficio, piano 1");
        run.exit();
    }
    // A printer name containing a comma is written in quotes.
    EXPECT_EQ(readFile(file), QByteArrayLiteral("0,\"Ufficio, piano 1\",Arial,9\r\n"));

    // The window state is applied; one beyond the whole numbers leaves the
    // window as it is, and the other fields are taken.
    const struct {
        const char* state;
        int code;
    } states[] = {{"2", 2}, {"99999999999", 0}, {"4294967298", 0}, {"-4294967294", 0}};
    for (const auto& c : states) {
        SCOPED_TRACE(c.state);
        writeFile(file, QByteArray(c.state) + ",PrinterX,Arial,9\r\n");
        ShellRun run;
        ASSERT_TRUE(run.start(first.startup));
        EXPECT_EQ(run.window().windowStateCode(), c.code);
        EXPECT_EQ(framework::corvaneM().FontDef, QStringLiteral("Arial"));
    }
    // Puts back the file as the exit above wrote it, so the next run starts from a known content.
    writeFile(file, QByteArrayLiteral("0,\"Ufficio, piano 1\",Arial,9\r\n"));

    // Unticked, the exit writes nothing.
    {
        ShellRun run;
        ASSERT_TRUE(run.start(first.startup));
        EXPECT_EQ(framework::corvaneM().StampanteDef, QStringLiteral("Ufficio, piano 1"));
        // mnuImps is the tick the comment above refers to; FontDef changes after it, so an exit
        // that still wrote would put "Times" in the file.
        run.window().menuItem(QStringLiteral("mnuImps"))->trigger();
        framework::corvaneM().FontDef = QStringLiteral("Times");
        run.exit();
    }
}

}  // namespace

namespace {

// Building Hello replaces the 2001-01-01 date with today and sets the network user name from the
// login name. exec() returns Accepted with no one acting, closed by the dialog's own timer. The
// state is reset before and after.
TEST(Hello, LoadingSetsTheDateAndUserAndTheTimerClosesIt) {
    framework::resetCorvaneM();
    framework::corvaneM().DataElab = QDate(2001, 1, 1);
    shell::Hello hello(0);
    EXPECT_EQ(framework::corvaneM().DataElab, QDate::currentDate());
    EXPECT_EQ(framework::corvaneM().UtenteRete, platform::loginName());
    EXPECT_EQ(hello.exec(), QDialog::Accepted);
    framework::resetCorvaneM();
}

}  // namespace
