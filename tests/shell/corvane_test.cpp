/*
 * Drives the main window, Corvane, through the ways a user reaches it: menu items, toolbar keys,
 * side-panel buttons, key presses and double-clicks on status panels. Each test then checks the
 * window's state, mostly menu and key enabling, the active form in corvaneM(), subwindow geometry
 * and panel text. The fixture writes a kit into a temporary area and runs the shell once on it to
 * install it. It then registers two TestForm factories and starts the run the tests use. Helpers
 * trigger an item and process events, so every check sees the state after queued work has run.
 */
#include "shell/corvane.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "data/regional.h"
#include "framework/catalogue.h"
#include "framework/corvanem.h"
#include "framework/formhooks.h"
#include "framework/formregistry.h"
#include "shell/pictures.h"
#include "shell/sidepanel.h"
#include "shellfixture.h"

namespace {

namespace fs = std::filesystem;
using namespace shell;
using framework::FormRegistry;
using shell_test::ShellRun;
using shell_test::TestForm;
using testing_support::TempArea;

// The record commands that an archive window enables as a group and that all go disabled once no
// window is open; two tests check the whole list in each of these states.
QStringList recordItems() {
    return {QStringLiteral("mnuIns"),  QStringLiteral("mnuAggio"),  QStringLiteral("mnuCanc"),
            QStringLiteral("mnuAnn"),  QStringLiteral("mnuStampa"), QStringLiteral("mnuRice"),
            QStringLiteral("mnuRive"), QStringLiteral("mnuInd"),    QStringLiteral("mnuAva"),
            QStringLiteral("mnuIni"),  QStringLiteral("mnuFine"),   QStringLiteral("mnuPagi"),
            QStringLiteral("mnuPaga"), QStringLiteral("mnuChi"),    QStringLiteral("mnuOrdini")};
}

// An installed start-up directory, the main window started on it and two
// procedure windows in the registry: the employees (an archive) and the
// reasons (a form that only prints).
class MainWindow : public ::testing::Test {
protected:
    // Registration comes after the install run has ended and before the test run starts, so the
    // test run starts with both forms already known.
    void SetUp() override {
        startup_ = area_.root() / "Inizio";
        shell_test::writeKitInto(startup_);
        {
            // A first run on the freshly written kit, exited at once, leaves an installed start-up
            // directory behind for the run the tests use.
            ShellRun install;
            ASSERT_TRUE(install.start(startup_));
            install.exit();
        }
        // The test run is made only after the install run has left its scope, so the two runs
        // never exist together.
        run_ = std::make_unique<ShellRun>();
        auto& registry = FormRegistry::instance();
        // Each factory appends the form it builds to made_, so a test can count creations: a
        // window that is reopened rather than rebuilt leaves the count unchanged.
        registry.registerForm(QStringLiteral("frmdipend"), [this] {
            auto* f = new TestForm(QStringLiteral("frmdipend"), QStringLiteral("Dipendenti"),
                                   shell_test::archiveFlags());
            made_ << f;
            return f;
        });
        registry.registerForm(QStringLiteral("frmcausali"), [this] {
            auto* f = new TestForm(QStringLiteral("frmcausali"), QStringLiteral("Causali"),
                                   shell_test::printOnlyFlags());
            made_ << f;
            return f;
        });
        ASSERT_TRUE(run_->start(startup_));
    }
    // Ends the shell run explicitly in TearDown, before the fixture's members, area_ among them,
    // are destroyed.
    void TearDown() override { run_.reset(); }

    Corvane& w() { return run_->window(); }
    // Returns whatever corvaneM() reports as active after the item has run, cast to TestForm
    // because only TestForms are registered here; it is null if nothing became active.
    TestForm* open(const char* item) {
        w().menuItem(QString::fromLatin1(item))->trigger();
        QApplication::processEvents();
        return static_cast<TestForm*>(framework::corvaneM().FormAttiva.data());
    }
    void trigger(const char* item) {
        w().menuItem(QString::fromLatin1(item))->trigger();
        QApplication::processEvents();
    }
    bool enabled(const QString& item) { return w().menuEnabled(item); }

    TempArea area_;
    fs::path startup_;
    std::unique_ptr<ShellRun> run_;
    // Forms built by the factories, not owned here; the window holds them.
    QList<TestForm*> made_;
};

// Checks the actions against the catalogue in both directions; matching counts then mean neither
// side has an item the other lacks.
TEST_F(MainWindow, EveryOpenerAndEveryCatalogueEntryMeet) {
    // Each item that opens a window names a form of the catalogue, and is the
    // item the catalogue gives for it.
    int openers = 0;
    for (QAction* a : w().findChildren<QAction*>()) {
        const QString form = a->data().toString();
        // Only actions that carry a form name and have an "mnu" name count as openers; separators,
        // keys and plain commands are skipped.
        if (form.isEmpty() || !a->objectName().startsWith("mnu")) continue;
        ++openers;
        const framework::Procedure* p = framework::procedureForForm(form);
        ASSERT_NE(p, nullptr) << form.toStdString();
        EXPECT_EQ(p->menu, a->objectName()) << form.toStdString();
        EXPECT_EQ(a->text(), p->menuCaption) << form.toStdString();
    }
    // Each menu item and button of the catalogue is on the menu bar or the
    // side panel and opens its form.
    int catalogued = 0;
    for (const framework::Procedure& p : framework::catalogue()) {
        if (!p.menu.isEmpty()) {
            ++catalogued;
            QAction* item = w().menuItem(p.menu);
            ASSERT_NE(item, nullptr) << p.menu.toStdString();
            EXPECT_EQ(item->data().toString(), p.form);
        }
        if (p.button) {
            // A non-zero button number means the procedure also has a side-panel button, which
            // must open the same form and carry the catalogue's caption.
            EXPECT_EQ(SidePanel::formOf(p.button), p.form);
            EXPECT_EQ(w().sidePanel()->TProc(p.button)->text(), p.buttonCaption);
        }
    }
    EXPECT_EQ(openers, catalogued);
}

TEST_F(MainWindow, MenuBarToolbarsAndStatusBarAsTheUsersKnowThem) {
    QStringList captions;
    for (QAction* a : w().menuBar()->actions()) captions << a->text();
    EXPECT_EQ(captions,
              (QStringList{"&File", "&Modifica", "&Archivi generici", "Ordini e dorvi lavoro",
                           "Ore dipendenti", "&Strumenti", "&Visualizza", "?"}));
    EXPECT_EQ(w().menuItem("mnuAggio")->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_EQ(w().menuItem("mnuIni")->shortcut(), QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F2));
    EXPECT_TRUE(w().menuItem("mnuImps")->isChecked());
    EXPECT_FALSE(w().menuItem("mnuElitot")->isVisible());

    // Toolbar1: 32 places, the separators where the framework expects them.
    ASSERT_EQ(w().toolbar(1)->actions().size(), 32);
    // Keys are numbered from 1 to 32. For example, place 27 is both a separator and hidden, and
    // place 26 is an ordinary visible key.
    for (int i = 1; i <= 32; ++i) {
        const QList<int> separators{2, 5, 7, 12, 17, 22, 25, 27, 29, 31};
        const QList<int> hidden{14, 15, 16, 27, 31, 32};
        const bool separator = separators.contains(i);
        EXPECT_EQ(w().key(1, i)->isSeparator(), separator) << i;
        EXPECT_EQ(w().keyVisible(1, i), !hidden.contains(i)) << i;
        if (!separator) {
            // No window is open yet, so every key that is not a separator starts disabled.
            EXPECT_FALSE(w().keyEnabled(1, i)) << i;
        }
    }
    EXPECT_EQ(w().key(1, 26)->objectName(), QStringLiteral("Griglia"));
    EXPECT_EQ(w().key(1, 30)->toolTip(), QStringLiteral("Chiudi finestra attiva"));
    EXPECT_TRUE(w().key(1, 26)->isCheckable());
    // The four keys of toolbar 2 all start hidden; a later test shows them one by one.
    for (int n = 1; n <= 4; ++n) EXPECT_FALSE(w().keyVisible(2, n));

    // Procedures of this build can be opened; the others stay disabled.
    EXPECT_TRUE(enabled("mnuDip"));
    EXPECT_TRUE(enabled("mnuCausal"));
    // These two items have no form registered in this fixture, so they stay disabled even though
    // the catalogue lists them.
    EXPECT_FALSE(enabled("mnuOrdinit"));
    EXPECT_FALSE(enabled("mnuWork"));
    // Button 6 opens frmdipend, as a later test shows, so it is enabled; button 1 has nothing
    // registered.
    EXPECT_TRUE(w().sidePanel()->TProc(6)->isEnabled());
    EXPECT_FALSE(w().sidePanel()->TProc(1)->isEnabled());
}

TEST_F(MainWindow, AProcedureOpensOnceAndComesToTheFront) {
    TestForm* dip = open("mnuDip");
    ASSERT_NE(dip, nullptr);
    EXPECT_EQ(dip->objectName(), QStringLiteral("frmdipend"));
    EXPECT_EQ(w().panelText(1), QStringLiteral("Dipendenti"));
    // A second choice of the same item returns the same form instead of building another, and the
    // area still holds one subwindow.
    EXPECT_EQ(open("mnuDip"), dip);
    EXPECT_EQ(w().mdiArea()->subWindowList().size(), 1);

    TestForm* cau = open("mnuCausal");
    EXPECT_NE(cau, dip);
    EXPECT_EQ(w().mdiArea()->activeSubWindow(), cau->subWindow());

    // The second choice brings the open window to the front.
    EXPECT_EQ(open("mnuDip"), dip);
    EXPECT_EQ(w().mdiArea()->activeSubWindow(), dip->subWindow());
    EXPECT_EQ(w().panelText(1), QStringLiteral("Dipendenti"));
    // Two forms built after three openings: the factory ran once for each form.
    EXPECT_EQ(made_.size(), 2);

    // The side panel's button opens the same window.
    open("mnuCausal");
    // While the causali window is active, the side-panel button brings the existing employees
    // window forward, and made_ stays at 2.
    w().sidePanel()->TProc(6)->click();
    QApplication::processEvents();
    EXPECT_EQ(framework::corvaneM().FormAttiva.data(), dip);
    EXPECT_EQ(made_.size(), 2);
}

TEST_F(MainWindow, CommandEnablingFollowsTheActiveWindow) {
    open("mnuDip");
    // An archive window enables every record command except mnuColl, which a later test turns on
    // by hand.
    for (const QString& item : recordItems()) EXPECT_TRUE(enabled(item)) << item.toStdString();
    EXPECT_FALSE(enabled("mnuColl"));
    EXPECT_TRUE(w().keyEnabled(1, 1));

    open("mnuCausal");
    EXPECT_EQ(w().panelText(1), QStringLiteral("Causali"));
    EXPECT_FALSE(enabled("mnuIns"));
    EXPECT_FALSE(enabled("mnuAva"));
    EXPECT_TRUE(enabled("mnuStampa"));
    EXPECT_TRUE(enabled("mnuChi"));
    // Key 1 follows the archive/print-only split, just as mnuIns does; key 8 stays enabled for
    // either kind of window.
    EXPECT_FALSE(w().keyEnabled(1, 1));
    EXPECT_TRUE(w().keyEnabled(1, 8));

    open("mnuDip");
    EXPECT_TRUE(enabled("mnuIns"));
    EXPECT_TRUE(enabled("mnuAva"));
    EXPECT_TRUE(w().keyEnabled(1, 19));
}

TEST_F(MainWindow, ClosingTheLastWindowDisablesTheRecordCommands) {
    open("mnuDip");
    open("mnuCausal");
    // mnuChi closes only the active window, causali, and the remaining employees window becomes
    // active with its commands back.
    trigger("mnuChi");
    EXPECT_EQ(w().mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(framework::corvaneM().FormAttiva->objectName(), QStringLiteral("frmdipend"));
    EXPECT_TRUE(enabled("mnuIns"));

    w().key(1, 30)->trigger();  // the close key
    QApplication::processEvents();
    EXPECT_TRUE(w().mdiArea()->subWindowList().isEmpty());
    // With no window left, every record command, a fixed set of toolbar-1 keys, panels 1 to 3 and
    // ProcCorrente are all back to their empty state.
    for (const QString& item : recordItems()) EXPECT_FALSE(enabled(item)) << item.toStdString();
    for (int i : {1, 3, 4, 6, 8, 9, 10, 18, 19, 20, 21, 23, 24, 26, 28, 30})
        EXPECT_FALSE(w().keyEnabled(1, i)) << i;
    for (int p = 1; p <= 3; ++p) EXPECT_TRUE(w().panelText(p).isEmpty()) << p;
    EXPECT_TRUE(framework::corvaneM().ProcCorrente.isEmpty());
}

TEST_F(MainWindow, RecordCommandsReachTheActiveForm) {
    TestForm* dip = open("mnuDip");
    // Continuous insert is set before Inserisci so the window enters insert mode; enabling then
    // narrows to saving and cancelling.
    dip->InsC = true;
    trigger("mnuIns");
    EXPECT_EQ(dip->calls.last(), QStringLiteral("Inserisci"));
    // Insert mode: only saving and cancelling.
    EXPECT_TRUE(enabled("mnuAggio"));
    EXPECT_TRUE(enabled("mnuAnn"));
    for (const char* off : {"mnuIns", "mnuCanc", "mnuAva", "mnuOrdini", "mnuColl"})
        EXPECT_FALSE(enabled(off)) << off;
    EXPECT_TRUE(w().keyEnabled(1, 3));
    EXPECT_FALSE(w().keyEnabled(1, 28));

    // A vetoed save, or one in continuous insert, stays in insert mode.
    dip->aggiornaErrOp = 1;
    dip->InsC = false;
    trigger("mnuAggio");
    EXPECT_FALSE(enabled("mnuIns"));
    dip->aggiornaErrOp = 0;
    dip->InsC = true;
    trigger("mnuAggio");
    EXPECT_FALSE(enabled("mnuIns"));
    dip->InsC = false;
    trigger("mnuAggio");
    EXPECT_TRUE(enabled("mnuIns"));
    EXPECT_TRUE(enabled("mnuOrdini"));

    // Cancel clears CodI and continuous insert.
    dip->CodI = 5;
    dip->InsC = true;
    trigger("mnuAnn");
    EXPECT_EQ(dip->CodI, 0);
    EXPECT_FALSE(dip->InsC);

    // The Coll value is passed on to the form's link call, which records it as "Collegamento 42".
    dip->Coll = QStringLiteral("42");
    // An archive window leaves mnuColl disabled, so it is enabled by hand for the trigger to reach
    // the form.
    w().setMenuEnabled(QStringLiteral("mnuColl"), true);
    for (const char* item : {"mnuCanc", "mnuStampa", "mnuRice", "mnuRive", "mnuColl", "mnuOrdini"})
        trigger(item);
    // The six items map one to one, in order, to the last six recorded calls.
    EXPECT_EQ(
        dip->calls.mid(dip->calls.size() - 6),
        (QStringList{"Cancella", "Stampa", "Rice", "Rivedi", "Collegamento 42", "Ordinamento"}));
}

// The menu keys that are also text-editing keys act with the caret in a
// box; the keys no menu uses stay the box's.
TEST_F(MainWindow, MenuKeysActWithTheCaretInAnEntryBox) {
    TestForm* dip = open("mnuDip");
    // Held through a QPointer because Ctrl+X below closes the window that owns the box.
    QPointer<QLineEdit> box = new QLineEdit(QStringLiteral("Rossi"), dip);
    box->show();
    box->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), box);
    // A known clipboard text makes a paste or a cut visible: either would change the box text or
    // the clipboard.
    QApplication::clipboard()->setText(QStringLiteral("incollato"));
    auto press = [&](Qt::Key key, Qt::KeyboardModifiers mods) {
        QTest::keyClick(box.data(), key, mods);
        QApplication::processEvents();
    };

    // The whole text is selected so that a paste would replace it; the unchanged "Rossi" after
    // Shift+Insert shows the key went to StopOp instead.
    box->selectAll();
    press(Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(dip->calls.last(), QStringLiteral("Inserisci"));
    press(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(dip->calls.last(), QStringLiteral("StopOp"));
    EXPECT_EQ(box->text(), QStringLiteral("Rossi"));
    // Home and a selection with Shift+End are the box's own.
    press(Qt::Key_Home, Qt::NoModifier);
    press(Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(box->selectedText(), QStringLiteral("Rossi"));
    // Ctrl+X closes the window: nothing is cut.
    press(Qt::Key_X, Qt::ControlModifier);
    // The clipboard still holds "incollato", so the selected "Rossi" was never cut.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("incollato"));
    EXPECT_TRUE(w().mdiArea()->subWindowList().isEmpty());
    EXPECT_EQ(framework::corvaneM().ProcCorrente, QString());
}

// F10 opens the menu bar on its first menu, also from a grid, whose current
// row stays.
TEST_F(MainWindow, F10OpensTheMenuBar) {
    TestForm* dip = open("mnuDip");
    auto* grid = new QTableView(dip);
    QStandardItemModel model(3, 2);
    grid->setModel(&model);
    grid->show();
    // Row 1 is chosen so it can be checked afterwards that F10 did not move the grid's current
    // row.
    grid->setCurrentIndex(model.index(1, 0));
    grid->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), grid);
    // A snapshot of the form's calls taken before F10; it must equal the calls after the menu
    // closes, so opening the menu bar reaches nothing on the form.
    const QStringList calls = dip->calls;
    QTest::keyClick(grid, Qt::Key_F10);
    QApplication::processEvents();
    QMenu* file = w().menu(QStringLiteral("mnuFile"));
    EXPECT_EQ(w().menuBar()->activeAction(), file->menuAction());
    EXPECT_TRUE(file->isVisible());
    EXPECT_EQ(grid->currentIndex().row(), 1);
    file->close();
    QApplication::processEvents();
    EXPECT_EQ(dip->calls, calls);
}

// A window opens whole inside the part of the main window's area that the
// side panel leaves free, however many are open already.
TEST_F(MainWindow, WindowsOpenInsideTheFreeArea) {
    w().showNormal();
    // A normal window of fixed size gives a known, non-empty viewport to test containment against.
    w().resize(760, 560);
    QApplication::processEvents();
    const QRect area = w().mdiArea()->viewport()->rect();
    ASSERT_GT(area.width(), 0);
    QList<QMdiSubWindow*> subs;
    for (const char* item : {"mnuDip", "mnuCausal"}) {
        SCOPED_TRACE(item);
        TestForm* form = open(item);
        ASSERT_NE(form, nullptr);
        QMdiSubWindow* sub = form->subWindow();
        subs << sub;
        // As large as the area leaves room for, so a second one cannot sit
        // beside the first.
        sub->resize(area.width() * 2 / 3, area.height() * 2 / 3);
    }
    // Opened again after the sizes are known: each in sight whole, already
    // as it shows (its activation may ask something before anything else).
    for (QMdiSubWindow* sub : subs) sub->close();
    QApplication::processEvents();
    struct ShownPlaces : QObject {
        QList<QRect> places;
        // Records a subwindow's geometry at the moment it is shown; it returns false so the Show
        // event still reaches its target.
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (auto* sub = qobject_cast<QMdiSubWindow*>(watched);
                sub && event->type() == QEvent::Show)
                places << sub->geometry();
            return false;
        }
    } shown;
    // Installed on the application so it sees events of every object, including subwindows made
    // during open().
    qApp->installEventFilter(&shown);
    for (const char* item : {"mnuDip", "mnuCausal"}) {
        SCOPED_TRACE(item);
        TestForm* form = open(item);
        ASSERT_NE(form, nullptr);
        shown.places << form->subWindow()->geometry();
    }
    qApp->removeEventFilter(&shown);
    // Each window adds two places, one when it is shown and one after open() returns, so four
    // places mean each of the two windows was seen showing once.
    ASSERT_EQ(shown.places.size(), 4);
    // QRect::contains with the whole rectangle requires every edge inside the viewport, not just
    // the corner.
    for (const QRect& place : shown.places)
        EXPECT_TRUE(area.contains(place)) << place.x() << "," << place.y() << " " << place.width()
                                          << "x" << place.height() << " in " << area.width()
                                          << "x" << area.height();
}

// Esc out of the menu bar that F10 opened gives the focus back to the box it
// came from, so what is typed next lands there; moving to the next menu
// first changes nothing.
TEST_F(MainWindow, EscOutOfTheMenuBarReturnsTheFocus) {
    TestForm* dip = open("mnuDip");
    auto* box = new QLineEdit(dip);
    box->show();
    box->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), box);
    // Three ways out of the menu bar; after each, one "5" is typed, so the box reads "5", then
    // "55", then "555".
    const std::vector<std::vector<Qt::Key>> sequences = {{Qt::Key_Escape},
                                                         {Qt::Key_Right, Qt::Key_Escape},
                                                         {Qt::Key_Escape, Qt::Key_Escape}};
    int typed = 0;
    for (const auto& keys : sequences) {
        SCOPED_TRACE(typed);
        QTest::keyClick(box, Qt::Key_F10);
        QApplication::processEvents();
        ASSERT_NE(QApplication::activePopupWidget(), nullptr);
        for (Qt::Key k : keys) {
            // A key goes to the open popup; once none is open, it goes to the focus widget, so a
            // second Escape lands wherever the focus has gone.
            QWidget* target = QApplication::activePopupWidget();
            if (!target) target = QApplication::focusWidget();
            ASSERT_NE(target, nullptr);
            QTest::keyClick(target, k);
            QApplication::processEvents();
        }
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget(), box);
        QWidget* focus = QApplication::focusWidget();
        if (focus) QTest::keyClick(focus, Qt::Key_5);
        EXPECT_EQ(box->text(), QString(++typed, QLatin1Char('5')));
    }
}

// Enter presses the focused button of a procedure window, else its default
// button while it is shown and enabled; in a box it presses the default one.
TEST_F(MainWindow, EnterPressesTheFocusedOrTheDefaultButton) {
    TestForm* dip = open("mnuDip");
    auto* box = new QLineEdit(dip);
    auto* first = new QPushButton(QStringLiteral("Primo"), dip);
    auto* second = new QPushButton(QStringLiteral("Secondo"), dip);
    QStringList pressed;
    QObject::connect(first, &QPushButton::clicked, [&] { pressed << QStringLiteral("Primo"); });
    QObject::connect(second, &QPushButton::clicked, [&] { pressed << QStringLiteral("Secondo"); });
    for (QWidget* wdg : std::initializer_list<QWidget*>{box, first, second}) wdg->show();
    second->setDefault(true);
    auto enterOn = [&](QWidget* target, Qt::Key key = Qt::Key_Return) {
        target->setFocus();
        QApplication::processEvents();
        QTest::keyClick(target, key);
        QApplication::processEvents();
    };
    // The expected presses are "Primo" from the focused button and "Secondo" from the default
    // button reached from the box. The disabled default and the removed default add nothing.
    enterOn(first);
    enterOn(box, Qt::Key_Enter);
    second->setEnabled(false);  // a disabled default button is not pressed
    enterOn(box);
    second->setEnabled(true);
    second->setDefault(false);
    // No button is the default any more, so Enter in the box presses nothing.
    enterOn(box);
    EXPECT_EQ(pressed, (QStringList{"Primo", "Secondo"}));
}

// Every procedure window carries the program's icon; the hour card's personal
// keys show the images "meno" and "piu", and a hidden key gives its image back.
TEST_F(MainWindow, WindowsCarryTheProgramIconAndPersonalKeysTheirImages) {
    // Icons are compared as 16x16 images because QIcon has no equality operator.
    auto image = [](const QIcon& icon) { return icon.pixmap(16, 16).toImage(); };
    EXPECT_FALSE(programIcon().isNull());
    EXPECT_EQ(image(QApplication::windowIcon()), image(programIcon()));
    open("mnuDip");
    open("mnuCausal");
    ASSERT_EQ(w().mdiArea()->subWindowList().size(), 2);
    for (QMdiSubWindow* sub : w().mdiArea()->subWindowList())
        EXPECT_EQ(image(sub->windowIcon()), image(programIcon()));

    w().setKeyImage(2, 1, QStringLiteral("meno"));
    w().setKeyImage(2, 2, QStringLiteral("piu"));
    w().setKeyToolTip(2, 1, QStringLiteral("Dipendente iniziale"));
    // The personal keys start hidden, so they are made visible before their icons and tooltip are
    // checked.
    for (int k : {1, 2}) w().setKeyVisible(2, k, true);
    EXPECT_EQ(image(w().key(2, 1)->icon()), image(immPers(QStringLiteral("meno"))));
    EXPECT_EQ(image(w().key(2, 2)->icon()), image(immPers(QStringLiteral("piu"))));
    EXPECT_NE(image(immPers(QStringLiteral("meno"))), image(immPers(QStringLiteral("piu"))));
    auto* button = qobject_cast<QToolButton*>(w().toolbar(2)->widgetForAction(w().key(2, 1)));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_EQ(button->toolTip(), QStringLiteral("Dipendente iniziale"));
    // Hiding a key drops its icon, and its button switches back to text-only style.
    w().setKeyVisible(2, 1, false);
    EXPECT_TRUE(w().key(2, 1)->icon().isNull());
    EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextOnly);
}

TEST_F(MainWindow, PagingStopsAtTheFirstAndLastPage) {
    TestForm* dip = open("mnuDip");
    auto* p1 = new QFrame(dip);
    auto* p2 = new QFrame(dip);
    // Two pages on the form, starting on the first.
    dip->Pagina = {p1, p2};
    dip->TPag = 2;
    dip->Pag = 1;
    dip->Trig = true;
    // On the first page, paging back calls nothing.
    trigger("mnuPagi");
    EXPECT_FALSE(dip->calls.contains(QStringLiteral("PagInd")));
    trigger("mnuPaga");
    EXPECT_EQ(dip->Pag, 2);
    EXPECT_EQ(dip->calls.last(), QStringLiteral("PagAva"));
    // The call count is taken on the last page, so an unchanged count shows that paging forward
    // there did nothing.
    const qsizetype before = dip->calls.size();
    trigger("mnuPaga");
    EXPECT_EQ(dip->calls.size(), before);
    EXPECT_EQ(dip->Pag, 2);
    trigger("mnuPagi");
    EXPECT_EQ(dip->Pag, 1);
    EXPECT_EQ(dip->calls.last(), QStringLiteral("PagInd"));
}

TEST_F(MainWindow, PersonalKeyFromTheMenuFlipsTheKeyFirst) {
    TestForm* dip = open("mnuDip");
    auto& s = framework::commandSurface();
    s.setKeyVisible(2, 1, true);
    s.setKeyEnabled(2, 1, true);
    s.setMenuVisible(QStringLiteral("mnuTasto1"), true);
    s.setMenuEnabled(QStringLiteral("mnuTasto1"), true);
    // The menu item flips the key's value before the form sees it. The two menu triggers deliver 1
    // and then 0, after the value has been set to 1 in between, and the direct key trigger adds
    // the third entry.
    trigger("mnuTasto1");
    s.setKeyValue(2, 1, 1);
    trigger("mnuTasto1");
    w().key(2, 1)->trigger();  // a click on the key flips it by itself
    EXPECT_EQ(dip->tasto1Pressed, (QList<int>{1, 0, 1}));
    EXPECT_EQ(s.keyValue(2, 1), 0);
}

TEST_F(MainWindow, LinkKeysSayNothingIsLinked) {
    open("mnuDip");
    // Keys 14, 15 and 16 each give their own "not linked" message in Italian. With FlagLingua set
    // to 1, key 14 repeats its message in English.
    for (int i : {14, 15, 16}) w().key(1, i)->trigger();
    framework::corvaneM().FlagLingua = 1;
    w().key(1, 14)->trigger();
    EXPECT_EQ(run_->messages.texts(),
              (QStringList{"Record non collegato a suoni", "Record non collegato a testi",
                           "Record non collegato a grafici", "Record not linked with sound"}));
    // The message title is the caption of the active window.
    EXPECT_EQ(run_->messages.last().title, QStringLiteral("Dipendenti"));
}

TEST_F(MainWindow, GridKeySwitchesTheView) {
    TestForm* dip = open("mnuDip");
    QTableView* grid = nullptr;
    dip->Griglia = new QFrame(dip);
    grid = new QTableView(dip->Griglia);
    dip->DBGriglia = grid;
    dip->Griglia->hide();
    dip->Grig = true;
    dip->GFzGrig = true;
    // Key 26 is enabled by hand so its trigger acts. It is checkable, so successive triggers
    // alternate between pressed and released.
    w().setKeyEnabled(1, 26, true);

    w().key(1, 26)->trigger();  // pressed
    EXPECT_TRUE(dip->Attg);
    EXPECT_FALSE(dip->Griglia->isHidden());
    // With the grid shown, insert and paging are disabled, while navigation keeps the state it
    // had.
    EXPECT_FALSE(enabled("mnuIns"));
    EXPECT_FALSE(enabled("mnuPaga"));
    EXPECT_TRUE(enabled("mnuAva"));  // navigation keeps its state

    w().key(1, 26)->trigger();  // released
    EXPECT_FALSE(dip->Attg);
    EXPECT_TRUE(dip->Griglia->isHidden());
    EXPECT_TRUE(enabled("mnuIns"));
    EXPECT_TRUE(enabled("mnuPaga"));
}

TEST_F(MainWindow, StatusPanelsOpenTheirWindows) {
    int chData = 0, gesAcc = 0;
    FormRegistry::instance().registerDialog(QStringLiteral("ChData"), [&] {
        ++chData;
        framework::corvaneM().DataElab = QDate(2024, 2, 29);
    });
    FormRegistry::instance().registerDialog(QStringLiteral("GesAcc"), [&] { ++gesAcc; });
    auto doubleClick = [this](int panel) {
        QLabel* l = w().panel(panel);
        // A synthetic double-click at local point (2,2), mapped to global coordinates and sent
        // straight to the panel label.
        QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(2, 2), l->mapToGlobal(QPointF(2, 2)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(l, &e);
        QApplication::processEvents();
    };
    doubleClick(4);
    EXPECT_EQ(chData, 1);
    // The dialog registered as ChData sets DataElab, and panel 4 then shows that date as "Data
    // 29/02/2024".
    EXPECT_EQ(w().panelText(4), QStringLiteral("Data 29/02/2024"));

    // The access-rights editor: only for the superuser, with a procedure open.
    auto& m = framework::corvaneM();
    // Access control is on and the current user is the superuser. The first double-click on panel
    // 7, with no procedure open, must not run the editor.
    m.ControlloAccessi = QStringLiteral("1");
    m.NomeSuperUser = m.UtenteRete;
    doubleClick(7);
    EXPECT_EQ(gesAcc, 0);
    open("mnuCausal");
    doubleClick(7);
    EXPECT_EQ(gesAcc, 1);
    // Once the user differs from the superuser name, the editor no longer opens.
    m.UtenteRete = QStringLiteral("altro");
    doubleClick(7);
    EXPECT_EQ(gesAcc, 1);

    // The company panel opens the company register.
    FormRegistry::instance().registerForm(QStringLiteral("frmselditta"), [] {
        return new TestForm(QStringLiteral("frmselditta"), QStringLiteral("Selezione ditta"),
                            shell_test::archiveFlags());
    });
    doubleClick(5);
    ASSERT_NE(framework::corvaneM().FormAttiva, nullptr);
    EXPECT_EQ(framework::corvaneM().FormAttiva->objectName(), QStringLiteral("frmselditta"));
}

TEST_F(MainWindow, ExitClosesTheChildWindowsFirst) {
    open("mnuDip");
    open("mnuCausal");
    // The non-active window's settings file is removed first, so its presence after exit can only
    // come from the closing sequence.
    const fs::path dipSettings = framework::settingsFile(QStringLiteral("Dipendenti"));
    fs::remove(dipSettings);
    run_->exit();
    // The window that was not active saved its own settings on the way out.
    EXPECT_TRUE(fs::exists(dipSettings));
    EXPECT_TRUE(fs::exists(startup_ / "Set" / "Corvane.set"));
}

TEST_F(MainWindow, WindowsAreArrangedSideBySideOrOneAboveTheOther) {
    TestForm* dip = open("mnuDip");
    TestForm* cau = open("mnuCausal");
    // mnuWind2 puts the windows side by side, with equal tops and different lefts; mnuWind1 stacks
    // them, with equal lefts and different tops.
    trigger("mnuWind2");
    const QRect a = dip->subWindow()->geometry();
    const QRect b = cau->subWindow()->geometry();
    EXPECT_EQ(a.top(), b.top());
    EXPECT_NE(a.left(), b.left());
    trigger("mnuWind1");
    EXPECT_EQ(dip->subWindow()->geometry().left(), cau->subWindow()->geometry().left());
    EXPECT_NE(dip->subWindow()->geometry().top(), cau->subWindow()->geometry().top());
}

}  // namespace
