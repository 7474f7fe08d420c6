#pragma once

// The widgets a data control binds, as the data layer's field adapters:
// QLineEdit (text; dates in the short-date format, an empty or blank masked
// text is Null), QCheckBox (Yes/No: -1 / 0, partly checked is Null),
// QComboBox (current text), QPlainTextEdit, QLabel (shows only),
// QSpinBox / QDoubleSpinBox (Null shows the minimum).
//
// Installed once, before the first window is made (FormArchivio does it);
// harmless to call again.

#include <QString>

class QLineEdit;

namespace framework {

void installFieldWidgets();

// A box with a display format of zeros ("00000"), as a masked box has: a
// whole number in it shows with at least that many digits (12 shows
// "00012"), when a value of its field is shown and when the focus leaves it.
// Any other text (empty, a sign, letters) stays as it is.
void setDisplayFormat(QLineEdit* box, const QString& zeros);
// The text as such a box shows it.
QString zeroPadded(const QString& text, int digits);
// A text as the box shows it (unchanged when the box has no display format).
QString shownText(const QLineEdit* box, const QString& text);

}  // namespace framework
