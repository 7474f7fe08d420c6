/*
 * Tests runCalculation, which takes a lock file in the company directory, rebuilds worked hours
 * from the movements in a date range, writes a run log in the work area and hands back counts, log
 * lines and a status; reportCalculation then turns that result into messages or an end of the
 * program. The fixture seeds a company database, makes request.now tick a fixed clock one second
 * per call so the log's timestamps are known, and shortens the lock waits. Other processes hold or
 * probe the lock to play a second workstation. Each test checks the data, the exact log bytes,
 * that the lock is free afterwards, and what reportCalculation shows.
 */
#include "calculation/hourscalculation.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>

#include "calculation/runlog.h"
#include "common/otherprocess.h"
#include "companyfixture.h"
#include "framework/corvanem.h"
#include "platform/endprogram.h"
#include "platform/filelock.h"
#include "platform/messages.h"

using namespace calculation;
using calctest::Mov;
using testing_support::readFile;
using testing_support::writeFile;
namespace fs = std::filesystem;

namespace {

// Another workstation holding the calculation's lock.
struct OtherWorkstation : testing_support::OtherProcess {
    // Both lambdas capture the same LockedFile, so the release undoes the very lock the acquire
    // took; the default argument gives each workstation its own LockedFile.
    explicit OtherWorkstation(
        const fs::path& lockFile,
        std::shared_ptr<platform::LockedFile> lock = std::make_shared<platform::LockedFile>())
        : OtherProcess(
              [=] { return lock->tryAcquire(lockFile) == platform::LockedFile::Status::Ok; },
              [=] { lock->release(); }) {}
};

// Whether another process could take the lock now.
bool freeForOthers(const fs::path& lockFile) {
    // The probe runs in a forked child so the answer is what another process sees. The child exits
    // 0 only if it got the lock, and _exit skips the test framework's exit handlers in the child.
    const pid_t pid = ::fork();
    if (pid == 0) {
        platform::LockedFile lock;
        ::_exit(lock.tryAcquire(lockFile) == platform::LockedFile::Status::Ok ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child that died from a signal or exited nonzero counts as not free.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class HoursCalculationTest : public calctest::CompanyFixture {
protected:
    HoursCalculationTest() {
        request.companyDir = area().company();
        request.workArea = area().workArea();
        request.from = QDate(2024, 1, 1);
        request.to = QDate(2024, 1, 31);
        // Each call moves the clock one second and returns the new time, so the first stamp taken
        // is 14:05:09.
        request.now = [this] { return clock = clock.addSecs(1); };
        // A short pause keeps the waiting tests fast; tests that check the limit set their own
        // values.
        request.lockWait.pause = std::chrono::milliseconds(5);
        request.lockWait.maxWait = std::chrono::seconds(20);
    }

    fs::path lockFile() const { return area().company() / kLockFileName; }
    fs::path logFile() const { return area().workArea() / kLogFileName; }
    QByteArray log() const { return readFile(logFile()); }

    CalculationRequest request;
    QDateTime clock{QDate(2024, 1, 31), QTime(14, 5, 8)};
};

}  // namespace

TEST_F(HoursCalculationTest, ARunWritesHoursAndItsLog) {
    // Employee 12 has three movements on 31 January, an odd count, so the day stays open: it is
    // marked "N " and its group is written to the log.
    add({Mov{12, "2024-01-31", 7, 5}, Mov{12, "2024-01-31", 12, 30},
         Mov{12, "2024-01-31", 13, 30}});
    add({Mov{3, "2024-01-30", 8, 0}, Mov{3, "2024-01-30", 17, 0}});
    // This movement, carrying a department, is what makes journal.ordersAdded 1 and the row in
    // Ordini.
    add(Mov{0, "2024-01-02", 9, 0, 97, 24, 345, 0, "MEC"});
    // The row for 15 January has no movements behind it, so the run deletes it; that is
    // hoursDeleted 1.
    addHours(3, "2024-01-15", 345, "5", "0");
    platform::MessageRecorder messages;
    // The lines are on the disk before the end line: a killed run leaves them.
    QByteArray onDiskBeforeTheEnd;
    request.now = [&] {
        // The second call is the one that takes the end stamp, so this snapshot shows the file
        // just before the end line is written.
        if (clock.time() == QTime(14, 5, 9)) onDiskBeforeTheEnd = log();
        return clock = clock.addSecs(1);
    };

    const CalculationResult r = runCalculation(request);
    ASSERT_EQ(r.status, CalculationResult::Status::Completed);
    EXPECT_TRUE(r.logOpened);
    EXPECT_EQ(r.hours.hoursDeleted, 1);
    EXPECT_EQ(r.hours.movementsRead, 5);
    EXPECT_EQ(r.hours.hoursWritten, 2);
    EXPECT_EQ(r.hours.openGroups, 1);
    EXPECT_EQ(r.journal.ordersAdded, 1);
    EXPECT_EQ(hours(12, "2024-01-31")->first, "N ");
    // 8:00 to 17:00 is 540 minutes, so 9 hours and 0 hundredths.
    EXPECT_EQ(hours(3, "2024-01-30"), std::make_pair(QString("9"), QString("0")));
    EXPECT_EQ(count("SELECT count(*) FROM Ordini WHERE Numero = 345 AND Reparto = 'MEC'"), 1);

    // Lines end in CR LF. Start and end stamps are month-day-year; the group line gives employee,
    // order, day/month/year, then each movement's hour and minute.
    const QByteArray expected =
        "Inizio: 01-31-2024 14:05:09\r\n"
        "12 345 31/01/2024  7, 5  12, 30  13, 30\r\n"
        "Fine: 01-31-2024 14:05:10\r\n";
    EXPECT_EQ(log(), expected);
    EXPECT_EQ(onDiskBeforeTheEnd, expected.left(expected.indexOf("Fine")));
    EXPECT_EQ(r.startLine, "Inizio: 01-31-2024 14:05:09");
    EXPECT_EQ(r.groupLines, QStringList{"12 345 31/01/2024  7, 5  12, 30  13, 30"});
    EXPECT_EQ(r.endLine, "Fine: 01-31-2024 14:05:10");
    // The lock is given up and its file is left on disk, empty.
    EXPECT_TRUE(freeForOthers(lockFile()));
    EXPECT_EQ(fs::file_size(lockFile()), 0u);

    // A run without open groups appends exactly two lines; the log is never emptied.
    request.from = request.to = QDate(2024, 1, 30);
    // On 30 January only employee 3's closed pair is left, so no group line is written and the two
    // stamps are appended after the first run's lines.
    ASSERT_TRUE(runCalculation(request).completed());
    EXPECT_EQ(log(), expected + "Inizio: 01-31-2024 14:05:11\r\nFine: 01-31-2024 14:05:12\r\n");
    // A completed run with nothing unplaced returns true and shows no message.
    EXPECT_TRUE(reportCalculation(r));
    EXPECT_TRUE(messages.empty());
}

// The log's lines reach the file in batches, whole and in the order written,
// and every one of them by the time the log closes.
TEST_F(HoursCalculationTest, LogLinesReachTheFileInBatchesAndAllByItsClose) {
    // The start line is flushed at once, so it is on disk before any batching.
    RunLog runLog;
    ASSERT_EQ(runLog.open(area().workArea()), RunLog::Opened::Yes);
    runLog.writeLine("Inizio: 01-31-2024 14:05:09");
    runLog.flush();
    QByteArray expected = "Inizio: 01-31-2024 14:05:09\r\n";
    EXPECT_EQ(log(), expected);

    const QString line(98, QLatin1Char('7'));  // 100 bytes with its CR LF
    QByteArray batch;
    // The loop stops while one more 100-byte line would still stay under kBatchBytes, so
    // everything buffered so far is short of a batch.
    while (batch.size() + 100 < RunLog::kBatchBytes) {
        runLog.writeLine(line);
        batch += line.toLatin1() + "\r\n";
    }
    EXPECT_EQ(log(), expected);
    // This line brings the buffer to at least kBatchBytes, so it reaches the file together with
    // the whole batch before it.
    runLog.writeLine(line);
    expected += batch + line.toLatin1() + "\r\n";
    EXPECT_EQ(log(), expected);

    runLog.writeLine("Fine: 01-31-2024 14:05:10");
    // The end line alone is below a batch and stays buffered until close.
    EXPECT_EQ(log(), expected);
    runLog.close();
    EXPECT_EQ(log(), expected + "Fine: 01-31-2024 14:05:10\r\n");
}

// A movement stored without a reopening counter counts as counter 0; one
// without a day (or year, or order) is named in the log and counted to the user.
TEST_F(HoursCalculationTest, MovementsOfAnOlderDatabaseAreCountedOrNamed) {
    add(Mov{3, "2024-01-30", 8, 0});
    // Row 50 has no Progressivo, yet it pairs with the 8:00 movement for 4 hours. Rows 51 and 52
    // have no Data, so neither can be placed.
    db().exec(
        "INSERT INTO Movimenti (Progr, Dipendente, Data, Causale, Anno, Ordine, Ora, Minuti) "
        "VALUES (50, 3, '2024-01-30', 2, 24, 345, 12, 0), "
        "(51, 4, NULL, 0, 24, 345, 9, 0), (52, 4, NULL, 2, 24, 345, 10, 0)");
    platform::MessageRecorder messages;
    const CalculationResult r = runCalculation(request);
    ASSERT_TRUE(r.completed());
    EXPECT_EQ(hours(3, "2024-01-30"), std::make_pair(QString("4"), QString("0")));
    EXPECT_EQ(r.hours.unplaced, 2);
    const QStringList named = {"Movimento 51 del dipendente 4 non elaborato: senza data",
                               "Movimento 52 del dipendente 4 non elaborato: senza data"};
    EXPECT_EQ(r.unplacedLines, named);
    // The named lines come right before the end line.
    EXPECT_TRUE(log().contains((named.join("\r\n") + "\r\nFine: ").toLocal8Bit()));

    EXPECT_TRUE(reportCalculation(r));
    // reportCalculation shows a single warning giving the count of unplaced movements and the
    // log's name.
    ASSERT_EQ(messages.all().size(), 1u);
    EXPECT_EQ(messages.last().title, "Calcolo ore");
    EXPECT_EQ(messages.last().text,
              "2 movimenti senza anno, ordine o data non sono stati elaborati: vedere Elabore.txt");
    EXPECT_EQ(messages.last().icon, platform::Icon::Exclamation);
}

TEST_F(HoursCalculationTest, AFailurePartWayKeepsThePreviousRowsAndReleasesTheLock) {
    addHours(5, "2024-01-10", 345, "7", "0");
    addHours(9, "2024-01-11", 345, "3", "0");
    add({Mov{5, "2024-01-10", 8, 0}, Mov{5, "2024-01-10", 9, 0}, Mov{6, "2024-01-10", 8, 0},
         Mov{6, "2024-01-10", 9, 0}, Mov{0, "2024-01-02", 9, 0, 97, 24, 777, 0}});
    // The trigger fails each insert for employee 6, midway through rebuilding the range.
    db().execScript(
        "CREATE TRIGGER Guasto BEFORE INSERT ON OreLavoro WHEN NEW.Dipend = 6 "
        "BEGIN SELECT RAISE(ABORT, 'guasto'); END;");

    const CalculationResult r = runCalculation(request);
    EXPECT_EQ(r.status, CalculationResult::Status::DatabaseError);
    EXPECT_EQ(r.errorNumber, data::err::ValueDoesNotFit);
    // Nothing of the run was kept: the deleted rows are back, the replay undone.
    EXPECT_EQ(hours(5, "2024-01-10"), std::make_pair(QString("7"), QString("0")));
    EXPECT_EQ(hours(9, "2024-01-11"), std::make_pair(QString("3"), QString("0")));
    EXPECT_FALSE(hours(6, "2024-01-10"));
    EXPECT_EQ(count("SELECT count(*) FROM Ordini"), 0);
    // After the failure the lock is still given up, and the log holds only its start line.
    EXPECT_TRUE(freeForOthers(lockFile()));
    EXPECT_EQ(log(), QByteArray("Inizio: 01-31-2024 14:05:09\r\n"));

    // The user is told, and the program ends as for any unexpected engine error.
    platform::MessageRecorder messages;
    // With the trap in place, the program's end reaches the test as ProgramEnded.
    platform::EndProgramTrap trap;
    EXPECT_THROW(reportCalculation(r), platform::ProgramEnded);
    ASSERT_EQ(messages.all().size(), 1u);
    EXPECT_TRUE(messages.last().text.startsWith("Errore # 3426 verificato: "));
    EXPECT_EQ(messages.last().icon, platform::Icon::Critical);
    EXPECT_TRUE(messages.last().title.isEmpty());
    // In English when the program is set to English.
    framework::corvaneM().FlagLingua = 1;
    // The language flag is switched on the shared corvaneM() instance, so the same result is
    // reported again in English.
    EXPECT_THROW(reportCalculation(r), platform::ProgramEnded);
    EXPECT_TRUE(messages.last().text.startsWith("Error # 3426"))
        << messages.last().text.toStdString();
    // Reset so the language flag does not leak into later tests.
    framework::corvaneM().FlagLingua = 0;

    // Mended, the same range runs again.
    db().execScript("DROP TRIGGER Guasto;");
    // Employee 9 has no movements in the range, so the rebuilt range drops its old row; employee
    // 6's 8:00 to 9:00 becomes 1 hour.
    ASSERT_TRUE(runCalculation(request).completed());
    EXPECT_EQ(hours(6, "2024-01-10"), std::make_pair(QString("1"), QString("0")));
    EXPECT_FALSE(hours(9, "2024-01-11"));
}

TEST_F(HoursCalculationTest, ASecondWorkstationWaitsForTheLock) {
    addHours(5, "2024-01-10", 345, "7", "0");
    add({Mov{5, "2024-01-10", 8, 0}, Mov{5, "2024-01-10", 10, 0}});
    OtherWorkstation other(lockFile());
    ASSERT_TRUE(other.holds());

    int untouchedWhileWaiting = 0;
    // Called once per retry with the count so far. The other workstation lets go at the third
    // retry, and each wait must still see the 7-hour row, so nothing is touched before the lock is
    // won.
    request.lockWait.keepWaiting = [&](int retries) {
        // Nothing is touched while the other calculation runs.
        if (hours(5, "2024-01-10") == std::make_pair(QString("7"), QString("0")))
            ++untouchedWhileWaiting;
        if (retries == 3) other.letGo();
        return true;
    };
    const CalculationResult r = runCalculation(request);
    ASSERT_EQ(r.status, CalculationResult::Status::Completed);
    EXPECT_GE(r.lockRetries, 3);
    EXPECT_EQ(untouchedWhileWaiting, r.lockRetries);
    // Rebuilt from 8:00 to 10:00 only after the lock was taken.
    EXPECT_EQ(hours(5, "2024-01-10"), std::make_pair(QString("2"), QString("0")));
}

TEST_F(HoursCalculationTest, TheWaitIsBounded) {
    addHours(5, "2024-01-10", 345, "7", "0");
    OtherWorkstation other(lockFile());
    ASSERT_TRUE(other.holds());
    std::chrono::milliseconds slept{0};
    // 2 seconds of 250 ms pauses gives 8 retries; sleep only adds up the pauses, so the test does
    // not really wait.
    request.lockWait.pause = std::chrono::milliseconds(250);
    request.lockWait.maxWait = std::chrono::seconds(2);
    request.lockWait.sleep = [&](std::chrono::milliseconds d) { slept += d; };

    const CalculationResult r = runCalculation(request);
    EXPECT_EQ(r.status, CalculationResult::Status::LockTimedOut);
    EXPECT_EQ(r.lockRetries, 8);
    EXPECT_EQ(slept, std::chrono::seconds(2));
    EXPECT_EQ(hours(5, "2024-01-10"), std::make_pair(QString("7"), QString("0")));
    // The log file does not exist afterwards, since the run gave up without the lock.
    EXPECT_FALSE(fs::exists(logFile()));

    platform::MessageRecorder messages;
    EXPECT_FALSE(reportCalculation(r));
    ASSERT_EQ(messages.all().size(), 1u);
    EXPECT_EQ(messages.last().title, "Calcolo ore");
    EXPECT_EQ(messages.last().icon, platform::Icon::Exclamation);

    // Given up by the caller: no message.
    request.lockWait.keepWaiting = [](int) { return false; };
    // A keepWaiting that returns false stops the wait at the first retry, with status
    // LockCancelled, and reportCalculation shows nothing for it.
    const CalculationResult cancelled = runCalculation(request);
    EXPECT_EQ(cancelled.status, CalculationResult::Status::LockCancelled);
    EXPECT_EQ(cancelled.lockRetries, 1);
    EXPECT_FALSE(reportCalculation(cancelled));
    EXPECT_EQ(messages.all().size(), 1u);
}

TEST_F(HoursCalculationTest, AMissingCompanyDirectoryEndsTheProgramBeforeAnyData) {
    // The company directory does not exist, so no lock can be taken there.
    request.companyDir = area().root() / "Manca";
    const CalculationResult r = runCalculation(request);
    EXPECT_EQ(r.status, CalculationResult::Status::FileError);
    EXPECT_EQ(r.errorNumber, 76);
    EXPECT_FALSE(fs::exists(logFile()));

    platform::MessageRecorder messages;
    platform::EndProgramTrap trap;
    EXPECT_THROW(reportCalculation(r), platform::ProgramEnded);
    ASSERT_EQ(messages.all().size(), 1u);
    EXPECT_EQ(messages.last().text, "Errore # 76 verificato: Impossibile trovare il percorso");
    EXPECT_EQ(messages.last().icon, platform::Icon::Critical);
}

TEST_F(HoursCalculationTest, ALogThatIsNotFoundLeavesErroriAndTheRunGoesOn) {
    writeFile(area().workArea() / kLogFailedFileName, "vecchio");
    // The log's path is a link into a folder that does not exist. The run goes on without a log
    // and leaves kLogFailedFileName empty, where it held "vecchio" before.
    fs::create_symlink(area().root() / "nessuna" / "cartella", logFile());
    add({Mov{5, "2024-01-10", 8, 0}, Mov{5, "2024-01-10", 9, 0}, Mov{5, "2024-01-11", 9, 0}});

    const CalculationResult r = runCalculation(request);
    ASSERT_EQ(r.status, CalculationResult::Status::Completed);
    EXPECT_FALSE(r.logOpened);
    EXPECT_TRUE(r.errorFileCreated);
    EXPECT_EQ(fs::file_size(area().workArea() / kLogFailedFileName), 0u);
    EXPECT_EQ(hours(5, "2024-01-10"), std::make_pair(QString("1"), QString("0")));
    // 11 January has one movement, so that day is open.
    EXPECT_EQ(hours(5, "2024-01-11")->first, "N ");
    EXPECT_TRUE(freeForOthers(lockFile()));
}

TEST_F(HoursCalculationTest, ALogThatCannotBeOpenedEndsTheProgramBeforeAnyData) {
    addHours(5, "2024-01-10", 345, "7", "0");
    // A directory in place of the log file fails as error 75, before any row changes.
    fs::create_directory(logFile());
    const CalculationResult r = runCalculation(request);
    EXPECT_EQ(r.status, CalculationResult::Status::FileError);
    EXPECT_EQ(r.errorNumber, 75);
    EXPECT_EQ(hours(5, "2024-01-10"), std::make_pair(QString("7"), QString("0")));
    EXPECT_TRUE(freeForOthers(lockFile()));

    platform::MessageRecorder messages;
    platform::EndProgramTrap trap;
    EXPECT_THROW(reportCalculation(r), platform::ProgramEnded);
    EXPECT_EQ(messages.last().text, "Errore # 75 verificato: Errore di accesso al percorso/file");
}

TEST(ReportCalculation, ADatabaseHeldByAnotherWorkstationIsAWarning) {
    // A database held elsewhere is only a warning: the program is not ended, and the text is the
    // error's description.
    CalculationResult r;
    r.status = CalculationResult::Status::DatabaseError;
    r.errorNumber = data::err::Locked;
    r.errorDescription = "Database bloccato da un'altra postazione";
    platform::MessageRecorder messages;
    platform::EndProgramTrap trap;
    EXPECT_FALSE(reportCalculation(r));
    ASSERT_EQ(messages.all().size(), 1u);
    EXPECT_EQ(messages.last().title, "Calcolo ore");
    EXPECT_EQ(messages.last().text, r.errorDescription);
    EXPECT_EQ(messages.last().icon, platform::Icon::Exclamation);
}
