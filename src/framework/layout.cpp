/*
 * Builds the pieces the forms are made of: pages of labelled rows, entry boxes, right-aligned
 * button rows, the hidden grid frame and the select-from-caret focus rule. Box widths are pixel
 * sizes taken from the box's own style, font and text margins. fitBox and fitBoxAtLeast record the
 * requested width and mode as dynamic properties on the box, so refitBox can size it again after a
 * validator, such as a key filter, changes which characters it takes.
 */
#include "framework/layout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <QValidator>
#include <algorithm>

namespace framework {

FieldPage::FieldPage(QWidget* parent, int index)
    : frame_(new QFrame(parent)), rows_(new QFormLayout(frame_)) {
    frame_->setObjectName(QStringLiteral("Pagina%1").arg(index));
    frame_->setFrameShape(QFrame::StyledPanel);
    rows_->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rows_->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
}

QLineEdit* FieldPage::field(const QString& label, const QString& name, int maxLength,
                            int widthChars) {
    QLineEdit* edit = entryBox(frame_, name, maxLength, widthChars);
    row(label, edit);
    return edit;
}

QLineEdit* entryBox(QWidget* parent, const QString& name, int maxLength, int widthChars) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    // A maxLength or widthChars of 0 or less leaves the line edit's own limit and lets the layout
    // set the width.
    if (maxLength > 0) edit->setMaxLength(maxLength);
    if (widthChars > 0) fitBox(edit, widthChars);
    return edit;
}

int boxWidth(const QLineEdit* box, const QString& text) {
    QStyleOptionFrame option;
    option.initFrom(box);
    option.lineWidth =
        box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
    option.midLineWidth = 0;
    // The option describes a sunken line-edit frame, so the style adds the frame and padding of a
    // real box.
    option.state |= QStyle::State_Sunken;
    option.features = QStyleOptionFrame::None;
    // The box draws its text 2 px inside its contents on each side, with a
    // pixel for the caret after it.
    const QMargins margins = box->textMargins();
    // For a font whose digits advance 7 px and no text margins, boxWidth(box, 4) asks for 28 + 1 +
    // 4 = 33 px of contents, and the style then adds its frame.
    const QSize contents(
        box->fontMetrics().horizontalAdvance(text) + 1 + 2 * 2 + margins.left() + margins.right(),
        box->fontMetrics().height() + margins.top() + margins.bottom());
    return box->style()->sizeFromContents(QStyle::CT_LineEdit, &option, contents, box).width();
}

int boxWidth(const QLineEdit* box, int digits) {
    return boxWidth(box, QString(digits, QLatin1Char('0')));
}

void fitToLength(QLineEdit* box) {
    fitBox(box, box->maxLength());
}

QChar widestCharacter(const QLineEdit* box) {
    static const QString candidates =
        QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const QValidator* validator = box->validator();
    QChar widest = QLatin1Char('0');
    int widestAdvance = box->fontMetrics().horizontalAdvance(widest);
    for (QChar c : candidates) {
        if (validator) {
            QString typed(c);
            int pos = 1;
            // A candidate counts only when the validator neither refuses it nor changes it, so a
            // filter that strips refused characters and still answers Acceptable is caught by the
            // comparison. Ties keep the earlier character, starting from '0'.
            if (validator->validate(typed, pos) == QValidator::Invalid || typed != QString(c))
                continue;
        }
        if (const int advance = box->fontMetrics().horizontalAdvance(c); advance > widestAdvance) {
            widest = c;
            widestAdvance = advance;
        }
    }
    return widest;
}

namespace {

const char* const kFitChars = "dorviFitChars";
const char* const kFitAtLeast = "dorviFitAtLeast";

int fittedWidth(const QLineEdit* box, int widthChars) {
    // With maxLength 8, widthChars 10 and no mask, 8 ≤ 10, so the width is the larger of ten zeros
    // and eight of the widest accepted character. With maxLength 30 only the ten zeros count.
    int width = boxWidth(box, widthChars);
    // A box masked for dates or times shows its mask's digits.
    if (box->maxLength() <= std::min(widthChars, kLongestShortBox) && box->inputMask().isEmpty())
        width = std::max(width, boxWidth(box, QString(box->maxLength(), widestCharacter(box))));
    return width;
}

}  // namespace

// Fixed width here, minimum width in fitBoxAtLeast. Both keep the count and the mode on the box
// for refitBox.
void fitBox(QLineEdit* box, int widthChars) {
    box->setProperty(kFitChars, widthChars);
    box->setProperty(kFitAtLeast, false);
    box->setFixedWidth(fittedWidth(box, widthChars));
}

void fitBoxAtLeast(QLineEdit* box, int widthChars) {
    box->setProperty(kFitChars, widthChars);
    box->setProperty(kFitAtLeast, true);
    box->setMinimumWidth(fittedWidth(box, widthChars));
}

void refitBox(QLineEdit* box) {
    const QVariant chars = box->property(kFitChars);
    // A box never fitted has no such property and keeps its width.
    if (!chars.isValid()) return;
    if (box->property(kFitAtLeast).toBool())
        fitBoxAtLeast(box, chars.toInt());
    else
        fitBox(box, chars.toInt());
}

QCheckBox* FieldPage::check(const QString& label, const QString& name) {
    auto* box = new QCheckBox(frame_);
    box->setObjectName(name);
    row(label, box);
    return box;
}

QComboBox* FieldPage::combo(const QString& label, const QString& name) {
    auto* box = new QComboBox(frame_);
    box->setObjectName(name);
    row(label, box);
    return box;
}

void FieldPage::row(const QString& label, QWidget* widget) {
    auto* caption = new QLabel(label, frame_);
    caption->setBuddy(widget);
    rows_->addRow(caption, widget);
}

QPushButton* button(QWidget* parent, const QString& caption, const QString& name) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Not auto-default, so a button that only has the focus does not take Enter from the window's
    // default button.
    b->setAutoDefault(false);
    return b;
}

QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons) {
    auto* row = new QHBoxLayout;
    // The stretch comes first and pushes the buttons to the right. The layout has no parent until
    // the caller adds it.
    row->addStretch(1);
    for (QPushButton* b : buttons) row->addWidget(b);
    return row;
}

QFrame* gridFrame(QWidget* parent, QTableView** grid) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("Griglia"));
    auto* view = new QTableView(frame);
    view->setObjectName(QStringLiteral("DBGriglia"));
    frame->hide();
    if (grid) *grid = view;
    return frame;
}

int charWidth(const QWidget* widget, int n) {
    return widget->fontMetrics().averageCharWidth() * n;
}

namespace {

class SelectFromCaret : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) {
            if (auto* field = qobject_cast<QLineEdit*>(watched)) {
                // Deferred so the field's own focus handling, which still runs because the filter
                // returns false, places the caret first. For the text "12345" with the caret at 2,
                // "345" is selected.
                QTimer::singleShot(0, field, [field] {
                    const int from = field->cursorPosition();
                    field->setSelection(from, field->text().length() - from);
                });
            }
        }
        return false;
    }
};

}  // namespace

void selectFromCaretOnFocus(QLineEdit* field) {
    // The filter is a child of the field and is deleted with it.
    field->installEventFilter(new SelectFromCaret(field));
}

}  // namespace framework
