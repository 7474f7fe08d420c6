/*
 * Tests the side panel: paging between the two procedure groups (buttons 1 to 5 and 6 to 10) and
 * the accessory buttons, reading the accessories from Tasti.set in the work area, starting their
 * commands, and hiding the panel by double-clicking the main window's background. The Panel
 * fixture resets the shared corvaneM state before and after each test and points its work
 * directory at a temporary area. Its recorders and trap capture messages, program starts and the
 * end of the program, so nothing real is started or shown.
 */
#include "shell/sidepanel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>

#include "framework/corvanem.h"
#include "shell/corvane.h"
#include "shellfixture.h"

namespace {

namespace fs = std::filesystem;
using namespace shell;
using testing_support::readFile;
using testing_support::TempArea;
using testing_support::writeFile;

// Uses isHidden rather than isVisible because the panel is never shown here, and isVisible is
// false for every child of a widget that is not on screen; isHidden reports only the explicit show
// or hide the panel applied.
QList<int> visibleProcedures(const SidePanel& p) {
    QList<int> shown;
    for (int n = 1; n <= 10; ++n)
        if (!p.TProc(n)->isHidden()) shown << n;
    return shown;
}

// Same check for the five accessory buttons.
QList<int> visibleAccessories(const SidePanel& p) {
    QList<int> shown;
    for (int n = 1; n <= 5; ++n)
        if (!p.TAcc(n)->isHidden()) shown << n;
    return shown;
}

struct Panel : ::testing::Test {
    void SetUp() override {
        // Resets first so values left by an earlier test cannot leak in; TitoloMsg is the title
        // that reported messages carry.
        framework::resetCorvaneM();
        framework::corvaneM().DirLavoro = area.workArea();
        framework::corvaneM().TitoloMsg = QStringLiteral("Movimenti");
    }
    // Resets again so the work directory of this test's temporary area does not survive into later
    // tests.
    void TearDown() override { framework::resetCorvaneM(); }
    TempArea area;
    SidePanel panel;
    platform::MessageRecorder messages;
    platform::StartRecorder starts;
    platform::EndProgramTrap trap;
};

// Giu moves from group one to group two and stores 6 in PrimoTProc. Accessori hides every
// procedure button and both arrows but leaves PrimoTProc at 6. Procedure returns to group one and
// sets PrimoTProc back to 1.
TEST_F(Panel, ScrollsBetweenTheTwoGroupsAndTheAccessories) {
    EXPECT_EQ(visibleProcedures(panel), (QList<int>{1, 2, 3, 4, 5}));
    EXPECT_FALSE(panel.Giu()->isHidden());
    EXPECT_TRUE(panel.Su()->isHidden());

    panel.Giu()->click();
    EXPECT_EQ(visibleProcedures(panel), (QList<int>{6, 7, 8, 9, 10}));
    EXPECT_EQ(framework::corvaneM().PrimoTProc, 6);
    EXPECT_TRUE(panel.Giu()->isHidden());
    EXPECT_FALSE(panel.Su()->isHidden());

    panel.Accessori()->click();
    EXPECT_TRUE(visibleProcedures(panel).isEmpty());
    EXPECT_TRUE(panel.Su()->isHidden() && panel.Giu()->isHidden());
    EXPECT_EQ(framework::corvaneM().PrimoTProc, 6);

    panel.Procedure()->click();
    EXPECT_EQ(visibleProcedures(panel), (QList<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(framework::corvaneM().PrimoTProc, 1);
    EXPECT_TRUE(visibleAccessories(panel).isEmpty());
    panel.Su()->click();  // hidden in the first group; a click changes nothing
    EXPECT_EQ(visibleProcedures(panel), (QList<int>{1, 2, 3, 4, 5}));
}

TEST_F(Panel, AccessoriesComeFromTheShortcutFile) {
    panel.Accessori()->click();
    // A missing file is created on the first click with five empty comma-separated fields and
    // CRLF; it yields no buttons and no message.
    EXPECT_EQ(readFile(area.workArea() / "Tasti.set"), QByteArrayLiteral(",,,,\r\n"));
    EXPECT_TRUE(visibleAccessories(panel).isEmpty());
    EXPECT_TRUE(messages.empty());

    writeFile(area.workArea() / "Tasti.set",
              QByteArrayLiteral(",,\"  C:\\Windows\\notepad.exe  \",\"   \",/usr/bin/true\r\n"));
    panel.Accessori()->click();
    // A field made only of spaces still shows its button (4); the empty fields 1 and 2 stay
    // hidden.
    EXPECT_EQ(visibleAccessories(panel), (QList<int>{3, 4, 5}));
    // The label is the rightmost ten characters of the trimmed command: "C:\Windows\notepad.exe"
    // becomes "otepad.exe", and "/usr/bin/true" becomes "r/bin/true".
    EXPECT_EQ(panel.TAcc(3)->text(), QStringLiteral("otepad.exe"));
    EXPECT_EQ(panel.TAcc(4)->text(), QString());
    EXPECT_EQ(panel.TAcc(5)->text(), QStringLiteral("r/bin/true"));

    // A button's command starts directly; one that cannot start is reported.
    panel.TAcc(5)->click();
    // The size is checked before buttons 4 and 3 are clicked, so this count holds only the
    // absolute command of button 5.
    ASSERT_EQ(starts.all().size(), 1u);
    EXPECT_EQ(starts.all()[0].program, fs::path("/usr/bin/true"));
    panel.TAcc(4)->click();
    panel.TAcc(3)->click();
    // Both the blank command and the Windows-style path give the same report, once each.
    EXPECT_EQ(messages.texts(), (QStringList{"Collegamento a programma esterno non corretto",
                                             "Collegamento a programma esterno non corretto"}));
    // The title comes from TitoloMsg, set in SetUp.
    EXPECT_EQ(messages.last().title, QStringLiteral("Movimenti"));

    // A right press on the background reloads the file.
    writeFile(area.workArea() / "Tasti.set", QByteArrayLiteral("/usr/bin/env,,,,\r\n"));
    // sendEvent delivers the press to the panel itself, not to any child that lies under that
    // point.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(70, 5), panel.mapToGlobal(QPointF(70, 5)),
                      Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(&panel, &press);
    // The reloaded file fills only field 1, so only button 1 shows.
    EXPECT_EQ(visibleAccessories(panel), (QList<int>{1}));
    EXPECT_EQ(panel.ComandoAcc(1), QStringLiteral("/usr/bin/env"));
}

// Only absolute paths start; a plain name is a program of the program area,
// never one found on the search path.
TEST_F(Panel, ARelativeShortcutCommandRunsOnlyFromTheProgramArea) {
    // Five commands: plain names with and without ".exe" and arguments, a relative path, a missing
    // program and another plain name. Only "Velmaro.exe -x" starts, as programs/Velmaro with "-x",
    // so ".exe" is dropped and the rest of the field becomes the arguments. The other four are
    // each reported.
    const fs::path programs = area.root() / "Programma";
    fs::create_directories(programs);
    shell_test::writeProgram(programs / "Velmaro");
    framework::corvaneM().DirProgramma = programs;
    writeFile(area.workArea() / "Tasti.set",
              QByteArrayLiteral("true,Velmaro.exe -x,../Programma/Velmaro,Manca.exe,env\r\n"));
    panel.Accessori()->click();
    for (int n = 1; n <= 5; ++n) panel.TAcc(n)->click();
    std::vector<platform::StartRecorder::Start> started;
    for (const auto& s : starts.all())
        if (s.started) started.push_back(s);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].program, programs / "Velmaro");
    EXPECT_EQ(started[0].args, QStringList{"-x"});
    // Every recorded attempt, started or not, looked in the program area, so "true" and "env" were
    // never searched for on the search path.
    for (const auto& s : starts.all()) EXPECT_EQ(s.program.parent_path(), programs);
    EXPECT_EQ(messages.texts(), QStringList(4, "Collegamento a programma esterno non corretto"));

    // Without a program area no plain name runs at all.
    framework::corvaneM().DirProgramma.clear();
    messages.clear();
    const std::size_t before = starts.all().size();
    // Button 2 holds the command that started above; with DirProgramma cleared it records no start
    // and gives one report.
    panel.TAcc(2)->click();
    EXPECT_EQ(starts.all().size(), before);
    EXPECT_EQ(messages.texts().size(), 1);
}

// A file with four fields instead of five is reported with its path, and no accessory is shown,
// even though field 1 holds an absolute command.
TEST_F(Panel, ShortShortcutFileIsReportedAndTheProgramGoesOn) {
    writeFile(area.workArea() / "Tasti.set", QByteArrayLiteral("/usr/bin/true,,,\r\n"));
    panel.Accessori()->click();  // no ProgramEnded: the program keeps running
    const QString expected = QStringLiteral("Errore #62 verificato su ") +
                             TempArea::q(area.workArea() / "Tasti.set") +
                             QStringLiteral(" Input oltre la fine del file");
    EXPECT_EQ(messages.texts(), QStringList{expected});
    EXPECT_TRUE(visibleAccessories(panel).isEmpty());
}

// Clicks Giu first, so the check after the second double-click shows that hiding and showing the
// panel keeps group two.
TEST(MainWindowBackground, DoubleClickHidesAndShowsThePanel) {
    framework::resetCorvaneM();
    Corvane w;
    w.show();
    // The double-clicks go to the MDI area's viewport, the visible background behind the child
    // windows.
    QWidget* background = w.mdiArea()->viewport();
    auto doubleClick = [&] {
        QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(5, 5),
                      background->mapToGlobal(QPointF(5, 5)), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(background, &e);
    };
    w.sidePanel()->Giu()->click();
    doubleClick();
    EXPECT_TRUE(w.sidePanel()->isHidden());
    doubleClick();
    EXPECT_FALSE(w.sidePanel()->isHidden());
    EXPECT_EQ(visibleProcedures(*w.sidePanel()), (QList<int>{6, 7, 8, 9, 10}));
}

}  // namespace
