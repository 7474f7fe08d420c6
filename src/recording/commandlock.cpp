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

namespace {
class LeaveCheck : public QObject {
public:
    LeaveCheck(QLineEdit* box, FieldKind kind) : QObject(box), box_(box), kind_(kind) {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == box_ && event->type() == QEvent::FocusOut &&
            framework::entersOrLeavesBox(*event))
            ControlloCampo(kind_, box_->text());
        return QObject::eventFilter(watched, event);
    }

private:
    QLineEdit* box_;
    FieldKind kind_;
};
}  // namespace

void checkOnLeave(QLineEdit* box, FieldKind kind) {
    new LeaveCheck(box, kind);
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
    return QObject::eventFilter(watched, event);
}

}  // namespace recording
