#pragma once

// The caption a procedure window's title bar draws. The windows were
// designed for a narrower title type than this platform's: a long caption
// ("Stampa cartellino ore dipendenti") would be cut short at the designed
// width, so its type is narrowed just enough for it to stand whole.

#include <QString>

class QMdiSubWindow;
class QTabBar;

namespace framework {

// The caption as the title bar draws it now: the window's title, or a
// shortened one ending in "…" when it has no room.
QString drawnCaption(QMdiSubWindow& sub);

// Narrows the title bar's type, from the window's own type down to 80 % of
// its width, until drawnCaption() is the whole title; the window's own type
// when the title stands whole in it (or does not even at 80 %). Only the
// title bar is narrowed: the window and its controls keep their own type.
void fitCaption(QMdiSubWindow& sub);

// The labels of a tab bar whole within `width` pixels, each on its tab:
// in the type of the bar's window, or in a narrower one where that has not
// the room.
void fitTabLabels(QTabBar& bar, int width);

}  // namespace framework
