/*
 * Switches a form's save and delete commands off while the focus is in a watched key box, and on
 * again when the box is left and its check passes; a Suspend counter makes both halves do nothing
 * while it is above zero.
 */
#include "recording/commandlock.h"

#include <QEvent>
#include <QLineEdit>

#include "framework/commandsurface.h"
#include "framework/corvanem.h"
#include "framework/focusrule.h"
#include "framework/formarchivio.h"

namespace recording {

void setSaveDeleteEnabled(framework::FormArchivio& form, bool enabled) {
    form.GFzAggio = enabled;
    form.GFzCanc = enabled;
    framework::CommandSurface& s = framework::commandSurface();
    s.setMenuEnabled(QStringLiteral("mnuAggio"), enabled);
    s.setMenuEnabled(QStringLiteral("mnuCanc"), enabled);
    s.setKeyEnabled(1, framework::key::Aggiorna, enabled);
    s.setKeyEnabled(1, framework::key::Cancella, enabled);
}

void checkOnLeave(QLineEdit* box, FieldKind kind) {
    framework::onLeavingBox(box, [box, kind] { ControlloCampo(kind, box->text()); });
}

CommandLock::CommandLock(framework::FormArchivio& form, QLineEdit* box,
                         std::optional<FieldKind> check)
    : QObject(box), form_(form), box_(box), check_(check) {
    box->installEventFilter(this);
}

void CommandLock::entered() {
    if (suspended_ > 0) return;
    setSaveDeleteEnabled(form_, false);
}

void CommandLock::left() {
    if (suspended_ > 0 || !box_) return;
    // A failed check keeps save and delete off and skips onLeave_; ControlloCampo has already
    // shown its warning by then.
    if (check_ && !ControlloCampo(*check_, box_->text())) return;
    setSaveDeleteEnabled(form_, true);
    if (onLeave_) onLeave_();
}

bool CommandLock::eventFilter(QObject* watched, QEvent* event) {
    if (watched == box_ && framework::entersOrLeavesBox(*event)) {
        if (event->type() == QEvent::FocusIn)
            entered();
        else if (event->type() == QEvent::FocusOut)
            left();
    }
    // The base filter does not consume the event, so the box still gets its focus events.
    return QObject::eventFilter(watched, event);
}

}  // namespace recording
