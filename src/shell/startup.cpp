#include "shell/startup.h"

#include <QApplication>
#include <QCoreApplication>

#include "data/dberror.h"
#include "data/jetsql.h"
#include "data/regional.h"
#include "data/repair.h"
#include "data/wholenumber.h"
#include "framework/companyupgrade.h"
#include "framework/corvanem.h"
#include "framework/formhooks.h"
#include "framework/formregistry.h"
#include "framework/paths.h"
#include "framework/recordcommands.h"
#include "framework/texts.h"
#include "platform/dialogrunner.h"
#include "platform/endprogram.h"
#include "platform/messages.h"
#include "platform/printer.h"
#include "platform/process.h"
#include "platform/temporaryfiles.h"
#include "shell/builtforms.h"
#include "shell/corvane.h"
#include "shell/fileops.h"
#include "shell/frminstall.h"
#include "shell/hello.h"
#include "shell/settingsdb.h"
#include "shell/settingsfiles.h"
#include "shell/sidepanel.h"
#include "shell/update.h"

namespace fs = std::filesystem;
using platform::ReadStatus;

namespace shell {

const QString kInstallazioneInterrotta =
    QStringLiteral("Installazione Interrotta / Installation aborted");
const QString kInstallazioneTerminata =
    QStringLiteral("Installazione Terminata / Installation ended");
const QString kDomandaAggiornamento =
    QStringLiteral("Procedura non aggiornata. Eseguire adesso l'aggiornamento ?");
const QString kControlloCopieSaltato = QStringLiteral(
    "Impossibile verificare che la procedura non sia gia' aperta su questa postazione: "
    "la cartella di lavoro non offre i blocchi dei file. Non aprire una seconda copia "
    "della procedura");

namespace {

const QString kAccesso = QStringLiteral("Accesso");

// The start-up's fatal message: exclamation icon, the title of the moment
// (empty during the start-up), then the end of the program.
[[noreturn]] void fatal(const RunError& e, const QString& title = QString()) {
    platform::tell(title, startupErrorText(e));
    platform::endProgram();
}

fs::path area(const fs::path& startup, const QString& text) {
    if (text.isEmpty()) return {};
    return resolveIn(startup, fs::path(text.toStdString()));
}

}  // namespace

Startup::Startup(Corvane& window, fs::path startupDir, StartupSystem system)
    : window_(window), startup_(std::move(startupDir)), system_(std::move(system)) {
    if (!system_.defaultPrinter)
        system_.defaultPrinter = [] { return framework::currentPrinterName(); };
}

void Startup::run() {
    procedureState();
    splash();
    workspace();
    // What the start-up says from here on is said in the language the
    // settings give (one beyond the whole numbers is the run's error, below).
    if (const auto lingua = data::wholeNumber<int>(data::vbVal(lingua_)))
        framework::setMessageLanguage(*lingua);
    auto& m = framework::corvaneM();
    // What killed creations, copies and writes of this workstation left in
    // the data area and the company directory goes now.
    for (const fs::path& folder : {m.DirDati, m.DirDitta})
        if (!folder.empty())
            platform::removeStaleTemporaries(folder, [](const std::string&) { return true; });
    // So does the new file of a repair killed part-way, unless a repair runs.
    if (!m.DirDitta.empty()) data::removeRepairLeftovers(framework::companyDatabase());

    // Currency mode: only an upper-case E is Euro.
    if (valuta_ == QLatin1String("E")) {
        m.InLire = 0;
        window_.setPanelText(6, QStringLiteral("Euro"));
    } else {
        m.InLire = -1;
        window_.setPanelText(6, QStringLiteral("Lire"));
    }

    window_.sidePanel()->firstState();

    m.ControlloAccessi = m.ControlloAccessiCfg;
    m.NomeSuperUser.clear();
    window_.setPanelVisible(7, false);
    if (m.ControlloAccessi == QLatin1String("1")) identifyUser();

    scratchAndVersion();
    // A company database made by an earlier version gets what this one adds.
    if (const auto e = framework::upgradeCompanyDatabase(m.DirDitta))
        platform::tell(m.TitoloMsg, framework::errorText(e->number(), e->description()),
                       platform::Icon::Exclamation);

    window_.setPanelText(5, m.NomeDitta);
    // A language beyond the range of whole numbers is the file's error.
    const std::optional<int> lingua = data::wholeNumber<int>(data::vbVal(lingua_));
    if (!lingua) fatal(RunError::of(rterr::Overflow));
    framework::setMessageLanguage(*lingua);
    window_.Traduci();
    printSettings();
}

void Startup::procedureState() {
    auto& m = framework::corvaneM();
    m.ProcCorrente.clear();
    m.DirAvvio = startup_;
    window_.setMenuEnabled(QStringLiteral("mnuOrdini"), false);
    window_.setMenuEnabled(QStringLiteral("mnuChi"), false);
    for (int n = 1; n <= 4; ++n) {
        window_.setKeyVisible(2, n, false);
        window_.setKeyEnabled(2, n, false);
    }
    window_.setKeyEnabled(1, framework::key::Ordin, false);
    window_.setKeyEnabled(1, framework::key::Finestra, false);
    window_.setKeyEnabled(1, framework::key::Stanzio, false);
}

void Startup::splash() {
    {
        Hello hello(system_.splashMilliseconds);
        platform::runDialog(hello);
    }
    const auto& m = framework::corvaneM();
    window_.setPanelText(4, framework::texts::Data + data::formatShortDate(m.DataElab));
}

void Startup::workspace() {
    auto& m = framework::corvaneM();
    for (;;) {
        const WorkspaceRead read = readWorkspace(startup_);
        if (read.status == ReadStatus::FileMissing || read.status == ReadStatus::PathMissing) {
            // A first run from this directory: the installation.
            if (runInstallation(startup_) != 0) {
                platform::tell(m.TitoloMsg, kInstallazioneInterrotta);
                platform::endProgram();
            }
            platform::tell(m.TitoloMsg, kInstallazioneTerminata);
            continue;
        }
        // A short or unreadable file: the run cannot go on.
        if (read.status != ReadStatus::Ok) fatal(RunError::of(static_cast<int>(read.status)));

        const WorkspaceSettings& s = read.settings;
        m.TitoloProgramma = s.programTitle;
        lingua_ = s.lingua;
        m.DirDati = area(startup_, s.dataFolder);
        m.DirDitta = area(startup_, s.dirDitta);
        valuta_ = s.valuta;
        m.NomeDitta = s.nomeDitta;
        m.DirLavoro = area(startup_, s.workFolder);
        framework::takeFormatFields(s);
        m.DirProgramma = area(startup_, s.programFolder);
        m.ControlloAccessiCfg = s.controlloAccessi;
        return;
    }
}

void Startup::identifyUser() {
    auto& m = framework::corvaneM();
    SettingsDatabase::Identity id;
    try {
        id = SettingsDatabase::identify(m.DirDati, m.UtenteRete);
    } catch (const data::DbError& e) {
        // A settings database that cannot be read lets nobody in.
        fatal(RunError{e.number(), e.description()}, kAccesso);
    }
    if (id.check != SettingsDatabase::Check::Ok) {
        platform::tell(kAccesso, identityMessage(id.check));
        platform::endProgram();
    }
    m.NomeSuperUser = id.superUser;
    // Only the superuser, named exactly, sees the access-rights panel.
    window_.setPanelVisible(7, m.UtenteRete == m.NomeSuperUser);
}

void Startup::scratchAndVersion() {
    auto& m = framework::corvaneM();
    // The work area is made when it is missing.
    std::error_code ec;
    if (!fs::is_directory(m.DirLavoro, ec)) {
        if (RunError e = makeFolderPath(m.DirLavoro); e && e.number != rterr::PathAccess) fatal(e);
    }
    // Printouts to the always-present PDF printer land in the work area.
    platform::printer().setPdfFolder(m.DirLavoro);
    // Another copy of the program on this workstation holds the scratch
    // database. Where the work area gives no locks, nothing can tell: the
    // user is told so.
    switch (window_.scratchLock().tryAcquire(m.DirLavoro / "TempCorvane.lck")) {
        case platform::LockedFile::Status::Locked:
            fatal(RunError::of(rterr::Denied));
        case platform::LockedFile::Status::Unsupported:
            platform::tell(m.TitoloMsg, kControlloCopieSaltato);
            break;
        default:
            break;
    }
    const fs::path upgrade = m.DirDati / "Upgrade";
    if (RunError e = copyFile(upgrade / "TempCorvane.mdb", m.DirLavoro / "TempCorvane.mdb"))
        fatal(e);

    // A waiting copy of the program that is newer than the installed one.
    if (!waitingCopyIsNewer(m.DirDati, m.DirProgramma)) return;

    const platform::Answer answer = platform::ask(
        m.TitoloMsg, kDomandaAggiornamento, platform::Icon::Question, platform::Buttons::YesNo);
    m.Risposta = QString::number(static_cast<int>(answer));
    if (answer != platform::Answer::Yes) return;
    const fs::path updater = platform::programPath(upgrade, QStringLiteral("Semprex.exe"));
    if (updater.empty() || !platform::startProgram(updater))
        fatal(RunError::of(rterr::FileNotFound));
    platform::endProgram(0);
}

void Startup::printSettings() {
    auto& m = framework::corvaneM();
    m.StampanteDef = system_.defaultPrinter();
    m.FontDef = QStringLiteral("Courier New");
    m.DimFontDef = QStringLiteral("7");
    if (!window_.menuItem(QStringLiteral("mnuImps"))->isChecked()) return;

    PrintSettings s;
    s.windowState = QString::number(window_.windowStateCode());
    s.printer = m.StampanteDef;
    s.font = m.FontDef;
    s.size = m.DimFontDef;
    const ReadStatus status = readPrintSettings(startup_, s);
    m.StampanteDef = s.printer;
    m.FontDef = s.font;
    m.DimFontDef = s.size;
    if (status == ReadStatus::FileMissing || status == ReadStatus::PastEnd) {
        // Written at once from the values as they stand; the window keeps its state.
        s.windowState = QString::number(window_.windowStateCode());
        writePrintSettings(startup_, s);
        return;
    }
    if (status != ReadStatus::Ok) return;
    // Any other value, one beyond the range of whole numbers too, leaves the
    // window as it is.
    const std::optional<int> state = data::wholeNumber<int>(data::vbVal(s.windowState));
    if (state && *state >= 0 && *state <= 2) window_.setWindowStateCode(*state);
}

int run(QApplication& app) {
    registerBuiltForms(framework::FormRegistry::instance());
    // Italian until the settings say otherwise: the installation dialog and
    // the first messages speak it.
    framework::setMessageLanguage(0);
    Corvane window;
    Startup(window, fs::current_path()).run();
    window.showInState();
    window.activateWindow();
    return app.exec();
}

}  // namespace shell
