/*
 * Tests how program names map to file names and paths, how programs are started, and how the login
 * name is found. Names ending in .exe, in any letter case, lose the suffix, and some names map to
 * another program's file. programPath accepts only a bare name and joins it to the folder.
 * startProgram runs only an executable file given by an absolute path and passes arguments without
 * a shell. While a StartRecorder is installed, startProgram checks and records each call instead
 * of running the program; nested recorders see only their own calls.
 */
#include "platform/process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>
#include <set>

#include "common/temparea.h"
#include "platform/user.h"
#include "printers.h"

using platform::StartRecorder;
using testing_support::folderEntries;
using testing_support::TempArea;
using testing_support::writeFile;
namespace fs = std::filesystem;

namespace {

TEST(ProgramNameTest, ExeNamesMapToFilesWithoutTheExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"Dorvi.exe", "Dorvi"},         {"Corvane.exe", "Dorvi"},
        {"CORVANE.EXE", "Dorvi"},       {"dorvi.Exe", "Dorvi"},
        {"Sempra.exe", "Semprex"},      {"Semprex.exe", "Semprex"},
        {"Velmaro.exe", "Velmaro"},     {"Stanzio.exe", "Stanzio"},
        {"Stanzio.EXE", "Stanzio"},     {"Dorvi", "Dorvi"},
        {"Leggimi.txt", "Leggimi.txt"}, {"Corvane.exe.bak", "Corvane.exe.bak"},
    };
    // Names with a different suffix, or text after .exe, stay as given.
    for (const auto& [exe, file] : cases) EXPECT_EQ(platform::programFileName(exe), file) << exe;

    const fs::path folder = "/opt/dorvi";
    EXPECT_EQ(platform::programPath(folder, "Corvane.exe"), folder / "Dorvi");
    EXPECT_EQ(platform::programPath(folder / "Upgrade", "Dorvi.exe"), folder / "Upgrade" / "Dorvi");
    // Names with either kind of separator, "..", a bare ".exe" or an empty name give an empty
    // path.
    for (const char* bad : {"../Dorvi.exe", "bin/Semprex.exe", "..\\Sempra.exe", "..", ".exe", ""})
        EXPECT_EQ(platform::programPath(folder, bad), fs::path()) << bad;
}

TEST(StartProgramTest, RefusesWhatCannotBeRunDirectly) {
    TempArea area;
    const fs::path plain = area.root() / "Semprex";
    writeFile(plain, "#!/bin/sh\n");  // present but not executable
    // A missing file, a non-executable file, a folder, a bare name (not searched for), a relative
    // path and an empty path. Had touch run in area.root() with "x", a file x would appear.
    const fs::path cases[] = {area.root() / "Stanzio",   plain,     area.root(), "touch",
                              fs::path("usr/bin/touch"), fs::path()};
    for (const fs::path& program : cases) {
        EXPECT_FALSE(platform::isRunnableProgram(program)) << program;
        EXPECT_FALSE(platform::startProgram(program, {"x"}, area.root())) << program;
    }
    EXPECT_EQ(folderEntries(area.root()).count("x"), 0u);
}

TEST(StartProgramTest, ArgumentsReachTheProgramUntouchedByAnyShell) {
    const fs::path touch = "/usr/bin/touch";
    if (!platform::isRunnableProgram(touch)) GTEST_SKIP() << "no /usr/bin/touch";
    TempArea area;
    const fs::path folder = area.workArea();
    // Through a shell, this name would split and run commands; passed as a single argument, it
    // must become exactly one file with this name.
    const std::string name = "nota; rm -rf x && echo $(id) `id` | cat > y *.txt";
    qint64 pid = 0;
    ASSERT_TRUE(platform::startProgram(touch, {QString::fromStdString(name)}, folder, &pid));
    EXPECT_GT(pid, 0);

    // A short, bounded wait for the other process.
    QDeadlineTimer deadline(10000);
    while (!fs::exists(folder / name) && !deadline.hasExpired()) QThread::msleep(5);
    EXPECT_EQ(folderEntries(folder), std::set<std::string>{name});
}

TEST(StartProgramTest, TheRecorderChecksAndRecordsInsteadOfStarting) {
    TempArea area;
    const fs::path program = area.root() / "Semprex";
    // If run, the script would create "started" in the working folder; the check at the end proves
    // it never ran.
    writeFile(program, "#!/bin/sh\ntouch started\n");
    ASSERT_EQ(::chmod(program.c_str(), 0755), 0);
    {
        StartRecorder outer;
        {
            StartRecorder recorder;
            EXPECT_TRUE(platform::startProgram(program, {"/aggiorna", "a b"}, area.dataArea()));
            // A program that cannot be started is still recorded, with started false.
            EXPECT_FALSE(platform::startProgram(area.root() / "Stanzio", {}, {}));
            ASSERT_EQ(recorder.all().size(), 2u);
            EXPECT_EQ(recorder.all()[0].program, program);
            EXPECT_EQ(recorder.all()[0].args, QStringList({"/aggiorna", "a b"}));
            EXPECT_EQ(recorder.all()[0].workingDir, area.dataArea());
            EXPECT_TRUE(recorder.all()[0].started);
            EXPECT_FALSE(recorder.all()[1].started);
        }
        EXPECT_TRUE(platform::startProgram(program, {}, area.dataArea()));
        // Only the call made after inner was destroyed reaches outer.
        EXPECT_EQ(outer.all().size(), 1u);
    }
    EXPECT_FALSE(fs::exists(area.dataArea() / "started"));
}

TEST(UserTest, LoginNameIsTheProcessUser) {
    QProcess id;
    id.start("/usr/bin/id", {"-un"});
    // Skipped where id is missing or fails, since there is nothing to compare with.
    if (!id.waitForFinished(5000) || id.exitCode() != 0) GTEST_SKIP() << "no id -un";
    EXPECT_EQ(platform::loginName(), QString::fromLocal8Bit(id.readAllStandardOutput()).trimmed());
}

TEST(UserTest, FallsBackToTheEnvironment) {
    struct Case {
        const char* system;
        const char* user;
        const char* logname;
        const char* expected;
    };
    // The system name wins when present. Otherwise USER is used, then LOGNAME when USER is empty
    // or only spaces; if all are empty, the result is empty.
    const Case cases[] = {
        {"mrossi", "altro", "terzo", "mrossi"},
        {"", "altro", "terzo", "altro"},
        {"", " ", "terzo", "terzo"},
        {"", "", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::chooseLoginName(c.system, c.user, c.logname), c.expected) << c.expected;
}

}  // namespace
