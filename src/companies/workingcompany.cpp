#include "companies/workingcompany.h"

#include "framework/corvanem.h"
#include "framework/recordcommands.h"
#include "platform/runtimeerrors.h"

namespace fs = std::filesystem;
using platform::ReadStatus;

namespace companies {

namespace {

QString readError(ReadStatus status) {
    const int number = static_cast<int>(status);
    return framework::errorText(number, platform::runtimeDescription(number));
}

}  // namespace

QString currencyText(int inLire) {
    return inLire == 0 ? QStringLiteral("Euro") : QStringLiteral("Lire");
}

ChoiceResult chooseCompany(const std::optional<framework::CompanyRow>& row,
                           const framework::WorkspaceRead& workspace,
                           const framework::DefaultsRead& defaults) {
    if (!row) return {Choice::NoCompany, kNessunaDitta, {}};
    if (row->directory.isEmpty()) return {Choice::NoDirectory, kDirectoryErrata, {}};
    // Both files are read whole before anything changes.
    if (workspace.status != ReadStatus::Ok)
        return {Choice::NotReadable, readError(workspace.status), {}};
    if (defaults.status != ReadStatus::Ok)
        return {Choice::NotReadable, readError(defaults.status), {}};
    return {Choice::Chosen,
            {},
            framework::workspaceFromCompany(workspace.settings, *row, defaults.defaults)};
}

ChoiceResult makeWorkingCompany(const std::optional<framework::CompanyRow>& row) {
    auto& m = framework::corvaneM();
    ChoiceResult r =
        chooseCompany(row, framework::readWorkspace(m.DirAvvio),
                      framework::readDefaults(m.DirDati / framework::kDefaultsFileName));
    if (r.outcome != Choice::Chosen) return r;
    if (!framework::writeWorkspace(m.DirAvvio, r.settings)) {
        const int number = platform::rterr::PathAccess;
        return {Choice::NotWritten,
                framework::errorText(number, platform::runtimeDescription(number)),
                {}};
    }

    const framework::WorkspaceSettings& s = r.settings;
    m.TitoloProgramma = s.titolo;
    m.ControlloAccessiCfg = s.controlloAccessi;
    // A directory written relative to the start-up directory is taken inside it.
    m.DirDitta = m.DirAvvio / fs::path(s.dirDitta.toStdString());
    m.NomeDitta = s.nomeDitta;
    m.InLire = s.valuta == QLatin1String("E") ? 0 : -1;
    framework::takeFormatFields(s);

    framework::commandSurface().setPanelText(5, m.NomeDitta);
    framework::commandSurface().setPanelText(6, currencyText(m.InLire));
    return r;
}

}  // namespace companies
