#pragma once

#include <QPointer>

class QWidget;

namespace platform {

// While it lives, a modal box or dialog runs; when it ends, the window that
// was active before is made active again, so that its focused box gets the
// focus back and keys, focus changes and the main window's shortcuts reach
// it as before. Without a window manager (a kiosk workstation, a virtual
// screen) nothing else hands the activation back when the modal window
// closes.
class ModalReturn {
public:
    ModalReturn();
    ~ModalReturn();
    ModalReturn(const ModalReturn&) = delete;
    ModalReturn& operator=(const ModalReturn&) = delete;

    // The window that was active when the modal one opened (nullptr: none).
    QWidget* window() const { return window_; }

private:
    QPointer<QWidget> window_;
};

}  // namespace platform
