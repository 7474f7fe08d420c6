#include "framework/formactivation.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include "framework/formarchivio.h"

namespace framework {

FormActivation::FormActivation(QMdiArea* area) : QObject(area) {
    connect(area, &QMdiArea::subWindowActivated, this, &FormActivation::onActivated);
}

void FormActivation::onActivated(QMdiSubWindow* window) {
    // No active sub-window: the focus went to a dialog or another program.
    if (!window) return;
    auto* form = qobject_cast<FormArchivio*>(window->widget());
    if (!form || form == current_ || !form->isLoaded() || form->isUnloaded()) return;
    if (current_ && !current_->isUnloaded()) current_->Form_Deactivate();
    current_ = form;
    form->Form_Activate();
}

}  // namespace framework
