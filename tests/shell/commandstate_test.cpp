// A command has one state: its menu item (with the key combination bound to
// it) and its toolbar key are on or off together, in every window and after
// every command a user gives there, "Richiamo riga" included. Opening a menu
// over the box the user is typing in changes no command, and a command that
// is off does nothing, whichever of the three the user tries. A window closed
// with Ctrl+X is gone from the screen before the window that comes to the
// front says anything.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "data/database.h"
#include "framework/catalogue.h"
#include "framework/corvanem.h"
#include "platform/dialogrunner.h"
#include "platform/messages.h"
#include "shell/corvane.h"
#include "shellfixture.h"

namespace {

using framework::corvaneM;
using platform::Answer;

// The commands the menus and the toolbars both give: the menu item and the
// toolbar and key it shares its command with.
struct Pair {
    const char* item;
    int toolbar;
    int index;
};
constexpr Pair kPairs[] = {
    {"mnuIns", 1, 1},    {"mnuAggio", 1, 3},  {"mnuCanc", 1, 4},    {"mnuAnn", 1, 6},
    {"mnuStampa", 1, 8}, {"mnuRice", 1, 9},   {"mnuRive", 1, 10},   {"mnuColl", 1, 11},
    {"mnuInd", 1, 18},   {"mnuAva", 1, 19},   {"mnuIni", 1, 20},    {"mnuFine", 1, 21},
    {"mnuPagi", 1, 23},  {"mnuPaga", 1, 24},  {"mnuOrdini", 1, 28}, {"mnuChi", 1, 30},
    {"mnuTasto1", 2, 1}, {"mnuTasto2", 2, 2}, {"mnuTasto3", 2, 3},  {"mnuTasto4", 2, 4},
};

// A step of a user in a window, named for the failure messages.
struct Step {
    std::string name;
    std::function<void()> act;
};

class CommandState : public shell_test::InstalledProgram {
protected:
    void SetUp() override {
        InstalledProgram::SetUp();
        if (HasFatalFailure()) return;
        workingCompany(QStringLiteral("Alfa Srl"));
        data::Database db(corvaneM().DirDitta / "DorviLavoro.mdb");
        db.exec(
            QStringLiteral("INSERT INTO Dipendenti (NumOrdine, Cognome, Nome, Ore, Minuti) "
                           "VALUES (12, 'Rossi', 'Mario', 8, 0)"));
        for (int p = 1; p <= 3; ++p)
            db.exec(QStringLiteral("INSERT INTO Movimenti (Progr, Dipendente, Terminale, Data, "
                                   "Causale, Anno, Ordine, Progressivo, Ora, Minuti, Flag) "
                                   "VALUES (?, 12, 1, '2024-03-01', 0, 24, 5, 0, 8, 0, 0)"),
                    {p});
        for (const char* day : {"2024-03-01", "2024-03-04"}) {
            db.exec(QStringLiteral("INSERT INTO OreLavoro (Dipend, Data, Anno, Ordine, "
                                   "Progressivo, Ora1, Min1) VALUES (12, ?, 24, 125, 0, '8', "
                                   "'0')"),
                    {QString::fromLatin1(day)});
            db.exec(QStringLiteral("INSERT INTO OreDip (Dipend, Data, Tipo, Ora1, Min1, Ora2, "
                                   "Min2, Ora3, Min3, Ora4, Min4, Ora5, Min5) VALUES (12, ?, 1, "
                                   "'8', '0', '0', '0', '0', '0', '0', '0', '0', '0')"),
                    {QString::fromLatin1(day)});
        }
    }

    QAction* item(const Pair& p) { return w().menuItem(QString::fromLatin1(p.item)); }
    QAction* key(const Pair& p) { return w().key(p.toolbar, p.index); }

    std::vector<bool> states() {
        std::vector<bool> on;
        for (const Pair& p : kPairs) on.push_back(item(p)->isEnabled());
        return on;
    }

    // A key where the focus is, or on the main window when no box has it.
    void keyIn(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : static_cast<QWidget*>(&w()), k, mods);
        QApplication::processEvents();
    }

    // Each menu item and its toolbar key agree.
    void expectOneState(const std::string& where) {
        for (const Pair& p : kPairs)
            EXPECT_EQ(item(p)->isEnabled(), key(p)->isEnabled())
                << where << ": " << p.item << " and key " << p.toolbar << "/" << p.index;
    }

    // The File menu opened with its key over the box that has the focus and
    // closed again: no command changes, and the box keeps the focus.
    void expectMenuChangesNothing(const std::string& where) {
        const std::vector<bool> before = states();
        QWidget* focus = QApplication::focusWidget();
        keyIn(Qt::Key_F, Qt::AltModifier);
        QMenu* file = w().menu(QStringLiteral("mnuFile"));
        ASSERT_TRUE(file->isVisible()) << where;
        EXPECT_EQ(states(), before) << where << ": the open menu shows other commands";
        QTest::keyClick(file, Qt::Key_Escape);
        QApplication::processEvents();
        if (QApplication::focusWidget() == w().menuBar()) keyIn(Qt::Key_Escape);
        EXPECT_EQ(states(), before) << where << ": closing the menu changed the commands";
        EXPECT_EQ(QApplication::focusWidget(), focus) << where;
    }

    void walk(const char* form, const std::vector<Step>& steps, bool navigation) {
        for (const Step& s : steps) {
            const std::string where = std::string(form) + ", " + s.name;
            s.act();
            expectOneState(where);
            if (!navigation) {
                for (const char* nav : {"mnuInd", "mnuAva", "mnuIni", "mnuFine"})
                    EXPECT_FALSE(w().menuEnabled(QString::fromLatin1(nav))) << where << ": " << nav;
            }
            expectMenuChangesNothing(where);
        }
    }

    QLineEdit* box(const char* name) {
        return active() ? active()->findChild<QLineEdit*>(QString::fromLatin1(name)) : nullptr;
    }
    void click(const char* button) {
        auto* b =
            active() ? active()->findChild<QPushButton*>(QString::fromLatin1(button)) : nullptr;
        ASSERT_NE(b, nullptr) << button;
        QTest::mouseClick(b, Qt::LeftButton);
        QApplication::processEvents();
    }
};

// The registers with a selection bar, through a selection, "Richiamo riga",
// the key box left, a delete refused, a new row and its cancel. Their
// navigation commands are off throughout: their rows are reached through
// the list, and before the selection's OK there is nothing to move through.
TEST_F(CommandState, RegistersWithASelectionKeepOneStatePerCommand) {
    const struct {
        const char* item;
        const char* form;
        std::vector<std::pair<const char*, const char*>> bar;
        const char* ok;
        const char* keyBox;
    } registers[] = {
        {"mnumovim", "frmmovimenti", {{"FSDipen", "12"}, {"FSAnno", ""}}, "Command1", "FProgr"},
        {"mnuOrelav",
         "frmorelav",
         {{"FSCod", "12"}, {"FSAnn", "2024"}, {"FSMes", "3"}},
         "SSConSel",
         "FCod"},
        {"mnuOreDip",
         "frmoredip",
         {{"FSCod", "12"}, {"FSAnn", "2024"}, {"FSMes", "3"}},
         "SSConSel",
         "FCod"},
    };
    for (const auto& r : registers) {
        SCOPED_TRACE(r.form);
        auto keyBoxHasFocus = [&] {
            ASSERT_NE(box(r.keyBox), nullptr);
            ASSERT_TRUE(box(r.keyBox)->hasFocus());
        };
        const std::vector<Step> steps = {
            {"opened", [&] { trigger(r.item); }},
            {"selection confirmed",
             [&] {
                 for (const auto& [name, text] : r.bar) {
                     ASSERT_NE(box(name), nullptr) << name;
                     box(name)->setText(QString::fromLatin1(text));
                 }
                 click(r.ok);
             }},
            {"Richiamo riga",
             [&] {
                 click("SSRich");
                 keyBoxHasFocus();
             }},
            {"key box left with Tab", [&] { keyIn(Qt::Key_Tab); }},
            {"back into the key box",
             [&] {
                 box(r.keyBox)->setFocus(Qt::BacktabFocusReason);
                 QApplication::processEvents();
             }},
            {"key box left, delete answered No",
             [&] {
                 keyIn(Qt::Key_Tab);
                 run_->messages.script({Answer::No});
                 keyIn(Qt::Key_F4);
             }},
            {"cancelled", [&] { keyIn(Qt::Key_Insert, Qt::ShiftModifier); }},
            {"new row", [&] { keyIn(Qt::Key_Insert, Qt::ControlModifier); }},
            {"new row cancelled", [&] { keyIn(Qt::Key_Insert, Qt::ShiftModifier); }},
            {"Richiamo riga again",
             [&] {
                 click("SSRich");
                 keyBoxHasFocus();
             }},
        };
        walk(r.form, steps, false);
        trigger("mnuChi");
        run_->messages.clear();
    }
}

// With the caret in the key box of a recalled row, save and delete are off:
// the key, the toolbar key and the File menu's item all do nothing.
TEST_F(CommandState, ACommandThatIsOffDoesNothingFromTheMenuTheKeyOrTheToolbar) {
    trigger("mnumovim");
    ASSERT_NE(box("FSDipen"), nullptr);
    box("FSDipen")->setText(QStringLiteral("12"));
    box("FSAnno")->clear();
    click("Command1");
    click("SSRich");
    ASSERT_TRUE(box("FProgr")->hasFocus());
    run_->messages.clear();

    const std::vector<Step> tries = {
        {"F4", [&] { keyIn(Qt::Key_F4); }},
        {"F1", [&] { keyIn(Qt::Key_F1); }},
        {"the toolbar's delete key",
         [&] {
             QTest::mouseClick(w().toolbar(1)->widgetForAction(w().key(1, 4)), Qt::LeftButton);
             QApplication::processEvents();
         }},
        {"File > Cancella",
         [&] {
             keyIn(Qt::Key_F, Qt::AltModifier);
             QMenu* file = w().menu(QStringLiteral("mnuFile"));
             ASSERT_TRUE(file->isVisible());
             QTest::keyClick(file, Qt::Key_C);  // "&Cancella"
             QApplication::processEvents();
             if (file->isVisible()) QTest::keyClick(file, Qt::Key_Escape);
             QApplication::processEvents();
             if (QApplication::focusWidget() == w().menuBar()) keyIn(Qt::Key_Escape);
         }},
    };
    data::Database db(corvaneM().DirDitta / "DorviLavoro.mdb");
    for (const Step& t : tries) {
        SCOPED_TRACE(t.name);
        t.act();
        EXPECT_TRUE(run_->messages.empty()) << run_->messages.texts().join(u'/').toStdString();
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM Movimenti")).toInt(), 3);
        run_->messages.clear();
    }
}

// Every other window of the menus: opened, a new row, its cancel, a save,
// and another window in front: one state per command throughout.
TEST_F(CommandState, EveryWindowKeepsOneStatePerCommand) {
    platform::DialogScript dialogs([](QDialog&) { return 0; });
    for (const framework::Procedure& p : framework::catalogue()) {
        if (p.menu.isEmpty() || !w().menuItem(p.menu) || !w().menuItem(p.menu)->isEnabled())
            continue;
        if (p.form == QLatin1String("frmmovimenti") || p.form == QLatin1String("frmorelav") ||
            p.form == QLatin1String("frmoredip"))
            continue;
        SCOPED_TRACE(p.form.toStdString());
        const std::string form = p.form.toStdString();
        const std::vector<Step> steps = {
            {"opened", [&] { trigger(p.menu.toLatin1().constData()); }},
            {"Ctrl+Ins", [&] { keyIn(Qt::Key_Insert, Qt::ControlModifier); }},
            {"Shift+Ins", [&] { keyIn(Qt::Key_Insert, Qt::ShiftModifier); }},
            {"F1", [&] { keyIn(Qt::Key_F1); }},
            {"another window in front and back",
             [&] {
                 QMdiSubWindow* sub = active() ? active()->subWindow() : nullptr;
                 trigger("mnuCausal");
                 if (sub) w().mdiArea()->setActiveSubWindow(sub);
                 QApplication::processEvents();
             }},
        };
        walk(form.c_str(), steps, true);
        for (int open = int(w().mdiArea()->subWindowList().size()); open > 0; --open)
            trigger("mnuChi");
        EXPECT_EQ(active(), nullptr);
        run_->messages.clear();
    }
}

// What a box does when the user leaves it (a new company's directory proposed
// from its name, a year or number shown with its digits, an amount in the
// company's format, a month checked) happens when the focus moves on with
// Tab, and not when the File menu is opened over the box and closed with Esc.
TEST_F(CommandState, AMenuOpenedOverABoxRunsNoneOfWhatLeavingItDoes) {
    struct Case {
        const char* item;             // the window's menu item
        std::function<void()> toBox;  // what brings the user to the box
        const char* box;
        const char* typed;
        std::function<QString()> shows;  // what leaving the box changes
    };
    auto text = [this](const char* name) {
        return [this, name] { return box(name) ? box(name)->text() : QStringLiteral("?"); };
    };
    auto newRow = [this] { keyIn(Qt::Key_Insert, Qt::ControlModifier); };
    auto textAndMessages = [this, text](const char* name) {
        return [this, own = text(name)] {
            return own() + QLatin1Char('|') + run_->messages.texts().join(u'/');
        };
    };
    const Case cases[] = {
        {"mnuSeldit", newRow, "FDen", "Beta Srl", text("FDir")},
        {"mnuOrelav", [] {}, "FSAnno", "3", text("FSAnno")},
        {"mnuDitM", [] {}, "FSpb", "1234,5", text("FSpb")},
        {"mnuOreDip",
         [this] {
             for (const auto& [name, value] :
                  {std::pair{"FSCod", "12"}, {"FSAnn", "2024"}, {"FSMes", "3"}})
                 box(name)->setText(QString::fromLatin1(value));
             click("SSConSel");
             trigger("mnuTasto3");
         },
         "FIMes", "13", textAndMessages("FIMes")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " " + c.box);
        trigger(c.item);
        run_->messages.clear();
        c.toBox();
        QLineEdit* b = box(c.box);
        ASSERT_NE(b, nullptr);
        // A box on a page of tabs is reached through its page.
        for (QWidget* w = b; w; w = w->parentWidget())
            if (auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget()))
                for (int i = 0; i < tabs->count(); ++i)
                    if (tabs->widget(i)->isAncestorOf(b)) tabs->setCurrentIndex(i);
        ASSERT_TRUE(b->isVisible());
        b->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(b->hasFocus());
        b->selectAll();
        type(QString::fromLatin1(c.typed));
        const QString before = c.shows();
        expectMenuChangesNothing(c.item);
        EXPECT_EQ(c.shows(), before) << "the menu ran what leaving the box does";
        keyIn(Qt::Key_Tab);
        EXPECT_NE(c.shows(), before) << "leaving the box with Tab does it";
        run_->messages.script({Answer::No, Answer::No, Answer::No});
        keyIn(Qt::Key_Insert, Qt::ShiftModifier);
        for (int open = int(w().mdiArea()->subWindowList().size()); open > 0; --open)
            trigger("mnuChi");
        run_->messages.clear();
    }
}

// Keeps, for each message, whether the watched window was still on screen.
class WatchingMessages : public platform::MessageRecorder {
public:
    QPointer<QMdiSubWindow> watched;
    QList<bool> watchedShown;

    platform::Answer ask(const QString& title, const QString& text, platform::Icon icon,
                         platform::Buttons buttons) override {
        watchedShown << (watched && watched->isVisible());
        return MessageRecorder::ask(title, text, icon, buttons);
    }
};

// Ctrl+X brings the orders register, on an empty archive, to the front: its
// "Archivio vuoto" stands over the windows that remain, not over the blank
// frame of the closed window.
TEST_F(CommandState, TheClosedWindowIsGoneBeforeTheNextOneSpeaks) {
    for (const char* item : {"mnuOrdinit", "mnuCausal", "mnuDip", "mnuOrdinit", "mnuDip"})
        trigger(item);
    ASSERT_EQ(active()->objectName(), QStringLiteral("frmdipend"));
    ASSERT_EQ(w().mdiArea()->subWindowList().size(), 3);

    WatchingMessages messages;
    messages.watched = active()->subWindow();
    press(Qt::Key_X, Qt::ControlModifier);

    ASSERT_NE(active(), nullptr);
    EXPECT_EQ(active()->objectName(), QStringLiteral("frmordini"));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Archivio vuoto. Inserire i dati")});
    EXPECT_EQ(messages.watchedShown, QList<bool>{false});
}

}  // namespace
