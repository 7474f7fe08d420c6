#pragma once

#include <QString>
#include <functional>
#include <stdexcept>

namespace platform {

// "Ends the program": at once, without close steps. Tests install a handler
// that throws ProgramEnded instead, so they can see that the program would
// have ended (and that nothing was written after it).
[[noreturn]] void endProgram(int exitCode = 1);

// Thrown by the test handler.
struct ProgramEnded : std::runtime_error {
    explicit ProgramEnded(int code) : std::runtime_error("program ended"), exitCode(code) {}
    int exitCode;
};

// A handler must not return; the default exits the process.
using EndHandler = std::function<void(int)>;
EndHandler setEndHandler(EndHandler handler);

// For tests: throws ProgramEnded while it lives.
class EndProgramTrap {
public:
    EndProgramTrap();
    ~EndProgramTrap();

private:
    EndHandler previous_;
};

}  // namespace platform
