#include "platform/endprogram.h"

#include <cstdlib>
#include <utility>

namespace platform {

namespace {
// Empty: the default, which leaves the process at once.
EndHandler handler;
}  // namespace

void endProgram(int exitCode) {
    if (handler) handler(exitCode);
    // No close steps: nothing is flushed, no destructors or exit handlers run.
    std::_Exit(exitCode);
}

EndHandler setEndHandler(EndHandler newHandler) {
    return std::exchange(handler, std::move(newHandler));
}

EndProgramTrap::EndProgramTrap()
    : previous_(setEndHandler([](int code) { throw ProgramEnded(code); })) {}

EndProgramTrap::~EndProgramTrap() {
    setEndHandler(std::move(previous_));
}

}  // namespace platform
