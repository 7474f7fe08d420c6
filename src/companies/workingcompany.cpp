/*
 * Chooses the working company and makes it current. chooseCompany checks the register row, then
 * the read status of the workspace settings and of the defaults, and builds the settings to write.
 * makeWorkingCompany reads both files and applies that rule. It writes the settings back, and only
 * after a successful write copies them into the shared corvaneM state and the status panels, then
 * upgrades the company database. A failed database upgrade is only a warning on a Chosen result.
 */
#include "companies/workingcompany.h"

#include "framework/companyupgrade.h"
#include "framework/corvanem.h"
#include "framework/recordcommands.h"
#include "platform/runtimeerrors.h"

namespace fs = std::filesystem;
using platform::ReadStatus;

namespace companies {

namespace {

// Builds a result whose outcome is not Chosen; its settings keep their defaults.
ChoiceResult notChosen(Choice why, const QString& message) {
    ChoiceResult r;
    r.outcome = why;
    r.message = message;
    return r;
}

QString runError(int number) {
    return framework::errorText(number, platform::runtimeDescription(number));
}

// The ReadStatus value itself serves as the runtime error number.
QString readError(ReadStatus status) {
    return runError(static_cast<int>(status));
}

}  // namespace

// Only 0 gives Euro; any other value, such as -1, gives Lire.
QString currencyText(int inLire) {
    return inLire == 0 ? QStringLiteral("Euro") : QStringLiteral("Lire");
}

ChoiceResult chooseCompany(const std::optional<framework::CompanyRow>& row,
                           const framework::WorkspaceRead& workspace,
                           const framework::DefaultsRead& defaults) {
    // The first failing check wins: no row, then an empty directory, then the workspace read, then
    // the defaults read.
    if (!row) return notChosen(Choice::NoCompany, kNessunaDitta);
    if (row->directory.isEmpty()) return notChosen(Choice::NoDirectory, kDirectoryErrata);
    // Both files are read whole before anything changes.
    if (workspace.status != ReadStatus::Ok)
        return notChosen(Choice::NotReadable, readError(workspace.status));
    if (defaults.status != ReadStatus::Ok)
        return notChosen(Choice::NotReadable, readError(defaults.status));
    ChoiceResult r;
    r.settings = framework::workspaceFromCompany(workspace.settings, *row, defaults.defaults);
    return r;
}

ChoiceResult makeWorkingCompany(const std::optional<framework::CompanyRow>& row) {
    auto& m = framework::corvaneM();
    ChoiceResult r =
        chooseCompany(row, framework::readWorkspace(m.DirAvvio),
                      framework::readDefaults(m.DirDati / framework::kDefaultsFileName));
    if (r.outcome != Choice::Chosen) return r;
    // Any write failure is reported as PathAccess; no shared variable has been touched yet, since
    // the assignments below come after the write.
    if (!framework::writeWorkspace(m.DirAvvio, r.settings)) {
        return notChosen(Choice::NotWritten, runError(platform::rterr::PathAccess));
    }

    const framework::WorkspaceSettings& s = r.settings;
    m.TitoloProgramma = s.programTitle;
    m.ControlloAccessiCfg = s.controlloAccessi;
    // A directory written relative to the start-up directory is taken inside it.
    m.DirDitta = m.DirAvvio / fs::path(s.dirDitta.toStdString());
    m.NomeDitta = s.nomeDitta;
    // Exactly "E" gives 0 (Euro); anything else, empty included, gives -1 (Lire), matching
    // currencyText.
    m.InLire = s.valuta == QLatin1String("E") ? 0 : -1;
    framework::takeFormatFields(s);

    framework::commandSurface().setPanelText(5, m.NomeDitta);
    framework::commandSurface().setPanelText(6, currencyText(m.InLire));
    // The upgrade runs on the new DirDitta; its error leaves the outcome Chosen.
    if (const auto e = framework::upgradeCompanyDatabase(m.DirDitta))
        r.upgradeWarning = framework::errorText(e->number(), e->description());
    return r;
}

}  // namespace companies
