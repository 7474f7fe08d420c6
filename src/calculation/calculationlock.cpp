/*
 * Takes the calculation's lock file in a company directory, retrying while another holder keeps
 * it. Each locked attempt counts a retry, asks the policy whether to go on, then sleeps one pause,
 * until the summed pauses reach maxWait.
 */
#include "calculation/calculationlock.h"

#include <algorithm>
#include <thread>

#include "calculation/runlog.h"

namespace calculation {

CalculationLock::Outcome CalculationLock::acquire(const std::filesystem::path& companyDir,
                                                  const LockWaitPolicy& policy) {
    using Status = platform::LockedFile::Status;
    const std::filesystem::path file = companyDir / kLockFileName;
    // Reset so that retries() reports only this call's retries.
    retries_ = 0;
    // A pause of nothing would turn the wait into a busy loop.
    const std::chrono::milliseconds pause = std::max(policy.pause, std::chrono::milliseconds(1));
    std::chrono::milliseconds waited{0};
    for (;;) {
        switch (file_.tryAcquire(file)) {
            case Status::Ok:
                return Outcome::Held;
            case Status::PathMissing:
                return Outcome::PathMissing;
            case Status::Unsupported:
            case Status::Failed:
                return Outcome::Failed;
            case Status::Locked:
                break;
        }
        // The wait is the sum of the pauses, not clock time. With pause 200 ms and maxWait 10
        // minutes, the call makes 3001 attempts and 3000 sleeps before TimedOut. A maxWait of zero
        // gives a single attempt.
        if (waited >= policy.maxWait) return Outcome::TimedOut;
        ++retries_;
        if (policy.keepWaiting && !policy.keepWaiting(retries_)) return Outcome::Cancelled;
        if (policy.sleep)
            policy.sleep(pause);
        else
            std::this_thread::sleep_for(pause);
        waited += pause;
    }
}

}  // namespace calculation
