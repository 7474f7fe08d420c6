/*
 * Checks the shell's settings files: the workspace and defaults records, the print settings file
 * and the Tasti.set shortcut file. The workspace record can be built from an installation, from
 * the options window or from a company row. The workspace and defaults writers put every value in
 * double quotes, joined by commas and ended by CRLF. Readers return a ReadStatus that tells a
 * missing folder, a missing file and a record cut short apart. Reads into an existing struct keep
 * the values a short file does not reach. The last test runs in a forked child under a zero
 * file-size limit to see how a full disk is reported.
 */
#include "shell/settingsfiles.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "common/temparea.h"
#include "platform/runtimeerrors.h"

namespace {

namespace fs = std::filesystem;
using namespace shell;
using platform::ReadStatus;
using testing_support::readFile;
using testing_support::TempArea;
using testing_support::writeFile;

// An installation choice whose values the expected records below are checked against, field by
// field.
InstallChoice sampleChoice() {
    InstallChoice c;
    c.programTitle = QStringLiteral("Presenze");
    c.dataFolder = QStringLiteral("/srv/dati");
    c.workFolder = QStringLiteral("/home/lavoro");
    c.amountFormat = QStringLiteral("#,##0");
    c.decimalsFormat = QStringLiteral("#.##0,00");
    c.english = true;
    c.autoTab = true;
    c.promptInclude = true;
    c.promptChar = QStringLiteral("_");
    c.mask = QStringLiteral(">AAA-999");
    c.maxLen = QStringLiteral("20");
    c.programFolder = QStringLiteral("/opt/dorvi");
    return c;
}

TEST(WorkspaceSettings, InstallationWritesTheExactQuotedLine) {
    TempArea area;
    ASSERT_TRUE(writeWorkspace(area.startup(), workspaceFromInstallation(sampleChoice())));
    // The workspace record has 18 quoted fields. Fields the installation does not set are written
    // as "" or "0", and the comma inside "#,##0" stays within its quotes.
    EXPECT_EQ(readFile(workspaceFile(area.startup())),
              QByteArrayLiteral("\"Presenze\",\"1\",\"/srv/dati\",\"\",\"0\",\"\",\"/home/lavoro\","
                                "\"#,##0\",\"0\",\"1\",\"0\",\"1\",\"_\",\">AAA-999\",\"\",\"20\","
                                "\"/opt/dorvi\",\"0\"\r\n"));
    // The defaults file's name is joined to a folder by the caller, while the workspace file's
    // path comes from workspaceFile. This record has 14 fields and includes the decimals format.
    ASSERT_TRUE(writeDefaults(area.startup() / kDefaultsFileName,
                              defaultsFromInstallation(sampleChoice())));
    EXPECT_EQ(readFile(area.startup() / kDefaultsFileName),
              QByteArrayLiteral("\"Presenze\",\"/srv/dati\",\"/home/lavoro\",\"1\",\"#,##0\","
                                "\"#.##0,00\",\"1\",\"0\",\"1\",\"_\",\">AAA-999\",\"\",\"20\","
                                "\"/opt/dorvi\"\r\n"));
}

// Each writer's record reads back field for field, amount formats with
// commas included.
TEST(WorkspaceSettings, EveryWriterReadsBackIntact) {
    TempArea area;
    const WorkspaceSettings installed = workspaceFromInstallation(sampleChoice());
    InstallDefaults defaults = defaultsFromInstallation(sampleChoice());

    // Commas and an ampersand in values check that quoting alone keeps each field whole on
    // reading.
    WorkspaceSettings inForce = installed;
    inForce.dirDitta = QStringLiteral("/srv/dati/Rossi, Bianchi");
    inForce.nomeDitta = QStringLiteral("Rossi, Bianchi & C.");
    inForce.controlloAccessi = QStringLiteral("1");
    OptionsChoice options{QStringLiteral("Nuovo programTitle"), QStringLiteral("/srv/altri"),
                          QStringLiteral("/tmp/lav"), QStringLiteral("/opt/p"), false};
    // The second argument sets the currency: 0 gives "E" and -1 leaves valuta empty. Access
    // control and company name pass through from the settings in force.
    const WorkspaceSettings fromOptions = workspaceFromOptions(inForce, 0, options);
    EXPECT_EQ(fromOptions.valuta, QStringLiteral("E"));
    EXPECT_EQ(fromOptions.lingua, QStringLiteral("0"));
    EXPECT_EQ(fromOptions.controlloAccessi, QStringLiteral("1"));
    EXPECT_EQ(fromOptions.nomeDitta, inForce.nomeDitta);
    EXPECT_EQ(workspaceFromOptions(inForce, -1, options).valuta, QString());

    // A company row with both flags true switches amountFormat to the defaults' decimals format
    // and sets flagDecimali, valuta and codPromptInclude to their "1"/"E" values. A row with both
    // false keeps the installed "#,##0" and an empty valuta.
    const CompanyRow row{QStringLiteral("Verdi S.p.A."), QStringLiteral("/srv/dati/Verdi"), true,
                         true};
    const WorkspaceSettings fromCompany = workspaceFromCompany(installed, row, defaults);
    EXPECT_EQ(fromCompany.amountFormat, QStringLiteral("#.##0,00"));
    EXPECT_EQ(fromCompany.flagDecimali, QStringLiteral("1"));
    EXPECT_EQ(fromCompany.valuta, QStringLiteral("E"));
    EXPECT_EQ(fromCompany.codPromptInclude, QStringLiteral("1"));
    EXPECT_EQ(fromCompany.programTitle, installed.programTitle);
    const CompanyRow lire{QStringLiteral("Neri"), QStringLiteral("/srv/dati/Neri"), false, false};
    EXPECT_EQ(workspaceFromCompany(installed, lire, defaults).amountFormat,
              QStringLiteral("#,##0"));
    EXPECT_EQ(workspaceFromCompany(installed, lire, defaults).valuta, QString());

    // Each record is written over the same file and read back before the next one, so each
    // comparison reads only the record just written.
    for (const WorkspaceSettings& s : {installed, fromOptions, fromCompany}) {
        ASSERT_TRUE(writeWorkspace(area.startup(), s));
        const WorkspaceRead back = readWorkspace(area.startup());
        ASSERT_EQ(back.status, ReadStatus::Ok);
        EXPECT_EQ(back.settings, s);
    }
    ASSERT_TRUE(writeDefaults(area.dataArea() / kDefaultsFileName, defaults));
    const DefaultsRead back = readDefaults(area.dataArea() / kDefaultsFileName);
    ASSERT_EQ(back.status, ReadStatus::Ok);
    EXPECT_EQ(back.defaults, defaults);
}

TEST(WorkspaceSettings, ValueWithDoubleQuoteIsRefusedAndNothingWritten) {
    TempArea area;
    const QByteArray before = QByteArrayLiteral("\"old\"\r\n");
    writeFile(workspaceFile(area.startup()), before);
    InstallChoice c = sampleChoice();
    // A title that closes its own quote and adds fields. Written inside quotes, it would end the
    // field and shift every later one, so the writers refuse the record.
    c.programTitle = QStringLiteral("X\",\"1\",\"/altro");
    EXPECT_FALSE(writeWorkspace(area.startup(), workspaceFromInstallation(c)));
    // The old file is left byte for byte, and a defaults file that did not exist is not created.
    EXPECT_EQ(readFile(workspaceFile(area.startup())), before);
    EXPECT_FALSE(writeDefaults(area.startup() / kDefaultsFileName, defaultsFromInstallation(c)));
    EXPECT_FALSE(fs::exists(area.startup() / kDefaultsFileName));
}

TEST(WorkspaceSettings, MissingOrShortFilesSayWhy) {
    TempArea area;
    EXPECT_EQ(readWorkspace(area.startup()).status, ReadStatus::FileMissing);
    // A folder that does not exist gives PathMissing; an existing folder without the file gives
    // FileMissing.
    EXPECT_EQ(readWorkspace(area.root() / "nessuna").status, ReadStatus::PathMissing);
    writeFile(workspaceFile(area.startup()), QByteArrayLiteral("\"a\",\"0\",\"/d\"\r\n"));
    // Three fields where 18 are expected: reading runs past the end of the record, giving PastEnd.
    EXPECT_EQ(readWorkspace(area.startup()).status, ReadStatus::PastEnd);
    writeFile(area.startup() / kDefaultsFileName, QByteArrayLiteral("\"a\",\"b\"\r\n"));
    EXPECT_EQ(readDefaults(area.startup() / kDefaultsFileName).status, ReadStatus::PastEnd);
}

TEST(PrintSettings, ReadsOverDefaultsAndKeepsWhatAShortFileGives) {
    TempArea area;
    PrintSettings s;
    s.printer = QStringLiteral("Predefinita");
    // With no file, the struct keeps the value it came in with.
    EXPECT_EQ(readPrintSettings(area.startup(), s), ReadStatus::FileMissing);
    EXPECT_EQ(s.printer, QStringLiteral("Predefinita"));

    // The print file is unquoted: window state, printer, font and size, in that order.
    writeFile(printSettingsFile(area.startup()), QByteArrayLiteral("1,PrinterX,Arial,9\r\n"));
    EXPECT_EQ(readPrintSettings(area.startup(), s), ReadStatus::Ok);
    EXPECT_EQ(s.windowState, QStringLiteral("1"));
    EXPECT_EQ(s.printer, QStringLiteral("PrinterX"));
    EXPECT_EQ(s.font, QStringLiteral("Arial"));
    EXPECT_EQ(s.size, QStringLiteral("9"));

    PrintSettings partial;
    writeFile(printSettingsFile(area.startup()), QByteArrayLiteral("1,PrinterX\r\n"));
    // Only two fields gives PastEnd, yet the printer is taken while font and size keep a new
    // PrintSettings' starting values, Courier New and 7.
    EXPECT_EQ(readPrintSettings(area.startup(), partial), ReadStatus::PastEnd);
    EXPECT_EQ(partial.printer, QStringLiteral("PrinterX"));
    EXPECT_EQ(partial.font, QStringLiteral("Courier New"));
    EXPECT_EQ(partial.size, QStringLiteral("7"));
}

// A printer whose name holds a comma comes back whole (it is quoted).
TEST(PrintSettings, PrinterNameWithCommaRoundTrips) {
    TempArea area;
    // A comma in the printer name makes the writer quote it; a name without one is written bare,
    // as the exact bytes checked below show.
    PrintSettings s{QStringLiteral("2"), QStringLiteral("HP LaserJet, piano 2"),
                    QStringLiteral("Courier New"), QStringLiteral("7")};
    ASSERT_TRUE(writePrintSettings(area.startup(), s));
    PrintSettings back;
    EXPECT_EQ(readPrintSettings(area.startup(), back), ReadStatus::Ok);
    EXPECT_EQ(back.printer, s.printer);
    EXPECT_EQ(back.size, QStringLiteral("7"));
    s.printer = QStringLiteral("Stampante");
    ASSERT_TRUE(writePrintSettings(area.startup(), s));
    EXPECT_EQ(readFile(printSettingsFile(area.startup())),
              QByteArrayLiteral("2,Stampante,Courier New,7\r\n"));
}

TEST(Shortcuts, MissingFileIsCreatedAndFieldsMayHoldCommas) {
    TempArea area;
    // With no Tasti.set, the reader writes one holding five empty fields and reports Ok with every
    // command empty.
    ShortcutRead r = readShortcuts(area.workArea());
    EXPECT_EQ(r.status, ReadStatus::Ok);
    EXPECT_EQ(readFile(area.workArea() / "Tasti.set"), QByteArrayLiteral(",,,,\r\n"));
    for (const QString& c : r.commands) EXPECT_TRUE(c.isEmpty());

    // Line breaks separate fields as commas do, so the five fields span two lines: field 1 is
    // quoted with a comma inside, and field 3 follows a leading empty field on the second line.
    // The trailing "resto" is not read.
    writeFile(area.workArea() / "Tasti.set",
              QByteArrayLiteral(",\"/usr/bin/printf a,b\"\r\n,/usr/bin/true,\r\nresto"));
    r = readShortcuts(area.workArea());
    ASSERT_EQ(r.status, ReadStatus::Ok);
    EXPECT_EQ(r.commands[1], QStringLiteral("/usr/bin/printf a,b"));
    EXPECT_EQ(r.commands[3], QStringLiteral("/usr/bin/true"));
    EXPECT_TRUE(r.commands[4].isEmpty());

    writeFile(area.workArea() / "Tasti.set", QByteArrayLiteral(",,,\r\n"));
    // Four fields where five are needed gives PastEnd.
    EXPECT_EQ(readShortcuts(area.workArea()).status, ReadStatus::PastEnd);
    EXPECT_EQ(readShortcuts(area.root() / "manca").status, ReadStatus::PathMissing);
    // A missing folder is not created; it is reported as PathMissing with error number 76.
    EXPECT_EQ(readShortcuts(area.root() / "manca").errorNumber, 76);
}

// A file that cannot be made for want of space says so, not "path not found".
TEST(Shortcuts, AFullDiskIsReportedAsSuch) {
    TempArea area;
    // Forking keeps the file-size limit to the child, so the test process can go on writing files.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of killing the
        // child.
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit {
            0, 0
        };
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // Creating Tasti.set now fails on write. The child's exit code carries the error number
        // when the status is Failed, and 1 for any other outcome.
        const ShortcutRead r = readShortcuts(area.workArea());
        ::_exit(r.status == ReadStatus::Failed ? r.errorNumber : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // The error number the child reports is 61, which runtimeDescription turns into "Disco pieno".
    EXPECT_EQ(WEXITSTATUS(status), 61);
    EXPECT_EQ(platform::runtimeDescription(61), "Disco pieno");
}

}  // namespace
