#pragma once

// The focus rule of entry fields: when a field gets the focus from the
// keyboard or the program, its text is selected from the caret to the end.
// The caret stays where the user left it; a text the program put into the
// field puts the caret at its start, so such a field gets its whole text
// selected and a first key replaces it. A click places the caret as usual.

#include <functional>

class QEvent;
class QLineEdit;
class QWidget;

namespace framework {

void applyFocusRule(QLineEdit* field);

// Whether a focus event is a box being entered or left, as the rules of the
// boxes (their checks on leaving, the commands a key box turns off) count it:
// the focus moving from box to box. A menu opened over a box (from the menu
// bar, with a key or the mouse) and closed again, or the window losing its
// activation to a message or another program and getting it back, leaves the
// box where it was: no leave and no enter. False for any other event.
bool entersOrLeavesBox(const QEvent& event);

// Runs check each time the focus leaves box as entersOrLeavesBox counts it:
// the way a box's check or format on leaving is installed, so that a menu
// opened over the box, or a message shown, runs none of them.
void onLeavingBox(QWidget* box, std::function<void()> check);

}  // namespace framework
