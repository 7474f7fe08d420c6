#include "platform/modalreturn.h"

#include <QApplication>
#include <QWidget>

namespace platform {

ModalReturn::ModalReturn() {
    window_ = QApplication::activeWindow();
    if (!window_) {
        if (QWidget* focus = QApplication::focusWidget()) window_ = focus->window();
    }
}

ModalReturn::~ModalReturn() {
    if (!window_ || !window_->isVisible() || window_->isActiveWindow()) return;
    // Another modal window still open over it takes the keys itself.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window_) return;
    window_->activateWindow();
}

}  // namespace platform
