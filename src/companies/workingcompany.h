#pragma once

#include <QString>
#include <filesystem>
#include <optional>

#include "framework/workspace.h"

namespace companies {

// The working company of the workstation: chosen in the company register,
// kept in the workspace settings so that the next start opens on it.

inline const QString kNessunaDitta = QStringLiteral("Non ci sono ditte da selezionare");
inline const QString kDirectoryErrata = QStringLiteral("Directory errata");

enum class Choice {
    Chosen,
    NoCompany,    // the register holds no row
    NoDirectory,  // the row has no directory
    NotReadable,  // the workspace settings or the defaults cannot be read
    NotWritten    // the workspace settings cannot be written
};

struct ChoiceResult {
    Choice outcome = Choice::Chosen;
    // The message the user sees when nothing was chosen.
    QString message;
    // The workspace settings as written, when chosen.
    framework::WorkspaceSettings settings;
    // When chosen: why the company database could not be brought up to this
    // version of the program (empty when it was, or had nothing to add).
    QString upgradeWarning;
};

// The rule: the register's current row (none when the register is empty),
// the workspace settings and the data area's defaults as read. Chosen gives
// the record to write: the row's directory and name, "E" for a company in
// Euro (else empty), the amount format with or without decimals from the
// defaults, the product-code settings of the defaults, and every other field
// as read.
ChoiceResult chooseCompany(const std::optional<framework::CompanyRow>& row,
                           const framework::WorkspaceRead& workspace,
                           const framework::DefaultsRead& defaults);

// The whole choice on this workstation: reads Set/Workspace.set of the
// start-up directory and Opzioni.dat of the data area, applies the rule,
// writes the settings back and only then sets the shared variables of the
// working company (DirDitta, NomeDitta, InLire, FormatoImporti, FlagDecimali,
// the product-code settings) and status panels 5 (name) and 6 (currency).
// The company database then gets what this version of the program adds.
// Nothing changes unless the outcome is Chosen.
ChoiceResult makeWorkingCompany(const std::optional<framework::CompanyRow>& row);

// The currency panel text of a currency mode (InLire 0 Euro, -1 Lire).
QString currencyText(int inLire);

}  // namespace companies
