#include "framework/keyfilters.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QValidator>

#include "framework/layout.h"
#include "platform/beep.h"

namespace framework {

namespace {

using platform::beep;

constexpr int Backspace = 8;

bool passes(KeyFilter filter, int code) {
    if (code == Backspace) return true;
    if (code >= '0' && code <= '9') return true;
    switch (filter) {
        case KeyFilter::Digits:
            return false;
        case KeyFilter::Numbers:
            return code >= '+' && code <= '.';
        case KeyFilter::Dates:
            return code == '/';
    }
    return false;
}

void apply(KeyFilter filter, int& keyAscii) {
    if (passes(filter, keyAscii)) return;
    beep();
    keyAscii = 0;
}

// The key code of a character as the entry field hands it over: 0 to 255,
// anything else cannot pass.
int codeOf(QChar c) {
    return c.unicode() <= 255 ? c.unicode() : 0;
}

// Typed keys: each character goes through the routine.
class TypedKeys : public QObject {
public:
    TypedKeys(KeyFilter filter, QObject* parent) : QObject(parent), filter_(filter) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Keys that type nothing (Enter, Tab, arrows, copy and paste
        // shortcuts) are commands of the field, not characters.
        if (text.isEmpty() || text.at(0).unicode() < 32 || text.at(0).unicode() == 127)
            return QObject::eventFilter(watched, event);
        for (QChar c : text) {
            int code = codeOf(c);
            if (code == 0) {
                beep();
                return true;
            }
            apply(filter_, code);
            if (code == 0) return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    KeyFilter filter_;
};

// Pasted or dropped text: the characters that would be refused are taken
// out, with one beep.
class PasteFilter : public QValidator {
public:
    PasteFilter(KeyFilter filter, QObject* parent) : QValidator(parent), filter_(filter) {}

    State validate(QString& input, int& pos) const override {
        QString kept;
        kept.reserve(input.size());
        int newPos = pos;
        for (qsizetype i = 0; i < input.size(); ++i) {
            const int code = codeOf(input.at(i));
            if (code != 0 && code != Backspace && passes(filter_, code)) {
                kept.append(input.at(i));
            } else if (i < pos) {
                --newPos;
            }
        }
        if (kept.size() != input.size()) {
            beep();
            input = kept;
            pos = std::max(0, newPos);
        }
        return Acceptable;
    }

private:
    KeyFilter filter_;
};

}  // namespace

void SoloCifre(int& keyAscii) {
    apply(KeyFilter::Digits, keyAscii);
}
void SoloNumeri(int& keyAscii) {
    apply(KeyFilter::Numbers, keyAscii);
}
void SoloDate(int& keyAscii) {
    apply(KeyFilter::Dates, keyAscii);
}

void applyKeyFilter(QLineEdit* field, KeyFilter filter) {
    field->installEventFilter(new TypedKeys(filter, field));
    // A masked field takes only what its mask allows; the others filter
    // whatever reaches them.
    if (field->inputMask().isEmpty()) field->setValidator(new PasteFilter(filter, field));
    // A box sized for letters takes digits only now.
    refitBox(field);
}

}  // namespace framework
