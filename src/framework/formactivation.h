#pragma once

// Follows the active sub-window of a QMdiArea and runs the forms' activation
// and deactivation: when another data form's window becomes active, the form
// that was active runs Form_Deactivate and the new one Form_Activate. A
// window losing the focus to a dialog or to another program is not a change
// of the active form.

#include <QObject>
#include <QPointer>

class QMdiArea;
class QMdiSubWindow;

namespace framework {

class FormArchivio;

class FormActivation : public QObject {
    Q_OBJECT
public:
    explicit FormActivation(QMdiArea* area);

    FormArchivio* current() const { return current_; }
    // A sub-window became active. A form is activated only once it has
    // loaded: a window that takes the focus while it is being made is
    // activated when its opener hands it over after the load.
    void onActivated(QMdiSubWindow* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // mayWait: the activation may wait for a closing window to go.
    void activate(QMdiSubWindow* window, bool mayWait);

    QPointer<FormArchivio> current_;
    // A window waiting for the closing one to be hidden before it activates.
    QPointer<QMdiSubWindow> closing_;
    QPointer<QMdiSubWindow> waiting_;
};

}  // namespace framework
