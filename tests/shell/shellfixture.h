#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "common/temparea.h"
#include "framework/formarchivio.h"
#include "platform/endprogram.h"
#include "platform/messages.h"
#include "platform/process.h"
#include "shell/settingsfiles.h"

class QDialog;
class QTimer;

// Readable texts in the failure messages.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '{';
    for (const QString& s : l) *os << " \"" << s.toStdString() << '"';
    *os << " }";
}

namespace shell {
class Corvane;
class FrmInstall;
}  // namespace shell

namespace shell_test {

namespace fs = std::filesystem;

// A small executable file standing in for a program.
void writeProgram(const fs::path& file);

// The password whose digest the test kits carry.
inline constexpr const char* kKitPassword = "Prova-4455";

// The installation files of a first start, written into a folder: the kit
// with a stand-in program, stand-in report files and the digest of
// kKitPassword.
void writeKitInto(const fs::path& folder);

// Answers the modal windows of the shell while it lives: the splash (with the
// network user name of the test), and the installation dialog through a
// script.
class ModalScript {
public:
    ModalScript();
    ~ModalScript();

    QString userName = QStringLiteral("mario");
    // What to do with the installation dialog; default: OK as proposed.
    std::function<void(shell::FrmInstall&)> install;
    int installShown = 0;
    int splashShown = 0;
    QStringList seen;  // object names of the dialogs, in order
};

// One start of the program in a start-up directory, with every seam answered:
// messages recorded, the end of the program trapped, starts of programs
// recorded, modal windows scripted.
class ShellRun {
public:
    ShellRun();
    ~ShellRun();

    // Runs the start-up on a new main window; false when the program ended
    // (ended() tells the exit code).
    bool start(const fs::path& startup);
    // Closes the main window (the exit command) and destroys it.
    void exit();

    shell::Corvane& window() { return *window_; }
    bool hasWindow() const { return window_ != nullptr; }
    int endedWith() const { return endCode_; }
    bool ended() const { return ended_; }

    platform::MessageRecorder messages;
    ModalScript modal;
    QString defaultPrinter = QStringLiteral("Stampante di prova");

    platform::StartRecorder starts;

private:
    platform::EndProgramTrap trap_;
    std::unique_ptr<shell::Corvane> window_;
    bool ended_ = false;
    int endCode_ = 0;
};

// An installation in a start-up folder and the program started on it with
// the windows of this build; a test adds or replaces windows in
// registerForms(), before the start.
class InstalledProgram : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override { run_.reset(); }
    virtual void registerForms() {}

    shell::Corvane& w() { return run_->window(); }
    // A menu item chosen, and what it started has run.
    void trigger(const char* item);
    framework::FormArchivio* active();
    // A key pressed where the focus is, as a user presses it; a failure when
    // no widget has the focus (the key would reach nothing).
    void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier);
    // Text typed where the focus is.
    void type(const QString& text);
    // A company made through the register and chosen as the working one;
    // its window closed again and the messages it showed forgotten.
    void workingCompany(const QString& name);

    testing_support::TempArea area_;
    fs::path startup_;
    std::unique_ptr<ShellRun> run_;
};

// The program's own message boxes while it lives, instead of the recorder:
// each box is shown modally as the program shows it, and closed with its
// default button as soon as it stands on the screen. Their texts are kept.
class RealMessageBoxes {
public:
    RealMessageBoxes();
    ~RealMessageBoxes();
    RealMessageBoxes(const RealMessageBoxes&) = delete;
    RealMessageBoxes& operator=(const RealMessageBoxes&) = delete;

    QStringList texts;

private:
    platform::MessageService* previous_;
    std::unique_ptr<QTimer> closer_;
};

// A data form for the routing tests: counts the protocol calls it receives.
class TestForm : public framework::FormArchivio {
    Q_OBJECT
public:
    TestForm(const QString& form, const QString& procedura,
             const framework::CapabilityFlags& flags);

    void Inserisci() override { calls << QStringLiteral("Inserisci"); }
    void Aggiorna() override;
    void Cancella() override { calls << QStringLiteral("Cancella"); }
    void StopOp() override { calls << QStringLiteral("StopOp"); }
    void Stampa() override { calls << QStringLiteral("Stampa"); }
    void Rice() override { calls << QStringLiteral("Rice"); }
    void Rivedi() override { calls << QStringLiteral("Rivedi"); }
    void Collegamento(const QString& coll) override {
        calls << QStringLiteral("Collegamento ") + coll;
    }
    void Ordinamento() override { calls << QStringLiteral("Ordinamento"); }
    void Tasto1() override;
    void PagInd() override { calls << QStringLiteral("PagInd"); }
    void PagAva() override { calls << QStringLiteral("PagAva"); }

    QStringList calls;
    // The answer of Aggiorna: ErrOp after it.
    int aggiornaErrOp = 0;
    // Pressed state of personal key 1 seen by Tasto1.
    QList<int> tasto1Pressed;
};

// Flags of an archive form (insert, save, delete, navigation ...) and of a
// form that only prints.
framework::CapabilityFlags archiveFlags();
framework::CapabilityFlags printOnlyFlags();

}  // namespace shell_test
