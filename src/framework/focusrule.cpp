#include "framework/focusrule.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <utility>

namespace framework {

namespace {

// Keeps the caret of one field: where the user moves it while the field has
// the focus, back at the start whenever the program changes the text.
class FocusRule : public QObject {
public:
    explicit FocusRule(QLineEdit* field) : QObject(field), field_(field) {
        connect(field, &QLineEdit::cursorPositionChanged, this,
                [this](int, int now) { caret_ = field_->hasFocus() && !programChange_ ? now : 0; });
        connect(field, &QLineEdit::textChanged, this, [this] {
            if (typing_) return;
            // The program set the text: the caret goes to its start, whatever
            // the field does with it during this change.
            caret_ = 0;
            programChange_ = true;
            QTimer::singleShot(0, this, [this] { programChange_ = false; });
        });
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != field_) return false;
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::InputMethod:
            case QEvent::Drop:
            case QEvent::MouseButtonPress:
                // What changes the text while this event is handled is typed.
                typing_ = true;
                QTimer::singleShot(0, this, [this] { typing_ = false; });
                break;
            case QEvent::FocusIn:
                if (static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason)
                    selectFromCaret();
                break;
            default:
                break;
        }
        return false;
    }

private:
    void selectFromCaret() {
        const int start = caret_;
        QPointer<QLineEdit> field = field_;
        // After the field's own focus handling, which selects everything.
        QTimer::singleShot(0, this, [this, field, start] {
            if (!field || !field->hasFocus()) return;
            const int size = int(field->text().size());
            const int from = qMin(start, size);
            // Selected backwards, so the caret stays at the selection's start.
            field->setSelection(size, from - size);
            caret_ = from;
        });
    }

    QLineEdit* field_;
    int caret_ = 0;
    bool typing_ = false;
    bool programChange_ = false;
};

class LeaveCheck : public QObject {
public:
    LeaveCheck(QWidget* box, std::function<void()> check)
        : QObject(box), box_(box), check_(std::move(check)) {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == box_ && event->type() == QEvent::FocusOut && entersOrLeavesBox(*event))
            check_();
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* box_;
    std::function<void()> check_;
};

}  // namespace

void applyFocusRule(QLineEdit* field) {
    new FocusRule(field);
}

void onLeavingBox(QWidget* box, std::function<void()> check) {
    new LeaveCheck(box, std::move(check));
}

bool entersOrLeavesBox(const QEvent& event) {
    if (event.type() != QEvent::FocusIn && event.type() != QEvent::FocusOut) return false;
    switch (static_cast<const QFocusEvent&>(event).reason()) {
        case Qt::PopupFocusReason:
        case Qt::MenuBarFocusReason:
        case Qt::ActiveWindowFocusReason:
            return false;
        default:
            return true;
    }
}

}  // namespace framework
