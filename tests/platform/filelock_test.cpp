#include "platform/filelock.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/temparea.h"
#include "data/filelocking.h"

using platform::LockedFile;
using Status = platform::LockedFile::Status;
using testing_support::readFile;
using testing_support::TempArea;
using testing_support::writeFile;
namespace fs = std::filesystem;

namespace {

// Waits (at most five seconds) for one byte from the pipe.
char receive(int fd) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 5000) != 1) return 0;
    char c = 0;
    return ::read(fd, &c, 1) == 1 ? c : 0;
}

void send(int fd, char c) {
    ASSERT_EQ(::write(fd, &c, 1), 1);
}

// Another process that takes the lock and then does what it is told:
// 'r' releases it (and says 'R'), anything else or a closed pipe ends the
// process without releasing anything itself.
class LockHolder {
public:
    explicit LockHolder(const fs::path& file) {
        int toChild[2], toParent[2];
        if (::pipe(toChild) != 0 || ::pipe(toParent) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(toChild[1]);
            ::close(toParent[0]);
            LockedFile lock;
            char state = lock.tryAcquire(file) == Status::Ok && lock.write("occupato") ? 'H' : 'F';
            if (::write(toParent[1], &state, 1) != 1) ::_exit(2);
            for (;;) {
                char c = receive(toChild[0]);
                if (c != 'r') ::_exit(0);  // the lock goes with the process
                lock.release();
                if (::write(toParent[1], "R", 1) != 1) ::_exit(2);
            }
        }
        ::close(toChild[0]);
        ::close(toParent[1]);
        command_ = toChild[1];
        reply_ = toParent[0];
        holding_ = receive(reply_) == 'H';
    }
    ~LockHolder() { end(); }

    bool holding() const { return holding_; }
    bool release() {
        send(command_, 'r');
        return receive(reply_) == 'R';
    }
    // Ends the process and waits for it.
    void end() {
        if (command_ >= 0) ::close(command_);
        if (reply_ >= 0) ::close(reply_);
        command_ = reply_ = -1;
        if (pid_ > 0) {
            int status = 0;
            ::waitpid(pid_, &status, 0);
            pid_ = -1;
        }
    }

private:
    pid_t pid_ = -1;
    int command_ = -1;
    int reply_ = -1;
    bool holding_ = false;
};

TEST(LockedFileTest, TakesCreatesAndTruncates) {
    TempArea area;
    const fs::path file = area.workArea() / "Calcolo.lck";
    writeFile(file, "contenuto precedente");
    LockedFile lock;
    EXPECT_FALSE(lock.isHeld());
    EXPECT_FALSE(lock.write("x"));
    ASSERT_EQ(lock.tryAcquire(file), Status::Ok);
    EXPECT_TRUE(lock.isHeld());
    EXPECT_EQ(readFile(file), "");
    EXPECT_TRUE(lock.write("elaborazione"));
    EXPECT_EQ(readFile(file), "elaborazione");
    lock.release();
    EXPECT_FALSE(lock.isHeld());

    // A missing file is made.
    LockedFile fresh;
    EXPECT_EQ(fresh.tryAcquire(area.workArea() / "Nuovo.lck"), Status::Ok);
    EXPECT_TRUE(fs::exists(area.workArea() / "Nuovo.lck"));
}

TEST(LockedFileTest, PathMissing) {
    TempArea area;
    LockedFile lock;
    EXPECT_EQ(lock.tryAcquire(area.workArea() / "NoFolder" / "Calcolo.lck"), Status::PathMissing);
    EXPECT_FALSE(lock.isHeld());
    EXPECT_FALSE(fs::exists(area.workArea() / "NoFolder"));
}

TEST(LockedFileTest, HeldByAnotherProcessUntilItReleases) {
    TempArea area;
    const fs::path file = area.workArea() / "Calcolo.lck";
    LockHolder other(file);
    ASSERT_TRUE(other.holding());

    LockedFile lock;
    EXPECT_EQ(lock.tryAcquire(file), Status::Locked);
    EXPECT_FALSE(lock.isHeld());
    // The refused attempt left the holder's file as it was.
    EXPECT_EQ(readFile(file), "occupato");

    ASSERT_TRUE(other.release());
    EXPECT_EQ(lock.tryAcquire(file), Status::Ok);
}

TEST(LockedFileTest, FreeAgainWhenTheHoldingProcessEnds) {
    TempArea area;
    const fs::path file = area.workArea() / "Calcolo.lck";
    LockHolder other(file);
    ASSERT_TRUE(other.holding());
    LockedFile lock;
    EXPECT_EQ(lock.tryAcquire(file), Status::Locked);
    other.end();
    EXPECT_EQ(lock.tryAcquire(file), Status::Ok);
}

TEST(LockedFileTest, OneHolderWithinTheProcessAndMovesKeepTheLock) {
    TempArea area;
    const fs::path file = area.workArea() / "Calcolo.lck";
    LockedFile first;
    ASSERT_EQ(first.tryAcquire(file), Status::Ok);
    ASSERT_TRUE(first.write("primo"));

    LockedFile second;
    EXPECT_EQ(second.tryAcquire(file), Status::Locked);
    EXPECT_EQ(readFile(file), "primo");

    LockedFile moved(std::move(first));
    EXPECT_FALSE(first.isHeld());
    EXPECT_TRUE(moved.isHeld());
    EXPECT_EQ(second.tryAcquire(file), Status::Locked);
    {
        // Another process sees it held too.
        LockHolder other(file);
        EXPECT_FALSE(other.holding());
    }
    LockedFile assigned;
    assigned = std::move(moved);
    EXPECT_EQ(second.tryAcquire(file), Status::Locked);

    assigned = LockedFile();  // gives the lock back
    EXPECT_EQ(second.tryAcquire(file), Status::Ok);
}

// Where the system refuses locks that belong to the open file (it has none,
// or a network file system runs without its lock service), the file is not
// taken to be held: a lock of the process would stop no second holder in
// this process, and the file is left as it was. The refusal is told apart
// from a failure.
TEST(LockedFileTest, NotHeldWhereLocksOfTheOpenFileAreRefused) {
    for (const int error : {EINVAL, ENOLCK}) {
        SCOPED_TRACE(error);
        TempArea area;
        const fs::path file = area.workArea() / "Calcolo.lck";
        writeFile(file, "altro");
        data::OpenFileLocksRefused refused(error);
        LockedFile lock;
        EXPECT_EQ(lock.tryAcquire(file), Status::Unsupported);
        EXPECT_FALSE(lock.isHeld());
        EXPECT_EQ(readFile(file), "altro");
    }
}

}  // namespace
