#pragma once

// BloccoComandi: while the focus is in a box that makes up the key of the
// row being edited, the window's save and delete commands are off; leaving
// the box turns them on again, once its ControlloCampo (where it has one)
// has passed.

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

#include "recording/entryfield.h"

class QLineEdit;

namespace framework {
class FormArchivio;
}

namespace recording {

// Save and delete of a form on or off: GFzAggio and GFzCanc, the menu items
// mnuAggio and mnuCanc and the Toolbar1 keys Aggiorna and Cancella.
void setSaveDeleteEnabled(framework::FormArchivio& form, bool enabled);

// ControlloCampo on leaving a box that locks nothing: the warning only.
void checkOnLeave(QLineEdit* box, FieldKind kind);

class CommandLock : public QObject {
    Q_OBJECT
public:
    // check: the box's ControlloCampo kind, none for a box without a check.
    CommandLock(framework::FormArchivio& form, QLineEdit* box, std::optional<FieldKind> check);

    // Runs after the box was left and its check passed (the commands are on
    // again by then), for the box's own leave step.
    void setOnLeave(std::function<void()> onLeave) { onLeave_ = std::move(onLeave); }

    // While the window itself moves the focus away from the box (a command
    // closing the edit frame), leaving it changes nothing: the command sets
    // the final state.
    class Suspend {
    public:
        explicit Suspend(CommandLock& lock) : lock_(lock) { ++lock_.suspended_; }
        ~Suspend() { --lock_.suspended_; }

    private:
        CommandLock& lock_;
    };

    // The two halves, also for code that moves the focus itself.
    void entered();
    void left();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    framework::FormArchivio& form_;
    QPointer<QLineEdit> box_;
    std::optional<FieldKind> check_;
    std::function<void()> onLeave_;
    int suspended_ = 0;
};

}  // namespace recording
