#pragma once

// The hourglass while an object of this class lives: shown on the main
// window's pointer when made, the normal pointer back when it goes, whatever
// way the scope is left.
//
//     {
//         framework::WaitCursor wait;
//         ... long work ...
//     }

namespace framework {

class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace framework
