#pragma once

// The focus rule of entry fields: when a field gets the focus from the
// keyboard or the program, its text is selected from the caret to the end.
// The caret stays where the user left it; a text the program put into the
// field puts the caret at its start, so such a field gets its whole text
// selected and a first key replaces it. A click places the caret as usual.

class QLineEdit;

namespace framework {

void applyFocusRule(QLineEdit* field);

}  // namespace framework
