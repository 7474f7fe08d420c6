#include "platform/modalreturn.h"

#include <QApplication>
#include <QWidget>

namespace platform {

namespace {

// The window the last modal window handed the keys back to. Its activation
// goes through the window system and may not have arrived when the next
// modal window opens at once (a question and the message after it, the
// print-layout dialog and the preview after it): in between no window is
// active, and the next one returns the keys there too.
QPointer<QWidget>& handedBack() {
    static QPointer<QWidget> window;
    return window;
}

bool usable(const QWidget* window) {
    return window && window->isVisible();
}

}  // namespace

ModalReturn::ModalReturn() {
    window_ = QApplication::activeWindow();
    if (!usable(window_)) {
        QWidget* focus = QApplication::focusWidget();
        window_ = focus ? focus->window() : nullptr;
    }
    if (!usable(window_)) window_ = usable(handedBack()) ? handedBack().data() : nullptr;
}

ModalReturn::~ModalReturn() {
    if (!usable(window_)) return;
    // Another modal window still open over it takes the keys itself.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window_) return;
    handedBack() = window_;
    if (!window_->isActiveWindow()) window_->activateWindow();
}

}  // namespace platform
