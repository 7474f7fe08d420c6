#pragma once

// The widgets a data control binds, as the data layer's field adapters:
// QLineEdit (text; dates in the short-date format, an empty or blank masked
// text is Null), QCheckBox (Yes/No: -1 / 0, partly checked is Null),
// QComboBox (current text), QPlainTextEdit, QLabel (shows only),
// QSpinBox / QDoubleSpinBox (Null shows the minimum).
//
// Installed once, before the first window is made (FormArchivio does it);
// harmless to call again.

namespace framework {

void installFieldWidgets();

}  // namespace framework
