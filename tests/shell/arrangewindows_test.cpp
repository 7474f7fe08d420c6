// The window arrangements of "Visualizza", chosen with the keys as a user
// does (Alt+V, the arrows, Enter): a cascade keeps each window at the size
// it has, staggered, the active one in front; tiling gives each window its
// share of the area, and a window smaller than its design keeps its controls
// at their places and sizes, never one over another. A window never keeps,
// nor opens at, a size too small for its caption and its first row of
// controls.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <utility>

#include "common/temparea.h"
#include "data/database.h"
#include "framework/archiveform.h"
#include "framework/caption.h"
#include "framework/catalogue.h"
#include "framework/corvanem.h"
#include "framework/formarchivio.h"
#include "framework/formhooks.h"
#include "framework/windowscroll.h"
#include "platform/dialogrunner.h"
#include "shell/corvane.h"
#include "shellfixture.h"

inline void PrintTo(const QSize& s, std::ostream* os) {
    *os << s.width() << "x" << s.height();
}

namespace {

using framework::FormArchivio;
using framework::twipsToPixels;

enum Arrangement { Cascade = 0, TileHorizontally = 1, TileVertically = 2 };

class ArrangeWindows : public shell_test::InstalledProgram {
protected:
    void SetUp() override {
        InstalledProgram::SetUp();
        if (HasFatalFailure()) return;
        // The main window as large as on a 1280 by 1024 screen.
        w().resize(1280, 1000);
        QApplication::processEvents();
        workingCompany(QStringLiteral("Alfa Srl"));
    }

    // A procedure window opened through its menu item, with no kept settings.
    FormArchivio* open(const QString& form) {
        const framework::Procedure* entry = framework::procedureForForm(form);
        if (!entry) return nullptr;
        std::filesystem::remove(framework::settingsFile(entry->procedure));
        trigger(entry->menu.toLatin1().constData());
        FormArchivio* f = active();
        return f && f->objectName() == form ? f : nullptr;
    }

    // "Visualizza" opened with Alt+V and an item chosen with the arrows and Enter.
    void arrange(Arrangement item) {
        press(Qt::Key_V, Qt::AltModifier);
        QWidget* menu = QApplication::activePopupWidget();
        ASSERT_NE(menu, nullptr) << "Alt+V opened no menu";
        for (int i = 0; i < item; ++i) QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
        QApplication::processEvents();
    }

    // "Visualizza" opened with a click on the menu bar and an item clicked.
    void arrangeByMouse(Arrangement item) {
        QMenuBar* bar = w().menuBar();
        auto* menu = w().findChild<QMenu*>(QStringLiteral("mnuWind"));
        ASSERT_NE(menu, nullptr);
        QTest::mouseClick(bar, Qt::LeftButton, {},
                          bar->actionGeometry(menu->menuAction()).center());
        QApplication::processEvents();
        ASSERT_EQ(QApplication::activePopupWidget(), menu) << "the click opened no menu";
        QAction* chosen = menu->actions().at(item);
        QTest::mouseMove(menu, menu->actionGeometry(chosen).center());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
        QApplication::processEvents();
    }

    QRect area() { return w().mdiArea()->viewport()->rect(); }

    static QSize designedPixels(FormArchivio* form) {
        const QSize twips = form->designSize();
        const QWidget* frame = form->windowFrame();
        return {twipsToPixels(twips.width(), frame->logicalDpiX()),
                twipsToPixels(twips.height(), frame->logicalDpiY())};
    }
};

// The controls a user reads and types into, with their places in the
// window; what a list or a spin box holds inside it is its own.
std::map<QWidget*, QRect> controls(FormArchivio& form) {
    std::map<QWidget*, QRect> found;
    for (QWidget* w : form.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&form)) continue;
        const bool control = w->inherits("QLabel") || w->inherits("QLineEdit") ||
                             w->inherits("QAbstractButton") || w->inherits("QComboBox");
        if (!control) continue;
        bool inner = false;
        for (QWidget* p = w->parentWidget(); p && p != &form; p = p->parentWidget())
            inner = inner || p->inherits("QAbstractItemView") || p->inherits("QAbstractSpinBox") ||
                    p->inherits("QComboBox");
        if (auto* label = qobject_cast<QLabel*>(w); label && label->text().trimmed().isEmpty())
            continue;
        if (!inner) found[w] = QRect(w->mapTo(&form, QPoint(0, 0)), w->size());
    }
    return found;
}

// The child of the window a control stands in.
const QWidget* layer(const FormArchivio& form, const QWidget* control) {
    while (control->parentWidget() && control->parentWidget() != &form)
        control = control->parentWidget();
    return control;
}

// Controls that became smaller than designed, or that lie over another
// control they did not lie over as designed: "name (what)".
QStringList piledUp(const std::map<QWidget*, QRect>& designed, FormArchivio& form) {
    QStringList faults;
    const std::map<QWidget*, QRect> now = controls(form);
    for (const auto& [w, rect] : now) {
        const auto before = designed.find(w);
        if (before == designed.end()) continue;
        if (rect.width() < before->second.width() || rect.height() < before->second.height())
            faults << QStringLiteral("%1 (%2x%3 of %4x%5 px)")
                          .arg(w->objectName())
                          .arg(rect.width())
                          .arg(rect.height())
                          .arg(before->second.width())
                          .arg(before->second.height());
        for (const auto& [other, otherRect] : now) {
            // A panel that covers a page lies over it by design: controls of
            // one layer only.
            if (other <= w || !designed.count(other) || layer(form, other) != layer(form, w))
                continue;
            if (rect.intersects(otherRect) && !before->second.intersects(designed.at(other)))
                faults << QStringLiteral("%1 over %2").arg(w->objectName(), other->objectName());
        }
    }
    return faults;
}

// The controls of a window's first row (those whose top lies above the
// bottom of the topmost box, button or label) that are not drawn whole in
// the part of the window that shows, the room its scroll bars leave: "name
// (place)". Of a label, its text; of a list, which scrolls, its top left
// corner. A register's selection bar's OK counts with its first row.
QStringList firstRowOutOfSight(const QMdiSubWindow& sub) {
    const auto* room = qobject_cast<const framework::WindowScroll*>(sub.widget());
    const FormArchivio* form = framework::formIn(&sub);
    if (!form) return {QStringLiteral("no form")};
    // The part that shows, in the form's coordinates.
    const QWidget* shown = room ? room->viewport() : static_cast<const QWidget*>(form);
    const QRect sight(form->mapFrom(shown, QPoint(0, 0)), shown->size());
    std::vector<std::pair<const QWidget*, QRect>> found;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(form)) continue;
        const bool list = w->inherits("QAbstractItemView");
        if (!list && !w->inherits("QLabel") && !w->inherits("QLineEdit") &&
            !w->inherits("QAbstractButton") && !w->inherits("QComboBox") &&
            !w->inherits("QAbstractSpinBox"))
            continue;
        if (auto* label = qobject_cast<QLabel*>(w); label && label->text().trimmed().isEmpty())
            continue;
        bool inner = false;
        for (QWidget* p = w->parentWidget(); p && p != form; p = p->parentWidget())
            inner = inner || p->inherits("QAbstractItemView") || p->inherits("QAbstractSpinBox") ||
                    p->inherits("QComboBox");
        if (inner) continue;
        QRect place(w->mapTo(form, QPoint(0, 0)), w->size());
        // A label draws its text where its alignment puts it.
        if (auto* label = qobject_cast<QLabel*>(w); label && !label->wordWrap())
            place = QStyle::alignedRect(label->layoutDirection(), label->alignment(),
                                        label->sizeHint().boundedTo(place.size()), place);
        if (list)
            place.setSize(place.size().boundedTo(
                QSize(w->fontMetrics().height(), w->fontMetrics().height())));
        found.emplace_back(w, place);
    }
    int top = std::numeric_limits<int>::max(), bottom = 0;
    for (const auto& [w, place] : found) top = std::min(top, place.top());
    for (const auto& [w, place] : found)
        if (place.top() == top) bottom = std::max(bottom, place.bottom());
    // Nothing in a register works until its selection bar's OK is pressed.
    const std::map<QString, QString> selectionOk{{"frmmovimenti", "Command1"},
                                                 {"frmorelav", "SSConSel"}};
    const auto ok = selectionOk.find(form->objectName());
    QStringList hidden;
    for (const auto& [w, place] : found)
        if ((place.top() <= bottom || (ok != selectionOk.end() && w->objectName() == ok->second)) &&
            !sight.contains(place))
            hidden << QStringLiteral("%1 (%2,%3 %4x%5 in %6,%7 %8x%9)")
                          .arg(w->objectName())
                          .arg(place.x())
                          .arg(place.y())
                          .arg(place.width())
                          .arg(place.height())
                          .arg(sight.x())
                          .arg(sight.y())
                          .arg(sight.width())
                          .arg(sight.height());
    return hidden;
}

TEST_F(ArrangeWindows, ACascadeKeepsEachWindowsSizeStaggeredWithTheActiveOneInFront) {
    const std::vector<QStringList> cases = {
        {"frmdipend", "frmordini"},
        {"frmdipend", "frmordini", "frmcausali", "frmorari"},
    };
    for (const auto& forms : cases) {
        SCOPED_TRACE(forms.size());
        std::vector<FormArchivio*> windows;
        for (const QString& form : forms) {
            windows.push_back(open(form));
            ASSERT_NE(windows.back(), nullptr) << form.toStdString();
        }
        arrange(Cascade);
        QMdiSubWindow* previous = nullptr;
        for (FormArchivio* form : windows) {
            SCOPED_TRACE(form->objectName().toStdString());
            QMdiSubWindow* sub = form->subWindow();
            EXPECT_EQ(sub->size(), designedPixels(form));
            EXPECT_EQ(framework::drawnCaption(*sub), sub->windowTitle());
            EXPECT_TRUE(area().contains(sub->geometry()));
            if (previous) {
                // Below and right of the one before, by the same step both ways:
                // its title bar in sight.
                const QPoint step = sub->pos() - previous->pos();
                EXPECT_EQ(step.x(), step.y());
                EXPECT_GE(step.y(), sub->style()->pixelMetric(QStyle::PM_TitleBarHeight));
            } else {
                EXPECT_EQ(sub->pos(), area().topLeft());
            }
            previous = sub;
        }
        // The active window, opened last, in front.
        EXPECT_EQ(w().mdiArea()->activeSubWindow(), windows.back()->subWindow());
        EXPECT_EQ(w().mdiArea()->subWindowList(QMdiArea::StackingOrder).last(),
                  windows.back()->subWindow());

        // Closed with Ctrl+X, each opens again at its designed size.
        for (size_t i = 0; i < windows.size(); ++i) press(Qt::Key_X, Qt::ControlModifier);
        EXPECT_TRUE(w().mdiArea()->subWindowList().isEmpty());
        for (const QString& form : forms) {
            trigger(framework::procedureForForm(form)->menu.toLatin1().constData());
            FormArchivio* again = active();
            ASSERT_NE(again, nullptr);
            EXPECT_EQ(again->subWindow()->size(), designedPixels(again)) << form.toStdString();
        }
        w().mdiArea()->closeAllSubWindows();
        QApplication::processEvents();
    }
}

// Windows as tall as the area, as tiling side by side leaves them, then a
// cascade: each window has a place of its own, one title bar apart, and no
// window in front covers the title bar of one behind it.
TEST_F(ArrangeWindows, ACascadeOfFullHeightWindowsShowsEveryTitleBar) {
    const QStringList forms{"frmdipend", "frmordini", "frmcausali", "frmorari"};
    std::vector<FormArchivio*> windows;
    for (const QString& form : forms) {
        windows.push_back(open(form));
        ASSERT_NE(windows.back(), nullptr) << form.toStdString();
    }
    arrange(TileVertically);
    arrange(Cascade);
    const QList<QMdiSubWindow*> stack = w().mdiArea()->subWindowList(QMdiArea::StackingOrder);
    ASSERT_EQ(stack.size(), forms.size());
    const int titleBar = stack.first()->style()->pixelMetric(QStyle::PM_TitleBarHeight);
    for (int i = 0; i < stack.size(); ++i) {
        QMdiSubWindow* sub = stack[i];
        SCOPED_TRACE(sub->windowTitle().toStdString());
        EXPECT_TRUE(area().contains(sub->geometry()));
        for (int front = i + 1; front < stack.size(); ++front) {
            EXPECT_NE(stack[front]->pos(), sub->pos());
            // Its title bar's left part, caption included, in sight.
            EXPECT_GE(stack[front]->y() - sub->y(), titleBar)
                << "covered by " << stack[front]->windowTitle().toStdString();
        }
        EXPECT_EQ(framework::drawnCaption(*sub), sub->windowTitle());
    }
    w().mdiArea()->closeAllSubWindows();
    QApplication::processEvents();
}

// Many windows cascaded in a narrow area: each keeps a usable size (its
// least, its caption and first row of controls, and a few title bars each
// way, where the area and its own size have room for it) inside the area,
// its title bar in sight.
TEST_F(ArrangeWindows, ACascadeOfManyWindowsInANarrowAreaKeepsEachOneUsable) {
    platform::DialogScript dialogs([](QDialog&) { return 0; });
    // Main windows whose areas are narrower than most windows' least sizes,
    // and than some windows' captions.
    for (const int width : {520, 383}) {
        w().resize(width, 760);
        QApplication::processEvents();
        SCOPED_TRACE(QStringLiteral("an area %1 px wide").arg(area().width()).toStdString());
        for (const framework::Procedure& p : framework::catalogue()) {
            if (p.menu.isEmpty() || !w().menuItem(p.menu) || !w().menuItem(p.menu)->isEnabled())
                continue;
            open(p.form);
        }
        run_->messages.clear();
        const QList<QMdiSubWindow*> opened = w().mdiArea()->subWindowList();
        const int titleBar = opened.first()->style()->pixelMetric(QStyle::PM_TitleBarHeight);
        ASSERT_GT(opened.size() * titleBar, area().width()) << "the cascade runs past the area";
        arrange(Cascade);
        for (QMdiSubWindow* sub : w().mdiArea()->subWindowList(QMdiArea::StackingOrder)) {
            SCOPED_TRACE(sub->windowTitle().toStdString());
            EXPECT_TRUE(area().contains(sub->geometry())) << "title bar out of sight";
            // The form, in the window's scrolled room.
            const FormArchivio* form = framework::formIn(sub);
            ASSERT_NE(form, nullptr) << "a window without its form";
            QSize least(6 * titleBar, 3 * titleBar);
            least = least.expandedTo(
                QSize(twipsToPixels(form->leastSize().width(), sub->logicalDpiX()),
                      twipsToPixels(form->leastSize().height(), sub->logicalDpiY())));
            least = least.boundedTo(area().size());
            EXPECT_GE(sub->width(), least.width());
            EXPECT_GE(sub->height(), least.height());
        }
        w().mdiArea()->closeAllSubWindows();
        QApplication::processEvents();
    }
}

// The bottom right corner of a window dragged by the mouse, as a user
// shrinks or widens it: the pointer comes over the corner and waits for the
// resize arrow (the window takes its new edges a moment after a change of
// size), then drags with the button held.
void dragCorner(QMdiSubWindow& sub, QPoint by) {
    const QPoint corner(sub.width() - 2, sub.height() - 2);
    auto moveTo = [&](QPoint to, Qt::MouseButtons held) {
        QMouseEvent move(QEvent::MouseMove, to, sub.mapToGlobal(to), Qt::NoButton, held,
                         Qt::NoModifier);
        QApplication::sendEvent(&sub, &move);
    };
    for (int i = 0; i < 40 && sub.cursor().shape() != Qt::SizeFDiagCursor; ++i) {
        QTest::qWait(25);
        moveTo(corner, Qt::NoButton);
    }
    ASSERT_EQ(sub.cursor().shape(), Qt::SizeFDiagCursor) << "no resize arrow at the corner";
    QTest::mousePress(&sub, Qt::LeftButton, {}, corner);
    for (int i = 1; i <= 4; ++i) moveTo(corner + by * i / 4, Qt::LeftButton);
    QTest::mouseRelease(&sub, Qt::LeftButton, {}, corner + by);
    QApplication::processEvents();
}

// Windows tiled side by side, many of them, narrower than their least sizes;
// one of them then shrunk by its corner below its least, or the main window
// widened after the tile. A cascade gives every window back at least its
// least size (its caption whole and its first row of controls in sight, and
// a few title bars each way) as far as the area has room, whatever size the
// tile or the user left it, and none larger than the area.
TEST_F(ArrangeWindows, ACascadeGivesEveryWindowItsLeastSizeAfterATileOrAShrink) {
    platform::DialogScript dialogs([](QDialog&) { return 0; });
    constexpr int kEveryWindow = 1000;
    // None; the first one the tile left wide enough for its least; every one.
    enum class Shrunk { None, OneWide, Every };
    struct Case {
        const char* what;
        int mainWidth;  // the main window's width while the windows are tiled
        int widenedTo;  // and after the tile (0: as it was)
        int windows;    // how many are opened, in the order of the menus (or all)
        Shrunk shrunk;  // by the user, by its corner, after the tile
    };
    const Case cases[] = {
        {"eight side by side, one shrunk by its corner", 1280, 0, 8, Shrunk::OneWide},
        {"ten side by side in a narrow area, then widened", 380, 530, 10, Shrunk::None},
        {"every window side by side, each shrunk by its corner", 1280, 0, kEveryWindow,
         Shrunk::Every},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w().resize(c.mainWidth, 900);
        QApplication::processEvents();
        std::vector<FormArchivio*> windows;
        for (const framework::Procedure& p : framework::catalogue()) {
            if (static_cast<int>(windows.size()) == c.windows) break;
            if (p.menu.isEmpty() || !w().menuItem(p.menu) || !w().menuItem(p.menu)->isEnabled())
                continue;
            if (FormArchivio* f = open(p.form)) windows.push_back(f);
        }
        run_->messages.clear();
        if (c.windows == kEveryWindow)
            ASSERT_GE(windows.size(), 10u);
        else
            ASSERT_EQ(static_cast<int>(windows.size()), c.windows);
        arrange(TileVertically);
        const int titleBar =
            windows.front()->subWindow()->style()->pixelMetric(QStyle::PM_TitleBarHeight);
        auto leastOf = [&](const FormArchivio& form) {
            const QMdiSubWindow* sub = form.subWindow();
            return QSize(6 * titleBar, 3 * titleBar)
                .expandedTo(QSize(twipsToPixels(form.leastSize().width(), sub->logicalDpiX()),
                                  twipsToPixels(form.leastSize().height(), sub->logicalDpiY())))
                .boundedTo(area().size());
        };
        if (c.shrunk == Shrunk::Every) {
            for (FormArchivio* f : windows) {
                QMdiSubWindow* sub = f->subWindow();
                w().mdiArea()->setActiveSubWindow(sub);
                ASSERT_NO_FATAL_FAILURE(
                    dragCorner(*sub, QPoint(-sub->width(), 2 * titleBar - sub->height())));
            }
        }
        if (c.shrunk == Shrunk::OneWide) {
            // One the tile left wide enough for its least: only the user's
            // shrink makes it too narrow.
            const auto wide = std::find_if(windows.begin(), windows.end(), [&](FormArchivio* f) {
                return f->subWindow()->width() >= leastOf(*f).width();
            });
            ASSERT_NE(wide, windows.end());
            QMdiSubWindow* sub = (*wide)->subWindow();
            const QSize before = sub->size();
            ASSERT_NO_FATAL_FAILURE(
                dragCorner(*sub, QPoint(-before.width(), 2 * titleBar - before.height())));
            ASSERT_LT(sub->height(), before.height()) << "the drag did not shrink the window";
            ASSERT_LT(sub->width(), leastOf(**wide).width());
        }
        if (c.widenedTo) {
            w().resize(c.widenedTo, 900);
            QApplication::processEvents();
        }
        // The fault to be seen: windows left narrower than their least.
        ASSERT_TRUE(std::any_of(windows.begin(), windows.end(), [&](FormArchivio* f) {
            return f->subWindow()->width() < leastOf(*f).width();
        }));

        arrange(Cascade);
        QApplication::processEvents();
        for (QMdiSubWindow* sub : w().mdiArea()->subWindowList(QMdiArea::StackingOrder)) {
            SCOPED_TRACE(sub->windowTitle().toStdString());
            const FormArchivio& form = *framework::formIn(sub);
            EXPECT_TRUE(area().contains(sub->geometry())) << "out of the area";
            EXPECT_GE(sub->width(), leastOf(form).width());
            EXPECT_GE(sub->height(), leastOf(form).height());
            if (sub->width() >= twipsToPixels(form.leastSize().width(), sub->logicalDpiX())) {
                EXPECT_EQ(framework::drawnCaption(*sub), sub->windowTitle());
            }
            // What the user sees of a window the area has room for: its
            // first row whole beside its bars.
            if (sub->width() >= twipsToPixels(form.leastSize().width(), sub->logicalDpiX()) &&
                sub->height() >= twipsToPixels(form.leastSize().height(), sub->logicalDpiY())) {
                EXPECT_EQ(firstRowOutOfSight(*sub), QStringList());
            } else {
                EXPECT_TRUE(sub->geometry().right() == area().right() ||
                            sub->geometry().bottom() == area().bottom())
                    << "smaller than its least where the area has room";
            }
        }
        w().mdiArea()->closeAllSubWindows();
        QApplication::processEvents();
    }
}

// Windows shrunk by their corner below their least size, too narrow as low as
// their least or as low as they go, then closed with Ctrl+X (a cascade
// between or not), and opened again: each opens no smaller than its least,
// its whole first row (and a register's selection bar OK) in sight beside the
// bars it has at that size.
TEST_F(ArrangeWindows, AWindowShrunkBelowItsLeastOpensAgainWithItsFirstRowInSight) {
    platform::DialogScript dialogs([](QDialog&) { return 0; });
    {
        // A movement: the register opens on its selection bar, its first row.
        data::Database db(framework::corvaneM().DirDitta / "DorviLavoro.mdb");
        db.exec(
            "INSERT INTO Movimenti (Progr, Dipendente, Data, Causale, Anno, Ordine, "
            "Progressivo, Ora, Minuti) VALUES (1, 1, '2024-03-04', 0, 24, 100, 0, 8, 0)");
    }
    const QStringList forms{"frmmovimenti", "frmorelav", "frmcalendario", "frmdatiditta",
                            "frmdipend"};
    enum class Then { Closed, CascadedAndClosed };
    struct Case {
        const char* what;
        bool tooLow;  // shrunk as low as it goes; else as low as its least
        Then then;
    };
    const Case cases[] = {
        {"too narrow, closed", false, Then::Closed},
        {"too narrow, cascaded and closed", false, Then::CascadedAndClosed},
        {"too narrow and as low as it goes, closed", true, Then::Closed},
        {"too narrow and as low as it goes, cascaded and closed", true, Then::CascadedAndClosed},
    };
    auto leastOf = [](const FormArchivio& form) {
        const QMdiSubWindow* sub = form.subWindow();
        return QSize(twipsToPixels(form.leastSize().width(), sub->logicalDpiX()),
                     twipsToPixels(form.leastSize().height(), sub->logicalDpiY()));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& form : forms) {
            FormArchivio* f = open(form);
            ASSERT_NE(f, nullptr) << form.toStdString();
            QMdiSubWindow* sub = f->subWindow();
            const QSize least = leastOf(*f);
            const QSize target(60, c.tooLow ? 40 : least.height());
            ASSERT_NO_FATAL_FAILURE(dragCorner(
                *sub, QPoint(target.width() - sub->width(), target.height() - sub->height())));
            ASSERT_LT(sub->width(), least.width()) << form.toStdString();
        }
        run_->messages.clear();
        if (c.then == Then::CascadedAndClosed) arrange(Cascade);
        for (qsizetype i = 0; i < forms.size(); ++i) press(Qt::Key_X, Qt::ControlModifier);
        ASSERT_TRUE(w().mdiArea()->subWindowList().isEmpty());
        for (const QString& form : forms) {
            SCOPED_TRACE(form.toStdString());
            trigger(framework::procedureForForm(form)->menu.toLatin1().constData());
            FormArchivio* again = active();
            ASSERT_NE(again, nullptr);
            QApplication::processEvents();
            QMdiSubWindow* sub = again->subWindow();
            EXPECT_GE(sub->width(), leastOf(*again).width());
            EXPECT_GE(sub->height(), leastOf(*again).height());
            EXPECT_EQ(framework::drawnCaption(*sub), sub->windowTitle());
            EXPECT_EQ(firstRowOutOfSight(*sub), QStringList());
        }
        run_->messages.clear();
        w().mdiArea()->closeAllSubWindows();
        QApplication::processEvents();
    }
}

// The box, button or list of a window that reaches furthest right, among
// those the focus can take.
QWidget* farRightControl(FormArchivio& form) {
    QWidget* found = nullptr;
    int right = -1;
    for (QWidget* w : form.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&form) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus) ||
            !(w->inherits("QLineEdit") || w->inherits("QAbstractButton") ||
              w->inherits("QComboBox") || w->inherits("QAbstractSpinBox")))
            continue;
        const int r = w->mapTo(&form, QPoint(w->width(), 0)).x();
        if (r > right) {
            right = r;
            found = w;
        }
    }
    return found;
}

// Each arrangement chosen from the open "Visualizza" menu, by the keys and by
// the mouse, the focus on the control at the far right of each window (the
// active one's last): every window shows its top left corner, the active one
// too, once the focus has come back from the menu and the events the
// arrangement posted have run.
TEST_F(ArrangeWindows, EveryArrangementShowsEachWindowFromItsTopLeftCorner) {
    platform::DialogScript dialogs([](QDialog&) { return 0; });
    const QStringList forms{"frmdipend", "frmordini", "frmcausali",
                            "frmorari",  "frmstatus", "frmmovimenti"};
    std::vector<FormArchivio*> windows;
    for (const QString& form : forms) {
        windows.push_back(open(form));
        ASSERT_NE(windows.back(), nullptr) << form.toStdString();
    }
    run_->messages.clear();
    // On a screen of its own the main window is the active one, as a user has it.
    w().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w()));
    for (const bool byMouse : {false, true}) {
        for (const Arrangement how : {TileVertically, TileHorizontally, Cascade, TileVertically}) {
            SCOPED_TRACE((byMouse ? "by the mouse, " : "by the keys, ") + std::to_string(int(how)));
            // The far right control of each window given the focus, the
            // window scrolled to it where it is out of sight.
            for (FormArchivio* f : windows) {
                w().mdiArea()->setActiveSubWindow(f->subWindow());
                QWidget* control = farRightControl(*f);
                ASSERT_NE(control, nullptr) << f->objectName().toStdString();
                control->setFocus(Qt::TabFocusReason);
                QApplication::processEvents();
                ASSERT_TRUE(control->hasFocus()) << f->objectName().toStdString();
            }
            if (byMouse) {
                ASSERT_NO_FATAL_FAILURE(arrangeByMouse(how));
            } else {
                ASSERT_NO_FATAL_FAILURE(arrange(how));
            }
            // The window system gives the main window back its activation
            // once the menu has closed, after the choice was carried out: the
            // focus comes back to the control that had it.
            QApplication::setActiveWindow(nullptr);
            QApplication::processEvents();
            QApplication::setActiveWindow(&w());
            QTest::qWait(50);
            ASSERT_EQ(QApplication::focusWidget(), farRightControl(*windows.back()));
            for (FormArchivio* f : windows) {
                SCOPED_TRACE(f->objectName().toStdString());
                const auto* room =
                    qobject_cast<const framework::WindowScroll*>(f->subWindow()->widget());
                ASSERT_NE(room, nullptr);
                EXPECT_EQ(room->horizontalScrollBar()->value(), 0);
                EXPECT_EQ(room->verticalScrollBar()->value(), 0);
            }
        }
    }
    w().mdiArea()->closeAllSubWindows();
    QApplication::processEvents();
}

// A size that only an arrangement gave a window is not its own: closed and
// opened again it has the size the user gave it, or its design.
TEST_F(ArrangeWindows, AWindowReopensAtItsOwnSizeAfterAnArrangement) {
    const QStringList forms{"frmdipend", "frmorari", "frmcausali", "frmordini"};
    const QSize byUser(520, 330);
    struct Case {
        const char* what;
        std::vector<Arrangement> arrangements;
        bool userResizes;  // the user gives the first window a size of its own after them
        bool maximised;    // the first window maximised and restored after them
    };
    const Case cases[] = {
        {"side by side", {TileVertically}, false, false},
        {"one above the other", {TileHorizontally}, false, false},
        {"side by side, then a cascade", {TileVertically, Cascade}, false, false},
        {"side by side, maximised and restored", {TileVertically}, false, true},
        {"one above the other, then sized by the user", {TileHorizontally}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<FormArchivio*> windows;
        std::vector<QSize> designed;
        for (const QString& form : forms) {
            windows.push_back(open(form));
            ASSERT_NE(windows.back(), nullptr) << form.toStdString();
            designed.push_back(designedPixels(windows.back()));
        }
        for (Arrangement a : c.arrangements) arrange(a);
        QMdiSubWindow* first = windows.front()->subWindow();
        if (c.maximised) {
            first->showMaximized();
            QApplication::processEvents();
            first->showNormal();
            QApplication::processEvents();
        }
        if (c.userResizes) first->resize(byUser);
        ASSERT_NE(first->size(), designed.front());
        // Closed with Ctrl+X, the active one first, and opened again.
        for (size_t i = 0; i < windows.size(); ++i) press(Qt::Key_X, Qt::ControlModifier);
        ASSERT_TRUE(w().mdiArea()->subWindowList().isEmpty());
        for (qsizetype i = 0; i < forms.size(); ++i) {
            trigger(framework::procedureForForm(forms[i])->menu.toLatin1().constData());
            FormArchivio* again = active();
            ASSERT_NE(again, nullptr);
            const QSize expected =
                c.userResizes && i == 0 ? byUser : designed[static_cast<size_t>(i)];
            EXPECT_EQ(again->subWindow()->size(), expected) << forms[i].toStdString();
        }
        w().mdiArea()->closeAllSubWindows();
        QApplication::processEvents();
    }
}

TEST_F(ArrangeWindows, TilingGivesEachWindowItsShareAndPilesNoControlsUp) {
    // The employees and the orders, then every window four at a time.
    std::vector<QStringList> groups = {{"frmdipend", "frmordini"}};
    QStringList four;
    for (const framework::Procedure& p : framework::catalogue()) {
        four << p.form;
        if (four.size() == 4) groups.push_back(std::exchange(four, {}));
    }
    if (!four.isEmpty()) groups.push_back(four);

    for (Arrangement how : {TileHorizontally, TileVertically}) {
        for (const auto& forms : groups) {
            SCOPED_TRACE((how == TileHorizontally ? "horizontally: " : "vertically: ") +
                         forms.join(QStringLiteral(", ")).toStdString());
            std::vector<FormArchivio*> windows;
            std::vector<std::map<QWidget*, QRect>> designed;
            for (const QString& form : forms) {
                FormArchivio* f = open(form);
                if (!f) continue;  // a window that closes as it opens (a dialog)
                windows.push_back(f);
                designed.push_back(controls(*f));
            }
            ASSERT_FALSE(windows.empty());
            arrange(how);
            const int n = static_cast<int>(windows.size());
            QRegion covered;
            for (int i = 0; i < n; ++i) {
                FormArchivio* form = windows[static_cast<size_t>(i)];
                SCOPED_TRACE(form->objectName().toStdString());
                const QRect g = form->subWindow()->geometry();
                EXPECT_TRUE(area().contains(g));
                EXPECT_FALSE(covered.intersects(g)) << "over another window";
                covered += g;
                if (how == TileHorizontally) {
                    EXPECT_EQ(g.width(), area().width());
                    EXPECT_NEAR(g.height(), area().height() / n, 1);
                } else {
                    EXPECT_NEAR(g.width(), area().width() / n, 1);
                    EXPECT_EQ(g.height(), area().height());
                }
                EXPECT_EQ(piledUp(designed[static_cast<size_t>(i)], *form), QStringList());
            }
            w().mdiArea()->closeAllSubWindows();
            QApplication::processEvents();
        }
    }
}

// The room left empty in a grid's page below the grid (pixels).
int roomBelow(const QTableView& grid) {
    const QWidget* page = grid.parentWidget();
    return page->contentsRect().bottom() - grid.geometry().bottom();
}

// The grid-and-panel windows at their designed size and then four of them
// one above the other. While the panel is hidden the grid has the panel's
// room too: no room for one more row stays empty below it. A double click on
// the lowest whole row shows the panel, which takes its room back with that
// row in sight above it; Annulla gives the grid the room again.
TEST_F(ArrangeWindows, AGridHasThePanelsRoomWhileThePanelIsHidden) {
    {
        // Rows enough to fill every grid.
        const framework::CorvaneM& m = framework::corvaneM();
        const struct {
            std::filesystem::path file;
            const char* insert;
            std::function<QVariantList(int)> row;
        } tables[] = {
            {m.DirDitta / "DorviLavoro.mdb",
             "Insert Into Causali (Codice, Descrizione) Values (?, ?)",
             [](int i) {
                 return QVariantList{i, QStringLiteral("Causale %1").arg(i)};
             }},
            {m.DirDitta / "FileCorvane.mdb",
             "Insert Into Tabelle (Tipo, Codice, Descrizione) Values ('CC', ?, ?)",
             [](int i) {
                 return QVariantList{QString::number(i), QStringLiteral("Codice %1").arg(i)};
             }},
            {m.DirDati / "Upgrade" / "Messaggi.mdb", "Insert Into TipiTabelle (Codice) Values (?)",
             [](int i) {
                 return QVariantList{QStringLiteral("%1%2").arg(QChar('M' + i / 10)).arg(i % 10)};
             }},
            {m.DirDati / "Ditte.mdb",
             "Insert Into ElencoDitte (Denominazione, Directory) Values (?, ?)",
             [](int i) {
                 return QVariantList{QStringLiteral("Ditta %1").arg(i),
                                     QStringLiteral("Ditta%1").arg(i)};
             }},
        };
        for (const auto& t : tables) {
            data::Database db(t.file);
            data::Transaction batch(db);
            for (int i = 1; i <= 30; ++i) db.exec(QString::fromLatin1(t.insert), t.row(i));
            batch.commit();
        }
    }
    const char* const forms[] = {"frmselditta", "frmcausali", "frmtipitabelle", "frmtabelle"};
    std::vector<framework::ArchiveForm*> windows;
    for (const char* form : forms) {
        windows.push_back(qobject_cast<framework::ArchiveForm*>(open(QString::fromLatin1(form))));
        ASSERT_NE(windows.back(), nullptr) << form;
    }
    auto doubleClick = [](QTableView* grid, int row) {
        const QRect place = grid->visualRect(grid->model()->index(row, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, place.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, place.center());
        QApplication::processEvents();
    };
    // The grid of the coded tables' first page, the types, has no panel and
    // the whole room of its page; a type chosen, the codes have the panel.
    auto* types = windows.back()->findChild<QTableView*>(QStringLiteral("TipiT"));
    ASSERT_NE(types, nullptr);
    EXPECT_LT(roomBelow(*types), types->verticalHeader()->defaultSectionSize());
    doubleClick(types, 0);
    ASSERT_TRUE(windows.back()->grid()->isVisible());

    for (const bool tiled : {false, true}) {
        if (tiled) arrange(TileHorizontally);
        for (framework::ArchiveForm* form : windows) {
            SCOPED_TRACE(form->objectName().toStdString() + (tiled ? ", tiled" : ", designed"));
            if (!tiled) {
                EXPECT_EQ(form->subWindow()->size(), designedPixels(form));
            }
            w().mdiArea()->setActiveSubWindow(form->subWindow());
            QApplication::processEvents();
            QTableView* grid = form->grid();
            const int rowHeight = grid->verticalHeader()->defaultSectionSize();
            ASSERT_FALSE(form->inEditState());
            EXPECT_LT(roomBelow(*grid), rowHeight);
            const int wholeRows = grid->viewport()->height() / rowHeight;
            const int lowest = grid->rowAt(wholeRows * rowHeight - 1);
            ASSERT_GE(lowest, 0);
            doubleClick(grid, lowest);
            ASSERT_TRUE(form->inEditState());
            const QWidget* panel = form->panel();
            ASSERT_TRUE(panel->isVisible());
            const QRect row = grid->visualRect(grid->model()->index(lowest, 0));
            EXPECT_TRUE(grid->viewport()->rect().contains(row)) << "the row edited out of sight";
            EXPECT_LE(grid->viewport()->mapTo(form, QPoint(0, grid->viewport()->height())).y(),
                      panel->mapTo(form, QPoint(0, 0)).y())
                << "the grid under the panel";

            trigger("mnuAnn");
            ASSERT_FALSE(form->inEditState());
            EXPECT_LT(roomBelow(*grid), rowHeight);
        }
    }
    w().mdiArea()->closeAllSubWindows();
    QApplication::processEvents();
}

// What a window keeps of its size when it closes, and what it takes back
// when it opens: never a size too small for its caption and first row.
TEST_F(ArrangeWindows, ASizeTooSmallForTheCaptionAndFirstRowIsNeitherKeptNorTaken) {
    struct Case {
        const char* what;
        QSize closedAt;        // pixels; empty: closed as it opened
        const char* keptFile;  // the settings file before it opens; empty: none
        bool designedWidth;    // the width it opens with: designed, or closed at
        bool designedHeight;
    };
    const Case cases[] = {
        {"closed as a bare title bar", {118, 20}, "", true, true},
        {"closed too narrow for its caption", {60, 300}, "", true, false},
        {"closed too low for its first row", {500, 30}, "", false, true},
        {"closed smaller than designed, caption and first row in sight",
         {380, 200},
         "",
         false,
         false},
        {"a bare title bar kept", {}, "0,420,1800,,,,", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path file = framework::settingsFile(QStringLiteral("Causali"));
        FormArchivio* form = open(QStringLiteral("frmcausali"));
        ASSERT_NE(form, nullptr);
        const QSize designed = designedPixels(form);
        if (!c.closedAt.isEmpty()) form->subWindow()->resize(c.closedAt);
        press(Qt::Key_X, Qt::ControlModifier);
        if (*c.keptFile) testing_support::writeFile(file, QByteArray(c.keptFile) + "\r\n");

        trigger("mnuCausal");
        form = active();
        ASSERT_NE(form, nullptr);
        const QSize expected(c.designedWidth ? designed.width() : c.closedAt.width(),
                             c.designedHeight ? designed.height() : c.closedAt.height());
        EXPECT_EQ(form->subWindow()->size(), expected);
        EXPECT_EQ(framework::drawnCaption(*form->subWindow()), form->subWindow()->windowTitle());
        press(Qt::Key_X, Qt::ControlModifier);
        // What it keeps now opens it at that size again.
        trigger("mnuCausal");
        ASSERT_NE(active(), nullptr);
        EXPECT_EQ(active()->subWindow()->size(), expected);
        press(Qt::Key_X, Qt::ControlModifier);
    }
}

}  // namespace
