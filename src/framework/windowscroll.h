#pragma once

// The scrolled room a procedure window's form stands in.

#include <QPointer>
#include <QScrollArea>
#include <utility>

class QMdiSubWindow;

namespace framework {

class FormArchivio;

// Invariant: one thing places a window's controls. The form lays out its
// controls in its own room, as large as the window's room in sight and never
// smaller than the room its controls need (the form's minimum size); this
// moves that whole room under the window's two scroll bars, which show only
// where the room reaches past what is in sight. A control given the focus is
// brought into sight; so is the one that has it when the window is made
// smaller and none of it shows any more. An arrangement shows the form from
// its top left corner, where its first row is, and the focus coming back to
// the control that had it then leaves it there.
class WindowScroll : public QScrollArea {
    Q_OBJECT

public:
    // Holds the form; put the returned room in the sub-window in its place.
    explicit WindowScroll(FormArchivio* form);

    FormArchivio* form() const;
    // The part of the form in sight, in the form's coordinates.
    QRect sight() const;
    // Scrolls as little as brings the widget (one of the form's) whole into
    // sight, its left and top edges first where it cannot be whole;
    // onlyWhenHidden: only when none of it is in sight.
    void bringIntoSight(QWidget* widget, bool onlyWhenHidden = false);
    // Scrolls back to the form's top left corner, where its first row is.
    void showTopLeft();
    // Ranges again after the room the form needs changed.
    void roomChanged();
    // The bars (across, down) the window shows with a room of area in it
    // (pixels, bars included), for the room the form needs now.
    std::pair<bool, bool> barsAt(QSize area) const;
    // How broad a bar is (pixels).
    int barExtent() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Keys the controls leave go on to the window, as without the room.
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    std::pair<bool, bool> bars_{false, false};  // across, down
    bool barsPending_ = false;
    int topLeftShown_ = 0;            // how many times showTopLeft scrolled
    QPointer<QWidget> topLeftFocus_;  // the focused control as the top left was shown
    QSize windowSize_;                // the room's own size at its last resize
};

// The form a procedure window holds, in its scrolled room or directly;
// nullptr when it holds none.
FormArchivio* formIn(const QMdiSubWindow* window);
// The form of a window of the main window's area, each of which holds one:
// a window without one is a programming error and ends the program.
FormArchivio& formOf(const QMdiSubWindow& window);

}  // namespace framework
