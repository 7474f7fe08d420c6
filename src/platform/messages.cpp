/*
 * Routes every message box through a replaceable MessageService. messages() returns the installed
 * service or a static QMessageBox-backed default, and ask and tell forward to it. The default maps
 * the Icon and Buttons enums to QMessageBox values, makes the first button the default, and
 * parents the box on the window ModalReturn finds; without a QApplication it prints to stderr
 * instead. MessageRecorder installs itself when built and answers from its queued script.
 */
#include "platform/messages.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <stdexcept>

#include "platform/modalreturn.h"

namespace platform {

namespace {

QMessageBox::Icon boxIcon(Icon icon) {
    switch (icon) {
        case Icon::Information:
            return QMessageBox::Information;
        case Icon::Exclamation:
            return QMessageBox::Warning;
        case Icon::Question:
            return QMessageBox::Question;
        case Icon::Critical:
            return QMessageBox::Critical;
        case Icon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons boxButtons(Buttons buttons) {
    switch (buttons) {
        case Buttons::Ok:
            return QMessageBox::Ok;
        case Buttons::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case Buttons::OkCancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case Buttons::YesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

QMessageBox::StandardButton firstButton(Buttons buttons) {
    switch (buttons) {
        case Buttons::YesNo:
        case Buttons::YesNoCancel:
            return QMessageBox::Yes;
        case Buttons::Ok:
        case Buttons::OkCancel:
            break;
    }
    return QMessageBox::Ok;
}

// The answer of a box closed without pressing a button: the cancelling one.
Answer closedAnswer(Buttons buttons) {
    switch (buttons) {
        case Buttons::Ok:
            return Answer::Ok;
        case Buttons::YesNo:
            return Answer::No;
        case Buttons::OkCancel:
        case Buttons::YesNoCancel:
            break;
    }
    return Answer::Cancel;
}

// The first button of the box: what Enter on a fresh box answers.
Answer defaultAnswer(Buttons buttons) {
    // Matches firstButton: Yes for YesNo and YesNoCancel, Ok otherwise, so a recorder with no
    // script answers as Enter would.
    return firstButton(buttons) == QMessageBox::Yes ? Answer::Yes : Answer::Ok;
}

class MessageBoxService : public MessageService {
public:
    Answer ask(const QString& title, const QString& text, Icon icon, Buttons buttons) override {
        QString caption = title;
        // The display name serves both the box caption and the stderr line.
        if (caption.isEmpty()) caption = QGuiApplication::applicationDisplayName();
        // qobject_cast gives null for a QCoreApplication or QGuiApplication and when no
        // application exists, so no widget is made then.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
            // No windows to show a box in: say it on the error stream.
            std::fprintf(stderr, "%s: %s\n", caption.toLocal8Bit().constData(),
                         text.toLocal8Bit().constData());
            return closedAnswer(buttons);
        }
        // Declared before the box, so it is destroyed after the box and reactivates the earlier
        // window once the box is gone.
        const ModalReturn back;
        QMessageBox box(boxIcon(icon), caption, text, boxButtons(buttons), back.window());
        box.setDefaultButton(firstButton(buttons));
        switch (box.exec()) {
            case QMessageBox::Ok:
                return Answer::Ok;
            case QMessageBox::Cancel:
                return Answer::Cancel;
            case QMessageBox::Yes:
                return Answer::Yes;
            case QMessageBox::No:
                return Answer::No;
            // Any other result counts as closing the box without a button.
            default:
                return closedAnswer(buttons);
        }
    }
};

MessageBoxService& defaultService() {
    static MessageBoxService service;
    return service;
}

// Null means the default service; it is changed only through setMessageService.
MessageService* current = nullptr;

}  // namespace

MessageService& messages() {
    return current ? *current : defaultService();
}

MessageService* setMessageService(MessageService* service) {
    // Read before replacing, so the value returned is never null; with nothing installed it is the
    // default, and passing that back later acts like passing nullptr.
    MessageService* previous = &messages();
    current = service;
    return previous;
}

Answer ask(const QString& title, const QString& text, Icon icon, Buttons buttons) {
    return messages().ask(title, text, icon, buttons);
}

void tell(const QString& title, const QString& text, Icon icon) {
    // tell shows only an Ok button and drops the answer.
    messages().ask(title, text, icon, Buttons::Ok);
}

// Installed in the initializer, so previous_ holds whatever was in force, possibly the default.
MessageRecorder::MessageRecorder() : previous_(setMessageService(this)) {}

MessageRecorder::~MessageRecorder() {
    // Only restore when this recorder is still the one in force.
    if (&messages() == this) setMessageService(previous_);
}

Answer MessageRecorder::ask(const QString& title, const QString& text, Icon icon, Buttons buttons) {
    // Example: with script {No} and two YesNo asks, the first returns No and the second falls back
    // to Yes.
    Answer answer = defaultAnswer(buttons);
    if (!script_.empty()) {
        answer = script_.front();
        script_.pop_front();
    }
    messages_.push_back(Message{title, text, icon, buttons, answer});
    return answer;
}

void MessageRecorder::script(std::initializer_list<Answer> answers) {
    script_.insert(script_.end(), answers.begin(), answers.end());
}

QStringList MessageRecorder::texts() const {
    QStringList result;
    for (const Message& m : messages_) result << m.text;
    return result;
}

const MessageRecorder::Message& MessageRecorder::last() const {
    if (messages_.empty()) throw std::logic_error("no message was shown");
    return messages_.back();
}

}  // namespace platform
