#pragma once

namespace platform {

// The workstation's beep.
void beep();

// Beeps since the program started (tests read it before and after).
int beepCount();

// For tests: counts the beeps while it lives and keeps them silent.
class BeepRecorder {
public:
    BeepRecorder();
    ~BeepRecorder();
    BeepRecorder(const BeepRecorder&) = delete;
    BeepRecorder& operator=(const BeepRecorder&) = delete;
    int count() const { return count_; }

private:
    friend void beep();
    int count_ = 0;
    BeepRecorder* previous_ = nullptr;
};

}  // namespace platform
