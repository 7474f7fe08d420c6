/*
 * Checks the message, end-of-program and beep services that tests can swap out. A MessageRecorder
 * puts itself in place of the message service when it is built and puts the previous one back when
 * it is destroyed, so recorders nest like scopes. While one is active, each ask or tell is
 * recorded and answered from its script. The standard service is driven through a real
 * QMessageBox, pressed by a zero-delay timer. EndProgramTrap and BeepRecorder follow the same
 * scoped pattern for endProgram and beep.
 */
#include "platform/messages.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "platform/beep.h"
#include "platform/endprogram.h"
#include "printers.h"

using platform::Answer;
using platform::Buttons;
using platform::Icon;
using platform::MessageRecorder;

namespace {

// The script is used in order, one answer per ask, so it is empty before tell runs; tell takes no
// script answer and still shows up in all() and texts().
TEST(MessageRecorderTest, RecordsEveryMessageAndAnswersFromTheScript) {
    MessageRecorder recorder;
    recorder.script({Answer::No, Answer::Cancel});
    EXPECT_EQ(
        platform::ask("Cancella", "Confermi la cancellazione?", Icon::Question, Buttons::YesNo),
        Answer::No);
    EXPECT_EQ(platform::ask("", "Stampa?", Icon::Question, Buttons::YesNoCancel), Answer::Cancel);
    EXPECT_EQ(recorder.pending(), 0u);
    // Recorded as Icon::Exclamation with Buttons::Ok and answer Ok, as the checks on last() show.
    platform::tell("Attenzione", "Controllare la validita' dei dati inseriti");

    ASSERT_EQ(recorder.all().size(), 3u);
    const MessageRecorder::Message& first = recorder.all()[0];
    EXPECT_EQ(first.title, "Cancella");
    EXPECT_EQ(first.text, "Confermi la cancellazione?");
    EXPECT_EQ(first.icon, Icon::Question);
    EXPECT_EQ(first.buttons, Buttons::YesNo);
    EXPECT_EQ(first.answer, Answer::No);
    EXPECT_EQ(recorder.all()[1].title, "");
    EXPECT_EQ(recorder.last().icon, Icon::Exclamation);
    EXPECT_EQ(recorder.last().buttons, Buttons::Ok);
    EXPECT_EQ(recorder.last().answer, Answer::Ok);
    EXPECT_EQ(recorder.texts(), QStringList({"Confermi la cancellazione?", "Stampa?",
                                             "Controllare la validita' dei dati inseriti"}));
    recorder.clear();
    EXPECT_TRUE(recorder.empty());
    // After clear(), last() on the empty record throws instead of returning a message.
    EXPECT_THROW(recorder.last(), std::logic_error);
}

// With no script left, the answer is the first affirmative button in the set: Ok for Ok and
// OkCancel, Yes for YesNo and YesNoCancel.
TEST(MessageRecorderTest, AnswersOkOrYesWhenTheScriptIsEmpty) {
    MessageRecorder recorder;
    const std::pair<Buttons, Answer> cases[] = {{Buttons::Ok, Answer::Ok},
                                                {Buttons::OkCancel, Answer::Ok},
                                                {Buttons::YesNo, Answer::Yes},
                                                {Buttons::YesNoCancel, Answer::Yes}};
    for (const auto& [buttons, answer] : cases)
        EXPECT_EQ(platform::ask("t", "x", Icon::None, buttons), answer);
    // The answers keep the numbers the program compares with.
    EXPECT_EQ(static_cast<int>(Answer::Yes), 6);
    EXPECT_EQ(static_cast<int>(Answer::No), 7);
}

TEST(MessageRecorderTest, RestoresThePreviousService) {
    // Taken before any recorder exists, so this is the standard service that every later check
    // compares against.
    platform::MessageService* const standard = &platform::messages();
    {
        MessageRecorder outer;
        EXPECT_EQ(&platform::messages(), &outer);
        {
            // Installing inner hides outer, so "interno" reaches only inner; destroying inner
            // restores outer, not the standard service.
            MessageRecorder inner;
            platform::tell("", "interno");
            EXPECT_EQ(inner.texts(), QStringList{"interno"});
        }
        EXPECT_EQ(&platform::messages(), &outer);
        platform::tell("", "esterno");
        EXPECT_EQ(outer.texts(), QStringList{"esterno"});
    }
    EXPECT_EQ(&platform::messages(), standard);
    // The standard service is not a recorder.
    EXPECT_EQ(dynamic_cast<MessageRecorder*>(standard), nullptr);

    // setMessageService hands back what it replaced; nullptr is the standard one.
    MessageRecorder recorder;
    // The recorder is active, so replacing it with nullptr returns the recorder and installs the
    // standard service. The next call puts the recorder back before its own destructor runs.
    EXPECT_EQ(platform::setMessageService(nullptr), &recorder);
    EXPECT_EQ(&platform::messages(), standard);
    EXPECT_EQ(platform::setMessageService(&recorder), standard);
}

// The standard service shows a real message box: check it and press a button.
TEST(MessageBoxTest, ShowsTitleIconAndButtonsAndReturnsThePressedOne) {
    struct Case {
        QString title;
        Icon icon;
        Buttons buttons;
        QMessageBox::StandardButtons shown;
        QMessageBox::StandardButton press;
        Answer answer;
        QString caption;
        QMessageBox::Icon boxIcon;
    };
    const QString appTitle = QStringLiteral("Presenze di prova");
    const QString oldName = QGuiApplication::applicationDisplayName();
    // Replaced so the empty-title case can be checked against a known caption. It is restored
    // after the loop, which has only non-fatal checks, so the restore always runs.
    QGuiApplication::setApplicationDisplayName(appTitle);
    // An empty title makes the caption the application display name. Icon::Exclamation is shown as
    // QMessageBox::Warning.
    const Case cases[] = {
        {"Cancella", Icon::Question, Buttons::YesNo, QMessageBox::Yes | QMessageBox::No,
         QMessageBox::No, Answer::No, "Cancella", QMessageBox::Question},
        {"", Icon::Critical, Buttons::Ok, QMessageBox::Ok, QMessageBox::Ok, Answer::Ok, appTitle,
         QMessageBox::Critical},
        {"Stampa", Icon::Exclamation, Buttons::OkCancel, QMessageBox::Ok | QMessageBox::Cancel,
         QMessageBox::Cancel, Answer::Cancel, "Stampa", QMessageBox::Warning},
        {"Esci", Icon::Information, Buttons::YesNoCancel,
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes, Answer::Yes,
         "Esci", QMessageBox::Information},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        bool seen = false;
        // The zero-delay timer fires once ask has started the dialog's modal loop, so the lambda
        // finds the visible box. Clicking a button closes it and lets ask return. If the wanted
        // button is missing, reject() keeps the test from hanging, and seen proves a box was found
        // at all.
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                // Other top-level widgets, or boxes already hidden, are skipped.
                if (!box || !box->isVisible()) continue;
                seen = true;
                EXPECT_EQ(box->windowTitle(), c.caption);
                EXPECT_EQ(box->text(), "Testo del messaggio");
                EXPECT_EQ(box->icon(), c.boxIcon);
                EXPECT_EQ(box->standardButtons(), c.shown);
                box->button(c.press) ? box->button(c.press)->click() : box->reject();
            }
        });
        EXPECT_EQ(platform::ask(c.title, "Testo del messaggio", c.icon, c.buttons), c.answer);
        EXPECT_TRUE(seen);
    }
    QGuiApplication::setApplicationDisplayName(oldName);
}

TEST(EndProgramTest, TheTrapThrowsAndNothingAfterItRuns) {
    bool after = false;
    {
        // While a trap exists, endProgram throws ProgramEnded carrying the exit code, so the
        // assignment after it is never reached.
        platform::EndProgramTrap trap;
        try {
            platform::endProgram(3);
            after = true;
        } catch (const platform::ProgramEnded& e) {
            EXPECT_EQ(e.exitCode, 3);
        }
        // Traps nest; the outer one is in force again when the inner goes.
        { platform::EndProgramTrap inner; }
        EXPECT_THROW(platform::endProgram(), platform::ProgramEnded);
    }
    EXPECT_FALSE(after);
}

// Runs in a child process. The pattern must match the whole stderr output, so any text from the
// atexit handler fails the test; exit code 5 must come through.
TEST(EndProgramDeathTest, WithoutATrapTheProcessEndsAtOnce) {
    // No close steps: exit handlers do not run.
    EXPECT_EXIT(
        {
            std::atexit([] { std::fputs("close steps ran", stderr); });
            std::fputs("buffered", stderr);  // stderr is unbuffered: this one shows
            platform::endProgram(5);
        },
        ::testing::ExitedWithCode(5), "^buffered$");
}

// Each recorder counts only the beeps made while it is innermost: outer sees the two outside
// inner. The global beepCount still grows by all four.
TEST(BeepTest, TheRecorderCountsAndSilences) {
    const int before = platform::beepCount();
    {
        platform::BeepRecorder outer;
        platform::beep();
        {
            platform::BeepRecorder inner;
            platform::beep();
            platform::beep();
            EXPECT_EQ(inner.count(), 2);
        }
        platform::beep();
        EXPECT_EQ(outer.count(), 2);
    }
    EXPECT_EQ(platform::beepCount(), before + 4);
}

}  // namespace
