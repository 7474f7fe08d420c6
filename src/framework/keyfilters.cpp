#include "framework/keyfilters.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QValidator>

#include "platform/beep.h"

namespace framework {

namespace {

using platform::beep;

constexpr int Backspace = 8;

bool passes(FiltroTasti filtro, int code) {
    if (code == Backspace) return true;
    if (code >= '0' && code <= '9') return true;
    switch (filtro) {
        case FiltroTasti::Cifre:
            return false;
        case FiltroTasti::Numeri:
            return code >= '+' && code <= '.';
        case FiltroTasti::Date:
            return code == '/';
    }
    return false;
}

void apply(FiltroTasti filtro, int& keyAscii) {
    if (passes(filtro, keyAscii)) return;
    beep();
    keyAscii = 0;
}

// The key code of a character as the entry field hands it over: 0 to 255,
// anything else cannot pass.
int codeOf(QChar c) {
    return c.unicode() <= 255 ? c.unicode() : 0;
}

// Typed keys: each character goes through the routine.
class KeyFilter : public QObject {
public:
    KeyFilter(FiltroTasti filtro, QObject* parent) : QObject(parent), filtro_(filtro) {}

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
            apply(filtro_, code);
            if (code == 0) return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    FiltroTasti filtro_;
};

// Pasted or dropped text: the characters that would be refused are taken
// out, with one beep.
class PasteFilter : public QValidator {
public:
    PasteFilter(FiltroTasti filtro, QObject* parent) : QValidator(parent), filtro_(filtro) {}

    State validate(QString& input, int& pos) const override {
        QString kept;
        kept.reserve(input.size());
        int newPos = pos;
        for (qsizetype i = 0; i < input.size(); ++i) {
            const int code = codeOf(input.at(i));
            if (code != 0 && code != Backspace && passes(filtro_, code)) {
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
    FiltroTasti filtro_;
};

}  // namespace

void SoloCifre(int& keyAscii) {
    apply(FiltroTasti::Cifre, keyAscii);
}
void SoloNumeri(int& keyAscii) {
    apply(FiltroTasti::Numeri, keyAscii);
}
void SoloDate(int& keyAscii) {
    apply(FiltroTasti::Date, keyAscii);
}

void applicaFiltro(QLineEdit* field, FiltroTasti filtro) {
    field->installEventFilter(new KeyFilter(filtro, field));
    // A masked field takes only what its mask allows; the others filter
    // whatever reaches them.
    if (field->inputMask().isEmpty()) field->setValidator(new PasteFilter(filtro, field));
}

}  // namespace framework
