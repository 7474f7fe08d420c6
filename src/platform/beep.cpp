/*
 * Counts every beep in a process-wide total. While a BeepRecorder lives, the beep is counted in
 * that recorder and makes no sound.
 */
#include "platform/beep.h"

#include <QApplication>
#include <utility>

namespace platform {

namespace {
int total = 0;
BeepRecorder* recorder = nullptr;
}  // namespace

void beep() {
    ++total;
    if (recorder) {
        ++recorder->count_;
        return;
    }
    // The sound needs a QApplication. Under a core application, the beep is only counted.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::beep();
}

int beepCount() {
    return total;
}

// Recorders nest: each new one remembers the one it replaces.
BeepRecorder::BeepRecorder() : previous_(std::exchange(recorder, this)) {}

// The previous recorder is restored only while this one is still the innermost.
BeepRecorder::~BeepRecorder() {
    if (recorder == this) recorder = previous_;
}

}  // namespace platform
