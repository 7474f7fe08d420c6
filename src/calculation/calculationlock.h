#pragma once

#include <chrono>
#include <filesystem>
#include <functional>

#include "platform/filelock.h"

namespace calculation {

// How a workstation waits for the lock that another one holds: it tries
// again after each pause, for at most maxWait of pauses in all.
struct LockWaitPolicy {
    std::chrono::milliseconds pause{200};
    std::chrono::milliseconds maxWait{std::chrono::minutes(10)};
    // Sleeps between attempts; the thread's sleep when empty.
    std::function<void(std::chrono::milliseconds)> sleep;
    // Asked after each failed attempt with the number of retries so far (for
    // example to keep a window alive); false stops waiting at once.
    std::function<bool(int retries)> keepWaiting;
};

// The calculation's lock Blocca.txt in the company directory, held from the
// start to the end of one run; no other calculation on any workstation runs
// on the company meanwhile. Released when the object goes.
class CalculationLock {
public:
    enum class Outcome {
        Held,
        TimedOut,     // another workstation held it for all of maxWait
        Cancelled,    // keepWaiting said to stop
        PathMissing,  // no company directory
        Failed        // the file cannot be opened for another reason
    };

    Outcome acquire(const std::filesystem::path& companyDir, const LockWaitPolicy& policy);
    bool isHeld() const { return file_.isHeld(); }
    int retries() const { return retries_; }
    void release() { file_.release(); }

private:
    platform::LockedFile file_;
    int retries_ = 0;
};

}  // namespace calculation
