#include "framework/windowscroll.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <algorithm>

#include "framework/formarchivio.h"

namespace framework {

namespace {

// The shift along one axis that brings [from, to) into [start, end): as
// little as needed, the start edge first where it cannot be whole.
int shiftIntoSight(int from, int to, int start, int end) {
    int shift = 0;
    if (to > end) shift = to - end;
    if (from - shift < start) shift = from - start;
    return shift;
}

}  // namespace

WindowScroll::WindowScroll(FormArchivio* form) {
    setObjectName(QStringLiteral("WindowScroll"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    // The room is sized here, not by the scroll area: a form whose layout
    // trades height for width would otherwise ask for a bar it does not need.
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    horizontalScrollBar()->setObjectName(QStringLiteral("WindowScrollAcross"));
    verticalScrollBar()->setObjectName(QStringLiteral("WindowScrollDown"));
    horizontalScrollBar()->setFocusPolicy(Qt::NoFocus);
    verticalScrollBar()->setFocusPolicy(Qt::NoFocus);
    setWindowTitle(form->windowTitle());
    setWidget(form);
    form->setScroll(this);
    roomChanged();
    form->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        FormArchivio* f = this->form();
        if (!now || !f || !f->isAncestorOf(now)) return;
        // The focus coming back to the control that had it when an arrangement
        // showed the top left corner (as the arranging menu closes and the
        // window system gives the main window back its activation) is no move
        // of the user's: the window stays as the arrangement left it.
        if (now == topLeftFocus_) return;
        topLeftFocus_ = nullptr;
        bringIntoSight(now);
        // Once the layouts placed what the focus change showed or moved,
        // unless an arrangement showed the top left corner since (the focus
        // given back as the arranging menu closed).
        QTimer::singleShot(0, this, [this, target = QPointer<QWidget>(now), at = topLeftShown_] {
            if (target && target->hasFocus() && at == topLeftShown_) bringIntoSight(target);
        });
    });
}

FormArchivio* WindowScroll::form() const {
    return qobject_cast<FormArchivio*>(widget());
}

QRect WindowScroll::sight() const {
    const QWidget* f = widget();
    if (!f) return {};
    return QRect(f->mapFrom(viewport(), QPoint(0, 0)), viewport()->size()) & f->rect();
}

void WindowScroll::bringIntoSight(QWidget* w, bool onlyWhenHidden) {
    QWidget* f = widget();
    if (!f || !w || !f->isAncestorOf(w)) return;
    const QRect place(w->mapTo(f, QPoint(0, 0)), w->size());
    const QRect in = sight();
    if (onlyWhenHidden && place.intersects(in)) return;
    const int across = shiftIntoSight(place.left(), place.left() + place.width(), in.left(),
                                      in.left() + in.width());
    const int down =
        shiftIntoSight(place.top(), place.top() + place.height(), in.top(), in.top() + in.height());
    if (across != 0) horizontalScrollBar()->setValue(horizontalScrollBar()->value() + across);
    if (down != 0) verticalScrollBar()->setValue(verticalScrollBar()->value() + down);
}

namespace {
// The room the form needs: the one it keeps, else the one its layout needs.
QSize roomOf(const QWidget& form) {
    QSize least = form.minimumSize();
    if (least.isEmpty()) least = least.expandedTo(form.minimumSizeHint());
    return least;
}
}  // namespace

void WindowScroll::showTopLeft() {
    ++topLeftShown_;
    if (QWidget* f = widget()) {
        QWidget* focus = QApplication::focusWidget();
        topLeftFocus_ = focus && f->isAncestorOf(focus) ? focus : f->focusWidget();
    }
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
}

int WindowScroll::barExtent() const {
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

std::pair<bool, bool> WindowScroll::barsAt(QSize area) const {
    const QWidget* f = widget();
    if (!f) return {false, false};
    // A bar shows only where the least reaches past the room in sight, and
    // takes its breadth from the other direction.
    const QSize least = roomOf(*f);
    const int extent = barExtent();
    bool across = least.width() > area.width();
    bool down = least.height() > area.height();
    if (across && !down) down = least.height() > area.height() - extent;
    if (down && !across) across = least.width() > area.width() - extent;
    return {across, down};
}

void WindowScroll::roomChanged() {
    QWidget* f = widget();
    if (!f) return;
    const QSize least = roomOf(*f);
    // The form is made as large as the room the bars leave, and the bars
    // range over what it has more.
    const QSize area = contentsRect().size();
    const int extent = barExtent();
    const auto [across, down] = barsAt(area);
    const QSize sight(area.width() - (down ? extent : 0), area.height() - (across ? extent : 0));
    f->resize(sight.expandedTo(least));
    // The bars as reckoned here, not as the scroll area would guess them
    // from ranges it has not yet set; shown or hidden once the event that
    // asked is over: a bar shown while the window is drawn off screen (its
    // caption's fitting) would stay shown.
    bars_ = {across, down};
    if (barsPending_) return;
    barsPending_ = true;
    QTimer::singleShot(0, this, [this] {
        barsPending_ = false;
        setHorizontalScrollBarPolicy(bars_.first ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(bars_.second ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    });
}

void WindowScroll::showEvent(QShowEvent* event) {
    QScrollArea::showEvent(event);
    roomChanged();
}

bool WindowScroll::eventFilter(QObject* watched, QEvent* event) {
    if (watched == widget() && event->type() == QEvent::WindowTitleChange)
        setWindowTitle(widget()->windowTitle());
    return QScrollArea::eventFilter(watched, event);
}

void WindowScroll::resizeEvent(QResizeEvent* event) {
    roomChanged();
    QScrollArea::resizeEvent(event);
    // The room in sight resized with the window, not only as its bars came
    // or went (the scroll area is told of both): a bar shown after an
    // arrangement showed the top left corner leaves it in sight.
    if (size() == windowSize_) return;
    windowSize_ = size();
    // The control that has the focus, if none of it is in sight any more.
    QWidget* focus = QApplication::focusWidget();
    if (focus && widget() && widget()->isAncestorOf(focus)) bringIntoSight(focus, true);
}

void WindowScroll::closeEvent(QCloseEvent* event) {
    // The sub-window closes the room: the form closes with it, or keeps it open.
    if (widget() && !widget()->close()) {
        event->ignore();
        return;
    }
    QScrollArea::closeEvent(event);
}

void WindowScroll::keyPressEvent(QKeyEvent* event) {
    event->ignore();
}

bool WindowScroll::focusNextPrevChild(bool next) {
    // The focus moves as in the form; the focus change brings it into sight.
    return QWidget::focusNextPrevChild(next);
}

FormArchivio* formIn(const QMdiSubWindow* window) {
    if (!window) return nullptr;
    if (auto* form = qobject_cast<FormArchivio*>(window->widget())) return form;
    if (auto* room = qobject_cast<WindowScroll*>(window->widget())) return room->form();
    return nullptr;
}

FormArchivio& formOf(const QMdiSubWindow& window) {
    FormArchivio* form = formIn(&window);
    if (!form) qFatal("the window \"%s\" holds no form", qPrintable(window.windowTitle()));
    return *form;
}

}  // namespace framework
