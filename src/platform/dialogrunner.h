#pragma once

#include <functional>

class QDialog;

namespace platform {

// Every modal dialog a routine opens and waits on goes through here (the
// dialogs of the framework, the print preview, the system printer dialog):
// the program runs the dialog's own loop; a test installs a runner that
// answers the dialog instead (fills it, presses its buttons, closes it) and
// returns the dialog's result code.
using DialogRunner = std::function<int(QDialog&)>;

// Runs the dialog modally, or hands it to the installed runner.
int runDialog(QDialog& dialog);
// Installs a runner and returns the previous one; an empty one restores exec().
DialogRunner setDialogRunner(DialogRunner runner);

// For tests: installs the runner while it lives and counts the dialogs it
// was handed.
class DialogScript {
public:
    explicit DialogScript(DialogRunner runner);
    ~DialogScript();
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;
    int count() const { return count_; }

private:
    DialogRunner previous_;
    int count_ = 0;
};

}  // namespace platform
