#pragma once

#include <sys/types.h>

#include <QStringList>
#include <filesystem>
#include <functional>
#include <optional>

namespace testing_support {

// Workstations usually run as different users on the shared folder. Only
// root may act as another user: whether this process can.
bool canActAsOtherUsers();
// Turns this process (a child) into another user, its group of the same
// number, with the umask of a user's usual session (022); false when the
// system refuses.
bool becomeUser(uid_t user);
// Runs work in a child process, waits for it and gives its result (-1 when
// the child ended without giving one).
int inOtherProcess(const std::function<int()>& work);
// Runs work in a child process in which folder (which must exist) is a file
// system of its own with room for `bytes` bytes at most, which no other
// process sees, and gives back the texts work gave there: a full disk. None
// where the system lets this process make no such file system (not root).
std::optional<QStringList> onADiskOfItsOwn(const std::filesystem::path& folder, int bytes,
                                           const std::function<QStringList()>& work);

// Another workstation: a child process that runs take (takes a lock, opens a
// database in a transaction), says whether it succeeded, and holds on until
// it is let go or this process ends; then release runs and the child ends.
class OtherProcess {
public:
    OtherProcess(const std::function<bool()>& take, const std::function<void()>& release);
    ~OtherProcess();
    OtherProcess(const OtherProcess&) = delete;
    OtherProcess& operator=(const OtherProcess&) = delete;

    bool holds() const { return held_; }
    // Lets the child go and waits until it has ended.
    void letGo();

private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool held_ = false;
};

}  // namespace testing_support
