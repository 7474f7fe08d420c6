/*
 * Routes every modal dialog through one process-wide runner. runDialog hands the dialog to the
 * runner when one is installed, and otherwise calls exec(). A DialogScript installs a counting
 * runner for its lifetime, and restores the previous runner when it is destroyed.
 */
#include "platform/dialogrunner.h"

#include <QDialog>
#include <utility>

#include "platform/modalreturn.h"

namespace platform {

namespace {
DialogRunner& installed() {
    static DialogRunner runner;
    return runner;
}
}  // namespace

int runDialog(QDialog& dialog) {
    // A copy: the runner may install another one while it runs.
    const DialogRunner runner = installed();
    const ModalReturn back;
    // An empty std::function is false, so with nothing installed the dialog's own exec() runs.
    if (runner) return runner(dialog);
    return dialog.exec();
}

// The returned previous runner lets the caller put it back later.
DialogRunner setDialogRunner(DialogRunner runner) {
    return std::exchange(installed(), std::move(runner));
}

DialogScript::DialogScript(DialogRunner runner) {
    // The lambda captures this, so count_ counts each dialog handed to it while the script lives.
    previous_ = setDialogRunner([this, runner = std::move(runner)](QDialog& dialog) {
        ++count_;
        return runner(dialog);
    });
}

// The runner that was installed before this script is restored, replacing whatever is installed at
// that moment.
DialogScript::~DialogScript() {
    setDialogRunner(std::move(previous_));
}

}  // namespace platform
