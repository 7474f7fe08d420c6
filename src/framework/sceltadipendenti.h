#pragma once

// SceltaDipendenti: the employee block of the windows that work on one
// employee or a range of employee numbers (the marks-and-hours print, the
// purge, the printed hour cards).

#include <QString>
#include <QWidget>
#include <cstdint>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace framework {

// What an empty end of the range means.
enum class EmptyEnds {
    Defaulted,  // the first end becomes 0, the last 99999
    Refused     // "Inserire il dipendente iniziale" / "... finale"
};

// The checks of the block when its window runs, in order:
//   - single mode with the first box empty: "Inserire un dipendente";
//     otherwise in single mode the last box takes the text of the first;
//   - empty ends defaulted or refused;
//   - both texts must be whole numbers: "Verificare che i dati siano
//     inseriti correttamente" (a number beyond 32 bits, such as 9e99, too);
//   - first greater than last: "Intervallo tra dipendenti errato".
// The texts the checks wrote into the boxes come back in firstText and
// lastText, also when a later check fails.
struct EmployeeRangeCheck {
    bool ok = false;
    QString message;  // the warning when not ok
    QString firstText, lastText;
    std::int64_t first = 0, last = 0;
};
EmployeeRangeCheck checkEmployeeRange(bool single, const QString& firstText,
                                      const QString& lastText, EmptyEnds emptyEnds);

// The block as a widget: the mode box FDipS, the caption of the employee
// row, the first box FDip1, the picker (single mode only) and the last box
// FDip2. The windows name the controls as their own documents do.
class SceltaDipendenti : public QWidget {
    Q_OBJECT
public:
    struct Names {
        QString caption;  // "Label3" or "Label4"
        QString picker;   // "SSCommand2" or "SSCommand1"
        // The mode box's caption: on the box itself, or on a label of its
        // own ("Label1") beside a box without caption.
        QString modeLabel;
    };
    SceltaDipendenti(const Names& names, QWidget* parent = nullptr);

    // Range mode with both boxes empty.
    void reset();
    // The mode switch of a click on FDipS: the texts stay.
    void applyMode();
    bool single() const;
    // The checks; the texts they wrote go into the boxes.
    EmployeeRangeCheck check(EmptyEnds emptyEnds);
    // Every employee by number in the selection dialog; the chosen number
    // goes into FDip1, which gets the focus.
    void pick();

    QCheckBox* FDipS = nullptr;
    QLabel* modeLabel = nullptr;  // nullptr when the box carries the caption
    QLabel* caption = nullptr;
    QLineEdit* FDip1 = nullptr;
    QPushButton* picker = nullptr;
    QLineEdit* FDip2 = nullptr;
};

// The page of the windows that work on employees and a range of days: the
// frame Pagina0 holding the employee block, "Da data a data" with FDat1 and
// FDat2 (dates only), and the window's two buttons along the bottom; the
// page fills the form.
struct EmployeeDaysPage {
    QFrame* page = nullptr;
    SceltaDipendenti* employees = nullptr;
    QLineEdit* FDat1 = nullptr;
    QLineEdit* FDat2 = nullptr;
};
EmployeeDaysPage employeeDaysPage(QWidget* form, const SceltaDipendenti::Names& names,
                                  QPushButton* run, QPushButton* cancel);

}  // namespace framework
