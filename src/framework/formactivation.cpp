#include "framework/formactivation.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "framework/formarchivio.h"
#include "framework/windowscroll.h"

namespace framework {

FormActivation::FormActivation(QMdiArea* area) : QObject(area) {
    connect(area, &QMdiArea::subWindowActivated, this, &FormActivation::onActivated);
}

void FormActivation::onActivated(QMdiSubWindow* window) {
    activate(window, true);
}

bool FormActivation::eventFilter(QObject* watched, QEvent* event) {
    if (watched == closing_ && event->type() == QEvent::Hide) {
        closing_->removeEventFilter(this);
        closing_ = nullptr;
        QPointer<QMdiSubWindow> next = waiting_;
        waiting_ = nullptr;
        if (next && next->mdiArea() && next->mdiArea()->activeSubWindow() == next)
            activate(next, false);
    }
    return QObject::eventFilter(watched, event);
}

void FormActivation::activate(QMdiSubWindow* window, bool mayWait) {
    // No active sub-window: the focus went to a dialog or another program.
    if (!window) return;
    auto* form = formIn(window);
    if (!form || form == current_ || !form->isLoaded() || form->isUnloaded()) return;
    // The active window is closing and its frame still stands: the next one
    // is activated as soon as the frame is hidden, so that what its
    // activation shows (an empty archive's message) stands over the windows
    // that remain, not over the blank frame of the closed one.
    QMdiSubWindow* closing = current_ && current_->isUnloaded() ? current_->subWindow() : nullptr;
    if (mayWait && closing && closing->isVisible()) {
        if (closing_) closing_->removeEventFilter(this);
        closing_ = closing;
        waiting_ = window;
        closing->installEventFilter(this);
        return;
    }
    if (current_ && !current_->isUnloaded()) current_->Form_Deactivate();
    current_ = form;
    form->Form_Activate();
}

}  // namespace framework
