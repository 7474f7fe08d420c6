/*
 * Registers with the data layer one field adapter per widget class, each a bundle of three plain
 * functions: show a field value (raw value and its text both passed), read the widget back, and
 * connect its change signals to an edited callback. A reader returns an invalid QVariant for Null
 * and std::nullopt when the widget gives nothing back, as QLabel does. The zero-padding format
 * lives in a dynamic property of the QLineEdit, applied by shownText when a value is shown and
 * when the focus leaves.
 */
#include "framework/fieldwidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <algorithm>
#include <mutex>

#include "data/datacontrol.h"
#include "framework/focusrule.h"

namespace framework {

namespace {

// An invalid and a null QVariant both count as Null.
bool isNull(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

// Empty text is written back as Null, an invalid QVariant.
QVariant textOrNull(const QString& text) {
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// One adapter per widget class: show, read back, watch the user's edits.
template <typename W>
class Adapter : public data::FieldAdapter {
public:
    using Show = void (*)(W*, const QVariant&, const QString&);
    using Value = std::optional<QVariant> (*)(const W*);
    using Watch = QList<QMetaObject::Connection> (*)(W*, QObject*, std::function<void()>);

    // Captureless lambdas convert to these function pointers, so an adapter holds no state of its
    // own.
    Adapter(Show show, Value value, Watch watch) : show_(show), value_(value), watch_(watch) {}

    // qobject_cast also accepts subclasses of W; the static_casts below rely on the object being a
    // W.
    bool handles(const QObject* object) const override {
        return qobject_cast<const W*>(object) != nullptr;
    }
    void show(QObject* object, const QVariant& value, const QString& text) const override {
        show_(static_cast<W*>(object), value, text);
    }
    std::optional<QVariant> value(const QObject* object) const override {
        return value_(static_cast<const W*>(object));
    }
    QList<QMetaObject::Connection> watch(QObject* object, QObject* context,
                                         std::function<void()> edited) const override {
        return watch_(static_cast<W*>(object), context, std::move(edited));
    }

private:
    Show show_;
    Value value_;
    Watch watch_;
};

template <typename W, typename Signal>
QList<QMetaObject::Connection> on(W* w, QObject* context, std::function<void()> edited,
                                  Signal signal) {
    // The lambda drops the signal's arguments; the connection ends when context or w is destroyed.
    // One connection per call.
    return {QObject::connect(w, signal, context, [edited](auto&&...) { edited(); })};
}

// A masked box with nothing typed shows only its separators and blanks.
bool isBlankMasked(const QLineEdit* edit) {
    if (edit->inputMask().isEmpty()) return false;
    const QString t = edit->text();
    // E.g. a date mask with nothing typed shows "  /  /    ", which has no letter or digit, so it
    // counts as blank.
    return std::none_of(t.begin(), t.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

// The number of digits of a box's display format; 0 when it has none.
const char* const DisplayDigits = "displayDigits";

void install() {
    data::installFieldAdapter(std::make_shared<Adapter<QLineEdit>>(
        [](QLineEdit* e, const QVariant&, const QString& text) { e->setText(shownText(e, text)); },
        [](const QLineEdit* e) -> std::optional<QVariant> {
            // Anything else goes back as typed, mask separators included.
            if (e->text().isEmpty() || isBlankMasked(e)) return QVariant();
            return QVariant(e->text());
        },
        [](QLineEdit* e, QObject* c, std::function<void()> f) {
            return on(e, c, std::move(f), &QLineEdit::textChanged);
        }));
    data::installFieldAdapter(std::make_shared<Adapter<QCheckBox>>(
        [](QCheckBox* b, const QVariant& v, const QString&) {
            // Any nonzero value checks the box; Null leaves it unchecked.
            b->setChecked(!isNull(v) && v.toLongLong() != 0);
        },
        [](const QCheckBox* b) -> std::optional<QVariant> {
            if (b->checkState() == Qt::PartiallyChecked) return QVariant();
            // Checked is written as -1, unchecked as 0.
            return QVariant(qlonglong(b->isChecked() ? -1 : 0));
        },
        [](QCheckBox* b, QObject* c, std::function<void()> f) {
            return on(b, c, std::move(f), &QCheckBox::stateChanged);
        }));
    data::installFieldAdapter(std::make_shared<Adapter<QComboBox>>(
        [](QComboBox* c, const QVariant&, const QString& text) {
            if (c->isEditable()) {
                c->setEditText(text);
            } else {
                // A text not in the list gives findText -1, which clears the selection.
                c->setCurrentIndex(c->findText(text));
            }
        },
        [](const QComboBox* c) -> std::optional<QVariant> { return textOrNull(c->currentText()); },
        [](QComboBox* box, QObject* c, std::function<void()> f) {
            // Both signals are watched so that typing in an editable box and a change of selection
            // both report; f is copied into the first connection because it is used again.
            QList<QMetaObject::Connection> list = on(box, c, f, &QComboBox::currentTextChanged);
            list << on(box, c, f, &QComboBox::editTextChanged);
            return list;
        }));
    data::installFieldAdapter(std::make_shared<Adapter<QPlainTextEdit>>(
        [](QPlainTextEdit* p, const QVariant&, const QString& text) { p->setPlainText(text); },
        [](const QPlainTextEdit* p) -> std::optional<QVariant> {
            return textOrNull(p->toPlainText());
        },
        [](QPlainTextEdit* p, QObject* c, std::function<void()> f) {
            return on(p, c, std::move(f), &QPlainTextEdit::textChanged);
        }));
    data::installFieldAdapter(std::make_shared<Adapter<QLabel>>(
        [](QLabel* l, const QVariant&, const QString& text) { l->setText(text); },
        [](const QLabel*) -> std::optional<QVariant> { return std::nullopt; },
        [](QLabel*, QObject*, std::function<void()>) { return QList<QMetaObject::Connection>{}; }));
    data::installFieldAdapter(std::make_shared<Adapter<QSpinBox>>(
        [](QSpinBox* s, const QVariant& v, const QString&) {
            // Null shows the minimum, and the reader below then returns that minimum, not Null.
            s->setValue(isNull(v) ? s->minimum() : v.toInt());
        },
        [](const QSpinBox* s) -> std::optional<QVariant> {
            return QVariant(qlonglong(s->value()));
        },
        [](QSpinBox* s, QObject* c, std::function<void()> f) {
            return on(s, c, std::move(f), &QSpinBox::valueChanged);
        }));
    data::installFieldAdapter(std::make_shared<Adapter<QDoubleSpinBox>>(
        [](QDoubleSpinBox* s, const QVariant& v, const QString&) {
            s->setValue(isNull(v) ? s->minimum() : v.toDouble());
        },
        [](const QDoubleSpinBox* s) -> std::optional<QVariant> { return QVariant(s->value()); },
        [](QDoubleSpinBox* s, QObject* c, std::function<void()> f) {
            return on(s, c, std::move(f), &QDoubleSpinBox::valueChanged);
        }));
}

}  // namespace

void installFieldWidgets() {
    // call_once makes later calls harmless, even from several threads.
    static std::once_flag once;
    std::call_once(once, install);
}

// E.g. "7" with 3 digits gives "007"; "123456" with 5, or "-7", comes back unchanged.
QString zeroPadded(const QString& text, int digits) {
    if (text.isEmpty() || text.size() >= digits) return text;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return text;
    return QString(digits - text.size(), QLatin1Char('0')) + text;
}

QString shownText(const QLineEdit* box, const QString& text) {
    // A box never given a format has no property, which reads as 0, so its text passes unchanged.
    const int digits = box->property(DisplayDigits).toInt();
    return digits > 0 ? zeroPadded(text, digits) : text;
}

void setDisplayFormat(QLineEdit* box, const QString& zeros) {
    // The digit count is the length of zeros: "00000" gives 5; its characters are not checked.
    box->setProperty(DisplayDigits, int(zeros.size()));
    onLeavingBox(box, [box] {
        const QString shown = shownText(box, box->text());
        // setText runs only when padding changes the text, so an already padded box raises no
        // textChanged from here.
        if (shown != box->text()) box->setText(shown);
    });
}

}  // namespace framework
