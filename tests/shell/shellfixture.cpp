/*
 * Supports the shell tests with several helpers. A program kit is laid down in a temporary area,
 * modal dialogs opened at start-up get scripted answers, and ShellRun drives one start of the main
 * window. Around each run, ShellRun resets the process-wide form registry and the corvaneM state.
 * InstalledProgram runs the program once to install from the kit, then starts it again with the
 * built and test forms registered; its menu, key and typing helpers work on that second run.
 * RealMessageBoxes lets message boxes show and closes each one from a timer, keeping its text.
 * TestForm records the calls made on it.
 */
#include "shellfixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "companies/frmselditta.h"
#include "framework/corvanem.h"
#include "framework/formregistry.h"
#include "framework/gridmodel.h"
#include "framework/password.h"
#include "platform/dialogrunner.h"
#include "shell/builtforms.h"
#include "shell/corvane.h"
#include "shell/frminstall.h"
#include "shell/hello.h"
#include "shell/installa.h"
#include "shell/installkit.h"
#include "shell/startup.h"

namespace shell_test {

// Owner-executable, so the script can stand as the program in the kit.
void writeProgram(const fs::path& file) {
    testing_support::writeFile(file, QByteArrayLiteral("#!/bin/sh\nexit 0\n"));
    fs::permissions(file, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
}

void writeKitInto(const fs::path& folder) {
    // The sources sit beside the target folder rather than inside it, so they are not part of the
    // folder the kit is written into.
    const fs::path sources = folder.parent_path() / "sorgenti-kit";
    fs::create_directories(sources);
    // One small file per report name that deliveredReports lists.
    for (const QString& report : shell::deliveredReports())
        testing_support::writeFile(sources / report.toStdString(),
                                   QByteArrayLiteral("Titolo=") + report.toUtf8() + "\n");
    writeProgram(sources / "Dorvi");
    testing_support::writeFile(sources / "password.digest",
                               framework::passwordDigestLine(kKitPassword).toLatin1());
    const shell::KitResult r =
        shell::writeKit(folder, sources / "Dorvi", sources, sources / "password.digest");
    // Any error writing the kit stops the fixture, with all messages joined into one exception.
    if (!r.errors.isEmpty())
        throw std::runtime_error(r.errors.join(QLatin1Char('\n')).toStdString());
}

ModalScript::ModalScript() {
    // Every modal dialog is recorded by objectName and answered here instead of waiting for a
    // user. Dialogs of other kinds are left alone and return their current result.
    platform::setDialogRunner([this](QDialog& dialog) {
        seen << dialog.objectName();
        if (qobject_cast<shell::Hello*>(&dialog)) {
            ++splashShown;
            // The network user name is taken from userName while the splash screen is showing,
            // then the dialog is accepted.
            framework::corvaneM().UtenteRete = userName;
            dialog.accept();
        } else if (auto* install = qobject_cast<shell::FrmInstall*>(&dialog)) {
            ++installShown;
            // A test may script the install window through install; otherwise SSCommand1_Click is
            // called on it.
            if (this->install)
                this->install(*install);
            else
                install->SSCommand1_Click();
        }
        return dialog.result();
    });
}

ModalScript::~ModalScript() {
    // Clears the runner, so later dialogs no longer call into this object once it is gone.
    platform::setDialogRunner({});
}

ShellRun::ShellRun() {
    // Shared state is reset before and after each run, so one run's company, user and forms do not
    // reach the next.
    framework::resetCorvaneM();
    framework::FormRegistry::instance().clear();
}

ShellRun::~ShellRun() {
    window_.reset();
    framework::FormRegistry::instance().clear();
    framework::resetCorvaneM();
}

bool ShellRun::start(const fs::path& startup) {
    window_ = std::make_unique<shell::Corvane>();
    shell::StartupSystem system;
    // The printer is read from the fixture's field when start-up asks for it, so a test can set it
    // beforehand.
    system.defaultPrinter = [this] { return defaultPrinter; };
    try {
        // Start-up ends the program by throwing ProgramEnded; its exit code is kept for the test.
        shell::Startup(*window_, startup, system).run();
    } catch (const platform::ProgramEnded& e) {
        ended_ = true;
        endCode_ = e.exitCode;
        // The program ended where it stood: no close step of the window runs.
        window_.reset();
        return false;
    }
    // Only a start-up that ran through shows the window, and pending events are processed so it is
    // on screen when start returns.
    window_->showInState();
    QApplication::processEvents();
    return true;
}

void ShellRun::exit() {
    // There is nothing to close if start ended the program or exit already ran.
    if (!window_) return;
    // Leaving through the mnuEsc menu item lets the window's own exit path run before the window
    // is destroyed.
    window_->menuItem(QStringLiteral("mnuEsc"))->trigger();
    QApplication::processEvents();
    window_.reset();
}

void InstalledProgram::SetUp() {
    startup_ = area_.root() / "Inizio";
    // The kit goes into the start-up folder, and the first run below installs from it.
    writeKitInto(startup_);
    {
        // Scoping the install run lets its ShellRun destructor clear the shared state before the
        // second run begins.
        ShellRun install;
        ASSERT_TRUE(install.start(startup_));
        install.exit();
    }
    run_ = std::make_unique<ShellRun>();
    // Forms are registered after run_ is created, because ShellRun's constructor clears the
    // registry and would drop anything registered earlier.
    shell::registerBuiltForms(framework::FormRegistry::instance());
    registerForms();
    ASSERT_TRUE(run_->start(startup_));
}

void InstalledProgram::trigger(const char* item) {
    // Events are processed so whatever the menu item opens is in place when trigger returns.
    w().menuItem(QString::fromLatin1(item))->trigger();
    QApplication::processEvents();
}

framework::FormArchivio* InstalledProgram::active() {
    // The form corvaneM records as active; workingCompany casts it to the company register.
    return framework::corvaneM().FormAttiva.data();
}

void InstalledProgram::press(Qt::Key key, Qt::KeyboardModifiers mods) {
    // Keys go to whichever widget holds the application focus, as a user's key would.
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << "no widget has the focus";
    QTest::keyClick(focus, key, mods);
    QApplication::processEvents();
}

void InstalledProgram::type(const QString& text) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << "no widget has the focus";
    // Unlike press, no events are processed after typing.
    QTest::keyClicks(focus, text);
}

void InstalledProgram::workingCompany(const QString& name) {
    // Opens the company register, sets the name and its lost-focus step, lists with mnuAggio, and
    // makes the first row current. mnuTasto1 then makes that row the working company, checked
    // through NomeDitta, before mnuChi. Messages from these steps are cleared so a test starts
    // with none.
    trigger("mnuSeldit");
    auto* reg = qobject_cast<companies::FrmSelDitta*>(active());
    ASSERT_NE(reg, nullptr);
    reg->FDen->setText(name);
    reg->FDen_LostFocus();
    trigger("mnuAggio");
    reg->TipiT->setCurrentIndex(reg->gridModel()->index(0, 0));
    trigger("mnuTasto1");
    ASSERT_EQ(framework::corvaneM().NomeDitta, name);
    trigger("mnuChi");
    run_->messages.clear();
}

RealMessageBoxes::RealMessageBoxes()
    : previous_(platform::setMessageService(nullptr)), closer_(std::make_unique<QTimer>()) {
    // Every 10 ms the active modal widget is checked. A visible message box has its text saved,
    // then is closed with its default button, or accepted when it has none.
    QObject::connect(closer_.get(), &QTimer::timeout, [this] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        texts << box->text();
        if (QAbstractButton* b = box->defaultButton())
            b->click();
        else
            box->accept();
    });
    closer_->start(10);
}

RealMessageBoxes::~RealMessageBoxes() {
    closer_->stop();
    platform::setMessageService(previous_);
}

TestForm::TestForm(const QString& form, const QString& procedura,
                   const framework::CapabilityFlags& flags)
    : FormArchivio(framework::Procedure{
          .form = form, .caption = procedura, .procedure = procedura, .flags = flags}) {
    resize(300, 200);
}

void TestForm::Aggiorna() {
    calls << QStringLiteral("Aggiorna");
    // ErrOp takes aggiornaErrOp, so a test chooses what the update reports.
    framework::corvaneM().ErrOp = aggiornaErrOp;
}

void TestForm::Tasto1() {
    // The key value at (2, 1) is recorded and then cleared to 0, so each call shows what was set
    // since the previous one.
    tasto1Pressed << framework::commandSurface().keyValue(2, 1);
    calls << QStringLiteral("Tasto1");
    framework::commandSurface().setKeyValue(2, 1, 0);
}

framework::CapabilityFlags archiveFlags() {
    // Every capability flag shown here is set true, unlike printOnlyFlags, which sets only
    // printing.
    framework::CapabilityFlags f;
    f.GFzIns = f.GFzAggio = f.GFzCanc = f.GFzStampa = f.GFzRice = f.GFzRive = f.GFzRefr = true;
    f.GFzAva = f.GFzIni = f.GFzInd = f.GFzFine = f.GFzPagi = f.GFzPaga = true;
    f.GFzSuono = f.GFzTesto = f.GFzGraf = true;
    return f;
}

framework::CapabilityFlags printOnlyFlags() {
    framework::CapabilityFlags f;
    f.GFzStampa = true;
    return f;
}

}  // namespace shell_test
