#pragma once

#include <sys/types.h>

#include <functional>

namespace testing_support {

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
