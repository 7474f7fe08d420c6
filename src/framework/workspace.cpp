/*
 * Reads and writes the two one-record settings files: the workspace record of the start-up
 * directory and the installation defaults of the data area. Each struct maps its fields to and
 * from a list in file order, and one reader and one writer serve both. readRecord turns a missing
 * file, a missing path or a short record into a status, leaving the struct empty. writeRecord
 * refuses any value with a double quote before anything is written. workspaceFromCompany builds a
 * new workspace record from a chosen company and the defaults, and takeFormatFields copies fields
 * 8 to 16 into the shared variables of corvaneM.
 */
#include "framework/workspace.h"

#include <optional>

#include "framework/corvanem.h"

namespace fs = std::filesystem;
using platform::ReadStatus;

namespace framework {

namespace {

// The "1" / "0" form of a flag field; flagDecimali is written this way.
QString flag(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

bool writeRecord(const fs::path& file, const QStringList& fields) {
    // A quote inside a value would end its quoted field early, so the whole record is refused and
    // the file is left as it was.
    if (anyHoldsDoubleQuote(fields)) return false;
    return platform::writeFileAtomically(file, platform::quotedRecord(fields));
}

}  // namespace

QStringList WorkspaceSettings::fields() const {
    return {programTitle,   lingua,           dataFolder,      dirDitta,     valuta,
            nomeDitta,      workFolder,       amountFormat,    flagDecimali, codAutoTab,
            codAllowPrompt, codPromptInclude, codPromptChar,   codMask,      codFormat,
            codMaxLen,      programFolder,    controlloAccessi};
}

WorkspaceSettings WorkspaceSettings::fromFields(const QStringList& f) {
    WorkspaceSettings s;
    // Pointers in file order, so field i of the list lands in the member at position i; this order
    // must match fields().
    QString* places[FieldCount] = {
        &s.programTitle,   &s.lingua,           &s.dataFolder,      &s.dirDitta,     &s.valuta,
        &s.nomeDitta,      &s.workFolder,       &s.amountFormat,    &s.flagDecimali, &s.codAutoTab,
        &s.codAllowPrompt, &s.codPromptInclude, &s.codPromptChar,   &s.codMask,      &s.codFormat,
        &s.codMaxLen,      &s.programFolder,    &s.controlloAccessi};
    // A list shorter than FieldCount leaves the later members empty, and fields beyond FieldCount
    // are ignored.
    for (int i = 0; i < FieldCount && i < f.size(); ++i) *places[i] = f[i];
    return s;
}

QStringList InstallDefaults::fields() const {
    return {programTitle,   dataFolder, workFolder,  lingua,        amountFormat,
            decimalsFormat, autoTab,    allowPrompt, promptInclude, promptChar,
            mask,           format,     maxLen,      programFolder};
}

InstallDefaults InstallDefaults::fromFields(const QStringList& f) {
    InstallDefaults d;
    QString* places[FieldCount] = {
        &d.programTitle,   &d.dataFolder, &d.workFolder,  &d.lingua,        &d.amountFormat,
        &d.decimalsFormat, &d.autoTab,    &d.allowPrompt, &d.promptInclude, &d.promptChar,
        &d.mask,           &d.format,     &d.maxLen,      &d.programFolder};
    for (int i = 0; i < FieldCount && i < f.size(); ++i) *places[i] = f[i];
    return d;
}

fs::path workspaceFile(const fs::path& startup) {
    return startup / "Set" / "Workspace.set";
}

bool holdsDoubleQuote(const QString& value) {
    return value.contains(QLatin1Char('"'));
}

bool anyHoldsDoubleQuote(const QStringList& values) {
    for (const QString& v : values)
        if (holdsDoubleQuote(v)) return true;
    return false;
}

namespace {
// Reads one quoted record of Record::FieldCount fields; status says why not.
template <class Record>
std::optional<Record> readRecord(const fs::path& file, ReadStatus& status) {
    platform::FieldReader reader(file);
    // A file that could not be opened keeps the reader's own status (missing file or path).
    status = reader.status();
    if (status != ReadStatus::Ok) return std::nullopt;
    const auto f = reader.next(Record::FieldCount);
    if (!f) {
        // The file opened but did not yield FieldCount fields, so a short record reads as PastEnd.
        status = ReadStatus::PastEnd;
        return std::nullopt;
    }
    return Record::fromFields(*f);
}
}  // namespace

WorkspaceRead readWorkspace(const fs::path& startup) {
    WorkspaceRead r;
    // On any failure the settings stay default-built (all fields empty) and only the status tells
    // why.
    if (auto s = readRecord<WorkspaceSettings>(workspaceFile(startup), r.status)) r.settings = *s;
    return r;
}

DefaultsRead readDefaults(const fs::path& file) {
    DefaultsRead r;
    if (auto d = readRecord<InstallDefaults>(file, r.status)) r.defaults = *d;
    return r;
}

bool writeWorkspace(const fs::path& startup, const WorkspaceSettings& settings) {
    return writeRecord(workspaceFile(startup), settings.fields());
}

bool writeDefaults(const fs::path& file, const InstallDefaults& defaults) {
    return writeRecord(file, defaults.fields());
}

// The other fields of the record are not taken here.
void takeFormatFields(const WorkspaceSettings& s) {
    auto& m = corvaneM();
    m.FormatoImporti = s.amountFormat;
    m.FlagDecimali = s.flagDecimali;
    m.CodAutoTab = s.codAutoTab;
    m.CodAllowPrompt = s.codAllowPrompt;
    m.CodPromptInclude = s.codPromptInclude;
    m.CodPromptChar = s.codPromptChar;
    m.CodMask = s.codMask;
    m.CodFormat = s.codFormat;
    m.CodMaxLen = s.codMaxLen;
}

WorkspaceSettings workspaceFromCompany(const WorkspaceSettings& asRead, const CompanyRow& row,
                                       const InstallDefaults& defaults) {
    WorkspaceSettings s = asRead;
    s.dirDitta = row.directory;
    // The currency is "E" for a Euro company and empty otherwise, which reads as Lire.
    s.valuta = row.euro ? QStringLiteral("E") : QString();
    s.nomeDitta = row.denominazione;
    // The format follows the company's decimals. For example, decimali true gives
    // defaults.decimalsFormat and flagDecimali "1"; false gives defaults.amountFormat and "0".
    // Fields 1 to 3, 7, 17 and 18 keep the values as read.
    s.amountFormat = row.decimali ? defaults.decimalsFormat : defaults.amountFormat;
    s.flagDecimali = flag(row.decimali);
    s.codAutoTab = defaults.autoTab;
    s.codAllowPrompt = defaults.allowPrompt;
    s.codPromptInclude = defaults.promptInclude;
    s.codPromptChar = defaults.promptChar;
    s.codMask = defaults.mask;
    s.codFormat = defaults.format;
    s.codMaxLen = defaults.maxLen;
    return s;
}

}  // namespace framework
