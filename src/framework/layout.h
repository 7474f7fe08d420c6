#pragma once

// Layout helpers shared by the forms, so that every window reads alike:
// a page of label + field rows, and a row of buttons.

#include <QString>
#include <initializer_list>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;

namespace framework {

// A page frame: a QFrame named "Pagina<n>" with a form layout of rows.
class FieldPage {
public:
    FieldPage(QWidget* parent, int index);

    QFrame* frame() const { return frame_; }
    QFormLayout* rows() const { return rows_; }

    // A label and a line edit named `name`; maxLength 0 leaves it unlimited;
    // widthChars 0 lets the field stretch, otherwise it is fitted by fitBox.
    QLineEdit* field(const QString& label, const QString& name, int maxLength = 0,
                     int widthChars = 0);
    QCheckBox* check(const QString& label, const QString& name);
    QComboBox* combo(const QString& label, const QString& name);
    // Any widget in a labelled row.
    void row(const QString& label, QWidget* widget);

private:
    QFrame* frame_;
    QFormLayout* rows_;
};

// An entry box named `name` ("FCod") outside a page; maxLength 0 leaves it
// unlimited, widthChars 0 lets it stretch, otherwise it is fitted by fitBox.
QLineEdit* entryBox(QWidget* parent, const QString& name, int maxLength = 0, int widthChars = 0);
// Width in pixels at which a box shows `text` whole, caret included: the
// text, the box's inner margins and its frame in the box's style and type.
int boxWidth(const QLineEdit* box, const QString& text);
// The same for n digits ("00/00/0000" needs 10 minus the slashes' saving).
int boxWidth(const QLineEdit* box, int digits);
// Fixes the box's width at its longest value: as many characters as it
// takes (its maximum length), each the widest it accepts, whole in its own
// type.
void fitToLength(QLineEdit* box);
// The widest character among digits and letters that the box accepts: a box
// with a key filter takes digits (and the filter's signs), any other takes
// letters too.
QChar widestCharacter(const QLineEdit* box);
// A box that takes more characters than this holds a text, which scrolls.
constexpr int kLongestShortBox = 10;
// Fixes the box's width at `widthChars` digits, or wider: a short box that
// takes no more than `widthChars` characters shows its longest value whole,
// as many of its widest character as it takes. A key filter fitted later
// sizes it again.
void fitBox(QLineEdit* box, int widthChars);
// The same as the least width of a box that stretches.
void fitBoxAtLeast(QLineEdit* box, int widthChars);
// Sizes again a box fitted by fitBox or fitBoxAtLeast, after what it accepts
// changed; any other box is left alone.
void refitBox(QLineEdit* box);
// A push button named `name` ("SSEsegui") with its caption.
QPushButton* button(QWidget* parent, const QString& caption, const QString& name);
// A row of buttons, right-aligned.
QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons);
// The grid frame Griglia with the grid DBGriglia on it (hidden until the grid
// view is switched on); the window places both (ArchiveForm::placePages).
QFrame* gridFrame(QWidget* parent, QTableView** grid);
// Width in pixels of n average characters of the widget's font.
int charWidth(const QWidget* widget, int n);
// The focus rule of entry fields: a field that gets the focus selects from
// the caret over the length of its text, so a field the program has just
// filled is wholly selected and typing replaces it.
void selectFromCaretOnFocus(QLineEdit* field);

}  // namespace framework
