/*
 * Tests the settings-file layer. FieldReader splits comma-separated text into fields or whole
 * lines under quoting rules and keeps its first failure as a numbered ReadStatus. quotedRecord and
 * plainLine build bytes that this reader reads back, and writeFileAtomically replaces a file
 * through a temporary. The round-trip test ties writers and reader together. The atomic-write
 * tests check permissions, leftovers and failures on a real folder, using POSIX calls to set modes
 * and to make a write fail in a forked child.
 */
#include "platform/settingsfile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <set>

#include "common/temparea.h"
#include "platform/temporaryfiles.h"
#include "printers.h"

using platform::FieldReader;
using platform::ReadStatus;
using testing_support::folderEntries;
using testing_support::readFile;
using testing_support::TempArea;
using testing_support::writeFile;
namespace fs = std::filesystem;

namespace {

// A reader opened on a path reports at once why it cannot read, and it is at its end from the
// start. A missing file gives FileMissing, a missing folder or a plain file used as a folder gives
// PathMissing, and a folder in place of the file gives Failed.
TEST(FieldReaderTest, FileMissingFolderMissingAndPastEnd) {
    TempArea area;
    writeFile(area.settings() / "Corto.set", "0,4500,6000,,,\r\n");
    writeFile(area.root() / "UnFile", "x");

    struct Case {
        fs::path file;
        ReadStatus status;
    };
    const Case cases[] = {
        {area.settings() / "Dipendenti.set", ReadStatus::FileMissing},
        {area.startup() / "NoSet" / "Dipendenti.set", ReadStatus::PathMissing},
        {area.root() / "UnFile" / "Dipendenti.set", ReadStatus::PathMissing},
        {area.settings(), ReadStatus::Failed},  // a folder, not a file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        FieldReader reader(c.file);
        EXPECT_EQ(reader.status(), c.status);
        EXPECT_TRUE(reader.atEnd());
        EXPECT_EQ(reader.next(), std::nullopt);
        EXPECT_EQ(reader.status(), c.status);  // the first failure stays
    }
    // The numeric values of these statuses are checked and must not change.
    EXPECT_EQ(static_cast<int>(ReadStatus::FileMissing), 53);
    EXPECT_EQ(static_cast<int>(ReadStatus::PathMissing), 76);
    EXPECT_EQ(static_cast<int>(ReadStatus::PastEnd), 62);

    // The six-field file of the printer set-up is short for a reader of seven.
    FieldReader shortFile(area.settings() / "Corto.set");
    EXPECT_EQ(shortFile.status(), ReadStatus::Ok);
    // next(7) on six fields returns nothing rather than a partial list.
    EXPECT_EQ(shortFile.next(7), std::nullopt);
    EXPECT_EQ(shortFile.status(), ReadStatus::PastEnd);
    EXPECT_EQ(static_cast<int>(shortFile.status()), 62);
}

struct ReadCase {
    const char* name;
    QByteArray text;
    int count;                            // fields asked for
    std::optional<QStringList> expected;  // std::nullopt: short (62)
    bool endAfter;                        // nothing left to read afterwards
};

// Blanks around unquoted fields are dropped. Commas and line ends (CRLF, LF or a lone CR) separate
// fields, empty lines give none, and a trailing comma gives one empty field. Quotes keep commas,
// blanks and line ends, a doubled quote stands for one, and text after a closing quote is skipped.
// Both UTF-8 and Latin-1 bytes decode.
TEST(FieldReaderTest, ReadingRules) {
    const ReadCase cases[] = {
        // The examples of the per-procedure settings file.
        {"seven fields, six commas", "0,4500,6000,,,,\r\n", 7,
         QStringList{"0", "4500", "6000", "", "", "", ""}, true},
        {"six fields are short for seven", "0,4500,6000,,,\r\n", 7, std::nullopt, true},
        {"six fields read as six", "0,4500,6000,,,\r\n", 6,
         QStringList{"0", "4500", "6000", "", "", ""}, true},
        {"quoted comma reads back whole", "2,5000,8000,\"HP, Laser\",Arial,9,Elenco", 7,
         QStringList{"2", "5000", "8000", "HP, Laser", "Arial", "9", "Elenco"}, true},
        {"unquoted comma splits the value", "2,5000,8000,HP, Laser,Arial,9,Elenco", 7,
         QStringList{"2", "5000", "8000", "HP", "Laser", "Arial", "9"}, false},
        {"eighth field ignored", "0,1,2,3,4,5,6,7", 7,
         QStringList{"0", "1", "2", "3", "4", "5", "6"}, false},
        // The rule itself.
        {"blanks around unquoted fields", "  1440 ,\t-1\t\r\n", 2, QStringList{"1440", "-1"}, true},
        {"line ends separate fields", " 1440 \r\n-1\r\n 975 \n0\n", 4,
         QStringList{"1440", "-1", "975", "0"}, true},
        {"lone CR ends a line", "a\rb", 2, QStringList{"a", "b"}, true},
        {"final comma promises an empty field", "a,", 2, QStringList{"a", ""}, true},
        {"comma before line end gives an empty field", "a,\r\nb", 3, QStringList{"a", "", "b"},
         true},
        {"empty lines hold no field", "\r\na\r\n\r\n  \r\nb\r\n\r\n", 2, QStringList{"a", "b"},
         true},
        {"empty file is short", "", 1, std::nullopt, true},
        {"quoted record", "\"Dorvi\",\"0\",\"\",\"#.##0,00\"\r\n", 4,
         QStringList{"Dorvi", "0", "", "#.##0,00"}, true},
        {"blanks inside quotes kept", "\"  a  \", b", 2, QStringList{"  a  ", "b"}, true},
        {"text after the closing quote is passed over", "\"a\" xyz,b", 2, QStringList{"a", "b"},
         true},
        {"doubled quote inside quotes", "\"say \"\"si\"\"\",x", 2, QStringList{"say \"si\"", "x"},
         true},
        {"quote inside an unquoted field", "ab\"c,d", 2, QStringList{"ab\"c", "d"}, true},
        {"line end inside quotes", "\"a\r\nb\",c", 2, QStringList{"a\r\nb", "c"}, true},
        {"unclosed quote runs to the end", "\"a,b", 1, QStringList{"a,b"}, true},
        {"UTF-8 text", "Societ\xc3\xa0,\xe2\x82\xac", 2, QStringList{"Società", "€"}, true},
        {"Latin-1 text", "Societ\xe0,Perch\xe9", 2, QStringList{"Società", "Perché"}, true},
        {"byte order mark dropped",
         "\xef\xbb\xbf"
         "a,b",
         2, QStringList{"a", "b"}, true},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        FieldReader reader = FieldReader::fromText(c.text);
        std::optional<QStringList> fields = reader.next(c.count);
        EXPECT_EQ(fields, c.expected);
        EXPECT_EQ(reader.status(), c.expected ? ReadStatus::Ok : ReadStatus::PastEnd);
        EXPECT_EQ(reader.atEnd(), c.endAfter);
        // A reader left at its end must answer a further next() with nothing and PastEnd.
        if (c.endAfter && c.expected) {
            EXPECT_EQ(reader.next(), std::nullopt);
            EXPECT_EQ(reader.status(), ReadStatus::PastEnd);
        }
    }
}

TEST(FieldReaderTest, LinesAndFieldsMixed) {
    FieldReader reader = FieldReader::fromText("3,Titolo, con virgola\r\n riga due \nultima");
    // next() with no count reads one field. nextLine then returns the rest of that line as it
    // stands, commas and blanks included, unlike fields.
    EXPECT_EQ(reader.next(), "3");
    EXPECT_EQ(reader.nextLine(), "Titolo, con virgola");
    EXPECT_EQ(reader.nextLine(), " riga due ");
    EXPECT_EQ(reader.nextLine(), "ultima");
    EXPECT_TRUE(reader.atEnd());
    EXPECT_EQ(reader.nextLine(), std::nullopt);
    EXPECT_EQ(reader.status(), ReadStatus::PastEnd);

    FieldReader empty = FieldReader::fromText("a,\r\n\r\n");
    EXPECT_EQ(empty.next(), "a");
    // The rest of a line after a final comma is returned as an empty line, not skipped.
    EXPECT_EQ(empty.nextLine(), "");  // the rest of the first line
    EXPECT_EQ(empty.nextLine(), "");  // the empty second line
    EXPECT_EQ(empty.nextLine(), std::nullopt);
}

// quotedRecord quotes every field. plainLine quotes only a field with a comma, an outer blank, a
// quote or a line end, or a lone empty field, since an empty line reads as no field. Both end with
// CRLF.
TEST(SettingsWriterTest, ExactBytes) {
    EXPECT_EQ(platform::quotedRecord({"Dorvi", "", "0", "#.##0,00"}),
              "\"Dorvi\",\"\",\"0\",\"#.##0,00\"\r\n");
    EXPECT_EQ(platform::quotedRecord({"a\"b"}), "\"a\"\"b\"\r\n");
    // A fresh per-procedure file: seven fields, six commas, no quotes.
    EXPECT_EQ(platform::plainLine({"0", "4020", "6975", "", "", "", ""}), "0,4020,6975,,,,\r\n");
    EXPECT_EQ(platform::plainLine({"2", "HP, Laser", "Courier New", "7"}),
              "2,\"HP, Laser\",Courier New,7\r\n");
    EXPECT_EQ(platform::plainLine({" a", "b ", "c\"d", "e\nf"}),
              "\" a\",\"b \",\"c\"\"d\",\"e\nf\"\r\n");
    EXPECT_EQ(platform::plainLine({""}), "\"\"\r\n");
    EXPECT_EQ(platform::plainLine({"Società"}), "Societ\xc3\xa0\r\n");
}

// Each record goes through both writers and writeFileAtomically, then is read back with next(n)
// for its own field count.
TEST(SettingsWriterTest, WritersRoundTripThroughTheReader) {
    TempArea area;
    const fs::path file = area.settings() / "Workspace.set";
    const QStringList records[] = {
        {"0", "4020", "6975", "", "", "", ""},
        {"2", "HP, Laser", "Courier New", "7,5"},
        {""},
        {"", ""},
        {"Dorvi Presenze", "0", "/srv/dati", "", "E", "D'Amico & C., S.r.l.", "/tmp/lavoro",
         "#.##0,00;-#.##0,00", "1", "1", "0", "1", "_", "", "", "15", "/opt/dorvi", "0"},
        {" iniziale", "finale ", "\"citata\"", "due\r\nrighe", "Perché €"},
        // A first field that begins with U+FEFF is not a byte-order mark.
        {"\uFEFFDorvi", "\uFEFF"},
    };
    for (const QStringList& fields : records) {
        SCOPED_TRACE(fields.join(u'|').toStdString());
        for (bool quoted : {true, false}) {
            SCOPED_TRACE(quoted ? "quoted record" : "plain line");
            ASSERT_TRUE(platform::writeFileAtomically(
                file, quoted ? platform::quotedRecord(fields) : platform::plainLine(fields)));
            FieldReader reader(file);
            EXPECT_EQ(reader.next(static_cast<int>(fields.size())), fields);
            EXPECT_TRUE(reader.atEnd());
        }
    }
}

// The old content is longer than the new, so any leftover tail would show. Afterwards the folder
// must hold only the target, still with mode 0640.
TEST(AtomicWriteTest, ReplacesTheFileWholeAndKeepsItsPermissions) {
    TempArea area;
    const fs::path file = area.settings() / "Corvane.set";
    writeFile(file, "vecchio contenuto, molto piu' lungo del nuovo\r\n");
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);

    ASSERT_TRUE(platform::writeFileAtomically(file, "2,PDF,Courier New,7\r\n"));
    EXPECT_EQ(readFile(file), "2,PDF,Courier New,7\r\n");
    EXPECT_EQ(folderEntries(area.settings()), std::set<std::string>{"Corvane.set"});
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    // A new file is made as well.
    ASSERT_TRUE(platform::writeFileAtomically(area.settings() / "Nuovo.set", ""));
    EXPECT_TRUE(fs::is_regular_file(area.settings() / "Nuovo.set"));
}

TEST(AtomicWriteTest, FailuresLeaveTheOldFileAndNoTemporary) {
    TempArea area;
    // The folder is missing: nothing is made anywhere.
    const auto before = folderEntries(area.startup());
    EXPECT_FALSE(platform::writeFileAtomically(area.startup() / "NoSet" / "x.set", "x"));
    EXPECT_EQ(folderEntries(area.startup()), before);

    // The rename fails (the target is a folder): the folder stays, the
    // temporary goes.
    fs::create_directory(area.settings() / "Cartella.set");
    EXPECT_FALSE(platform::writeFileAtomically(area.settings() / "Cartella.set", "x"));
    EXPECT_TRUE(fs::is_directory(area.settings() / "Cartella.set"));
    EXPECT_EQ(folderEntries(area.settings()), std::set<std::string>{"Cartella.set"});
}

// A write that was killed leaves its temporary file; the next write of the
// same file removes such leftovers, and only those.
TEST(AtomicWriteTest, TemporariesLeftByKilledWritesAreRemoved) {
    TempArea area;
    const fs::path set = area.settings();
    const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(1);
    const auto ancient = fs::file_time_type::clock::now() - std::chrono::hours(7);
    const std::string own = std::to_string(::getpid());
    const std::string gone = "2147483646";  // no such process
    const std::string here = "." + platform::workstationTag();
    const std::string there = ".altra-postazione";
    // On this workstation, a temporary goes if its process is gone, or if it is seven hours old
    // even under the live pid. Under another tag or no tag, one minute old stays and seven hours
    // old goes. Names for another file, with a non-numeric pid or without the leading dot, are
    // kept.
    const struct {
        std::string name;
        fs::file_time_type time;
        bool stays;
    } files[] = {
        {".Workspace.set.tmp" + gone + ".0" + here,  // its process has ended
         fs::file_time_type::clock::now(), false},
        {".Workspace.set.tmp" + own + ".3" + here, ancient, false},
        {".Workspace.set.tmp" + own + ".4" + here, old, true},         // a write still going on
        {".Workspace.set.tmp" + gone + ".1" + there, old, true},       // another workstation's
        {".Workspace.set.tmp" + gone + ".2" + there, ancient, false},  // abandoned there
        {".Workspace.set.tmp" + gone + ".5", old, true},  // an earlier name: whose is unknown
        {".Workspace.set.tmp" + gone + ".6", ancient, false},
        {".Corvane.set.tmp" + gone + ".0" + here, old, true},  // another file's
        {".Workspace.set.tmpx.0", ancient, true},              // not one of ours
        {"Workspace.set.tmp" + gone + ".0" + here, ancient, true},
    };
    std::set<std::string> expected{"Workspace.set"};
    for (const auto& f : files) {
        writeFile(set / f.name, "mezzo");
        // Each entry's age is set here, since age decides whether a leftover is removed.
        fs::last_write_time(set / f.name, f.time);
        if (f.stays) expected.insert(f.name);
    }
    ASSERT_TRUE(platform::writeFileAtomically(set / "Workspace.set", "nuovo\r\n"));
    EXPECT_EQ(folderEntries(set), expected);
}

TEST(AtomicWriteTest, AFailedWriteLeavesTheOldFileWhole) {
    TempArea area;
    const fs::path file = area.settings() / "Workspace.set";
    const QByteArray old = platform::quotedRecord({"vecchio", "record"});
    writeFile(file, old);

    // A child process whose files may not grow past 16 bytes: the write of
    // the new record fails part-way.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of killing the
        // child.
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit {
            16, 16
        };
        ::setrlimit(RLIMIT_FSIZE, &limit);
        int error = 0;
        // _exit skips the child's copy of the exit handlers. Code 0 means the write failed with
        // EFBIG, 1 that it claimed success, and 2 any other error.
        bool written = platform::writeFileAtomically(file, QByteArray(4096, 'n'), &error);
        ::_exit(written ? 1 : error == EFBIG ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 1) << "the failed write was reported as success";
    EXPECT_NE(WEXITSTATUS(status), 2) << "the failed write did not say why";
    // The old record must be intact, with no temporary left beside it.
    EXPECT_EQ(readFile(file), old);
    EXPECT_EQ(folderEntries(area.settings()), std::set<std::string>{"Workspace.set"});
}

}  // namespace
