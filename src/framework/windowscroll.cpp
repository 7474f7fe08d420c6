#include "framework/windowscroll.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>

namespace framework {

namespace {

// How far `inner` reaches past the end of `outer` (pixels, never less than 0).
QSize reachPast(const QRect& inner, const QRect& outer) {
    return {std::max(0, inner.x() + inner.width() - (outer.x() + outer.width())),
            std::max(0, inner.y() + inner.height() - (outer.y() + outer.height()))};
}

// The shift along one axis that brings [from, to) into [start, end): as
// little as needed, the start edge first where it cannot be whole.
int shiftIntoSight(int from, int to, int start, int end) {
    int shift = 0;
    if (to > end) shift = to - end;
    if (from - shift < start) shift = from - start;
    return shift;
}

// True when the widget is one of the items of the layout or of a layout in it.
bool laysOut(QLayout* layout, const QWidget* widget) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == widget) return true;
        if (item->layout() && laysOut(item->layout(), widget)) return true;
    }
    return false;
}

// Marks the layout and every layout in it to be placed afresh.
void invalidateAll(QLayout* layout) {
    for (int i = 0; i < layout->count(); ++i)
        if (QLayout* inner = layout->itemAt(i)->layout()) invalidateAll(inner);
    layout->invalidate();
}

}  // namespace

QSize WindowScroll::Reach::farthest() const {
    QSize far = group;
    for (const QSize& r : rooms) far = far.expandedTo(r);
    return far;
}

WindowScroll::WindowScroll(QWidget* window)
    : QObject(window),
      window_(window),
      horizontal_(new QScrollBar(Qt::Horizontal, window)),
      vertical_(new QScrollBar(Qt::Vertical, window)) {
    horizontal_->setObjectName(QStringLiteral("WindowScrollAcross"));
    vertical_->setObjectName(QStringLiteral("WindowScrollDown"));
    for (QScrollBar* bar : {horizontal_, vertical_}) {
        bar->hide();
        bar->setRange(0, 0);
        bar->setFocusPolicy(Qt::NoFocus);
        connect(bar, &QScrollBar::valueChanged, this, [this] { apply(); });
    }
    window_->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && window_->isVisible() && window_->isAncestorOf(now)) bringIntoSight(now);
    });
}

void WindowScroll::addRoom(QWidget* frame, QSize designed) {
    rooms_.push_back({frame, designed, {}});
    // The frame's own layout would take the frame's room after every
    // resize: it acts only where this places it.
    if (frame->layout()) frame->layout()->setEnabled(false);
    frame->installEventFilter(this);
    placeRoom(rooms_.back());
}

void WindowScroll::addFollower(QWidget* child) {
    followers_.emplace_back(child);
}

bool WindowScroll::follows(const QWidget* child) const {
    for (const QPointer<QWidget>& f : followers_)
        if (f == child) return true;
    for (const Room& r : rooms_)
        if (r.frame == child) return true;
    return false;
}

std::vector<QWidget*> WindowScroll::unfollowed() const {
    std::vector<QWidget*> found;
    for (QWidget* w : window_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!w->isWindow() && w != horizontal_ && w != vertical_ && !follows(w)) found.push_back(w);
    return found;
}

QRect WindowScroll::sight() const {
    QRect s = window_->rect();
    const int extent = window_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, window_);
    if (down_) s.setWidth(s.width() - extent);
    if (across_) s.setHeight(s.height() - extent);
    return s;
}

QRect WindowScroll::roomInSight(const Room& room) const {
    const QRect contents = room.frame->contentsRect();
    return QRect(room.frame->mapTo(window_, contents.topLeft()), contents.size()) & sight();
}

WindowScroll::Reach WindowScroll::reach() const {
    Reach r;
    QRect group;
    for (QWidget* w : unfollowed())
        if (w->isVisibleTo(window_)) group |= w->geometry().translated(groupShift_);
    if (!group.isEmpty()) r.group = reachPast(group, sight());
    for (const Room& room : rooms_) {
        QSize past(0, 0);
        if (room.frame && room.frame->isVisibleTo(window_)) {
            const QRect in = roomInSight(room);
            past = QSize(std::max(0, room.designed.width() - std::max(0, in.width())),
                         std::max(0, room.designed.height() - std::max(0, in.height())));
        }
        r.rooms.push_back(past);
    }
    return r;
}

void WindowScroll::update() {
    if (busy_) return;
    busy_ = true;
    pending_ = false;
    const int extent = window_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, window_);
    for (QScrollBar* bar : {horizontal_, vertical_}) bar->blockSignals(true);
    // A window that lays itself out is never smaller than its controls.
    across_ = down_ = false;
    Reach r;
    if (!window_->layout()) {
        // A bar takes room from the other direction: ask again until both settle.
        for (int pass = 0; pass < 3; ++pass) {
            r = reach();
            const QSize far = r.farthest();
            const bool across = across_ || far.width() > 0, down = down_ || far.height() > 0;
            if (across == across_ && down == down_) break;
            across_ = across;
            down_ = down;
        }
    }
    const bool across = across_, down = down_;
    const QSize far = r.farthest();
    const QRect s = window_->rect();
    horizontal_->setGeometry(0, s.height() - extent, s.width() - (down ? extent : 0), extent);
    vertical_->setGeometry(s.width() - extent, 0, extent, s.height() - (across ? extent : 0));
    horizontal_->setRange(0, across ? far.width() : 0);
    vertical_->setRange(0, down ? far.height() : 0);
    horizontal_->setPageStep(std::max(1, s.width() - (down ? extent : 0)));
    vertical_->setPageStep(std::max(1, s.height() - (across ? extent : 0)));
    horizontal_->setSingleStep(20);
    vertical_->setSingleStep(20);
    horizontal_->setVisible(across);
    vertical_->setVisible(down);
    horizontal_->raise();
    vertical_->raise();
    for (QScrollBar* bar : {horizontal_, vertical_}) bar->blockSignals(false);
    groupReach_ = r.group;
    for (size_t i = 0; i < rooms_.size() && i < r.rooms.size(); ++i) rooms_[i].reach = r.rooms[i];
    for (QWidget* w : unfollowed()) w->installEventFilter(this);
    apply();
    busy_ = false;
}

void WindowScroll::apply() {
    const QPoint offset(horizontal_->value(), vertical_->value());
    const QPoint group(std::min(offset.x(), groupReach_.width()),
                       std::min(offset.y(), groupReach_.height()));
    if (group != groupShift_) {
        const QPoint by = groupShift_ - group;
        groupShift_ = group;
        for (QWidget* w : unfollowed()) w->move(w->pos() + by);
    }
    for (Room& room : rooms_) {
        const QPoint shift(std::min(offset.x(), room.reach.width()),
                           std::min(offset.y(), room.reach.height()));
        if (shift == room.shift || !room.frame) continue;
        room.shift = shift;
        placeRoom(room);
    }
}

void WindowScroll::placeRoom(Room& room) {
    if (!room.frame) return;
    QLayout* layout = room.frame->layout();
    if (!layout) return;
    // Laid out unmoved (a layout does not place at a negative origin), then
    // moved by the shift; a control placed by hand moves by the change.
    const QRect contents = room.frame->contentsRect();
    invalidateAll(layout);
    layout->setGeometry(QRect(contents.topLeft(), contents.size().expandedTo(room.designed)));
    const QPoint change = room.placed - room.shift;
    for (QWidget* w : room.frame->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (w->isWindow()) continue;
        w->move(w->pos() + (laysOut(layout, w) ? -room.shift : change));
    }
    room.placed = room.shift;
}

void WindowScroll::bringFocusIntoSight() {
    QWidget* focus = QApplication::focusWidget();
    if (focus && window_->isAncestorOf(focus)) bringIntoSight(focus, true);
}

void WindowScroll::bringIntoSight(QWidget* widget, bool onlyWhenHidden) {
    if (pending_) update();
    const Room* room = nullptr;
    QWidget* top = widget;
    for (QWidget* p = widget->parentWidget(); p && p != window_; p = p->parentWidget()) {
        for (const Room& r : rooms_)
            if (!room && r.frame == p) room = &r;
        top = p;
    }
    if (top->parentWidget() != window_) return;
    QRect area;
    QPoint shift;
    QSize reach;
    if (room) {
        area = roomInSight(*room);
        shift = room->shift;
        reach = room->reach;
    } else if (!follows(top)) {
        area = sight();
        shift = groupShift_;
        reach = groupReach_;
    } else {
        return;
    }
    const QRect place(widget->mapTo(window_, QPoint(0, 0)), widget->size());
    if (onlyWhenHidden && place.intersects(area)) return;
    const int across =
        shiftIntoSight(place.x(), place.x() + place.width(), area.x(), area.x() + area.width());
    const int down =
        shiftIntoSight(place.y(), place.y() + place.height(), area.y(), area.y() + area.height());
    if (across != 0)
        horizontal_->setValue(std::clamp(shift.x() + across, 0, std::max(0, reach.width())));
    if (down != 0)
        vertical_->setValue(std::clamp(shift.y() + down, 0, std::max(0, reach.height())));
}

void WindowScroll::updateLater() {
    if (pending_ || busy_) return;
    pending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (pending_) update();
        },
        Qt::QueuedConnection);
}

bool WindowScroll::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == window_) {
        if (type == QEvent::Wheel) {
            auto* wheel = static_cast<QWheelEvent*>(event);
            const bool across = wheel->angleDelta().x() != 0 && wheel->angleDelta().y() == 0;
            QScrollBar* bar = across ? horizontal_ : vertical_;
            if (bar->maximum() > 0) {
                QApplication::sendEvent(bar, event);
                return true;
            }
        }
        return false;
    }
    for (Room& room : rooms_) {
        if (room.frame != watched) continue;
        if (type == QEvent::Resize || type == QEvent::LayoutRequest || type == QEvent::Show)
            placeRoom(room);
        if (type == QEvent::Resize || type == QEvent::Show || type == QEvent::Hide) updateLater();
        return false;
    }
    if (type == QEvent::Show || type == QEvent::Hide) updateLater();
    return false;
}

}  // namespace framework
