#pragma once

#include <QString>
#include <filesystem>
#include <functional>

class QApplication;

namespace shell {

class Corvane;

// What the start-up asks of the system, so that a test can answer it.
struct StartupSystem {
    // Device name of the system's default printer (empty when none).
    std::function<QString()> defaultPrinter;
    // How long the splash stays.
    int splashMilliseconds = 500;
};

// The start-up of the main window (its load handler), in its order: the
// procedure state, the splash, the workspace settings (with the installation
// on a first run), the currency panel, the side panel, the user check, the
// scratch database and the newer-version test, the company panel, the
// language, the caption and the general print settings. Every step works on
// the start-up directory it is given. A fatal message ends the program
// through platform::endProgram.
class Startup {
public:
    Startup(Corvane& window, std::filesystem::path startupDir, StartupSystem system = {});
    void run();

private:
    void procedureState();
    void splash();
    void workspace();
    void identifyUser();
    void scratchAndVersion();
    void printSettings();

    Corvane& window_;
    std::filesystem::path startup_;
    StartupSystem system_;
    QString lingua_;
    QString valuta_;
};

// The messages of the installation outcome.
extern const QString kInstallazioneInterrotta;
extern const QString kInstallazioneTerminata;
// The update question of the start-up.
extern const QString kDomandaAggiornamento;
// The start-up's warning where the work area gives no file locks: a second
// copy of the program on the workstation cannot be kept off.
extern const QString kControlloCopieSaltato;

// The program: the main window, its start-up from the current directory, the
// event loop.
int run(QApplication& app);

}  // namespace shell
