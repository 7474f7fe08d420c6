#pragma once

// Scrolling of a window the user made smaller than its design.

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <vector>

class QScrollBar;
class QWidget;

namespace framework {

// Invariant: every control of the window can be brought into sight with the
// window's two scroll bars, while the frames that follow the window keep the
// size the window gives them. One offset, the scroll bars' values, moves
//  - the controls of each frame that follows the window and keeps its
//    designed room (addRoom), inside the frame, at most as far as that room
//    reaches past the part of the frame in sight;
//  - the window's controls that do not follow it, all together, at most as
//    far as they reach past the window's room in sight;
// and each scroll bar reaches as far as the farthest of them. A frame that
// follows without a room of its own (a grid) is never moved. Giving a
// control the focus brings it into sight.
class WindowScroll : public QObject {
public:
    explicit WindowScroll(QWidget* window);

    // A frame that follows the window and lays out its controls in at least
    // `designed` (pixels): narrower or lower, it shows part of them.
    void addRoom(QWidget* frame, QSize designed);
    // A control that follows the window and scrolls by itself, if at all.
    void addFollower(QWidget* child);
    // Ranges and places again, after the window or what it shows changed.
    void update();
    // Brings the control that has the focus into sight when none of it is
    // in sight (after the window was made smaller), if it is the window's.
    void bringFocusIntoSight();
    // Scrolls as little as brings the widget (a control of the window) whole
    // into sight, its left and top edges first where it cannot be whole;
    // onlyWhenHidden: only when none of it is in sight.
    void bringIntoSight(QWidget* widget, bool onlyWhenHidden = false);

    QScrollBar* horizontalBar() const { return horizontal_; }
    QScrollBar* verticalBar() const { return vertical_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Room {
        QPointer<QWidget> frame;
        QSize designed;
        QPoint shift;       // how far its controls are moved now
        QSize reach{0, 0};  // how far they reach past its part in sight
        QPoint placed;      // the shift its hand-placed controls have
    };
    struct Reach {
        QSize group{0, 0};         // of the controls that do not follow
        std::vector<QSize> rooms;  // of each room, in the order of rooms_
        QSize farthest() const;
    };

    bool follows(const QWidget* child) const;
    std::vector<QWidget*> unfollowed() const;
    QRect sight() const;
    // The part of a room's frame in sight, in the window's coordinates.
    QRect roomInSight(const Room& room) const;
    Reach reach() const;
    void placeRoom(Room& room);
    void apply();
    void updateLater();

    QWidget* window_;
    QScrollBar* horizontal_;
    QScrollBar* vertical_;
    std::vector<Room> rooms_;
    std::vector<QPointer<QWidget>> followers_;
    QPoint groupShift_;
    QSize groupReach_{0, 0};
    bool across_ = false;  // the bars shown
    bool down_ = false;
    bool busy_ = false;
    bool pending_ = false;
};

}  // namespace framework
