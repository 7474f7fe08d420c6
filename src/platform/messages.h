#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <memory>
#include <vector>

namespace platform {

enum class Icon { None, Information, Exclamation, Question, Critical };
enum class Buttons { Ok, YesNo, OkCancel, YesNoCancel };
// Answers carry the numbers kept as the last answer (Risposta "6" is Yes).
enum class Answer { Ok = 1, Cancel = 2, Yes = 6, No = 7 };

// Every message box of the program goes through the current service.
class MessageService {
public:
    virtual ~MessageService() = default;
    // An empty title means the application's own title.
    virtual Answer ask(const QString& title, const QString& text, Icon icon, Buttons buttons) = 0;
};

// The service in force (a QMessageBox one unless a test installed another).
MessageService& messages();
// Installs a service and returns the previous one; nullptr restores the default.
MessageService* setMessageService(MessageService* service);

// Shorthands.
Answer ask(const QString& title, const QString& text, Icon icon, Buttons buttons);
void tell(const QString& title, const QString& text, Icon icon = Icon::Exclamation);

// For tests: keeps every message and answers from a script (Ok/Yes when the
// script is empty). Installs itself while it lives.
class MessageRecorder : public MessageService {
public:
    struct Message {
        QString title;
        QString text;
        Icon icon;
        Buttons buttons;
        Answer answer;
    };
    MessageRecorder();
    ~MessageRecorder() override;
    Answer ask(const QString& title, const QString& text, Icon icon, Buttons buttons) override;

    void script(std::initializer_list<Answer> answers);
    const std::vector<Message>& all() const { return messages_; }
    QStringList texts() const;
    const Message& last() const;
    bool empty() const { return messages_.empty(); }
    void clear() { messages_.clear(); }
    // Scripted answers not used yet.
    std::size_t pending() const { return script_.size(); }

private:
    std::vector<Message> messages_;
    std::deque<Answer> script_;
    MessageService* previous_ = nullptr;
};

}  // namespace platform
