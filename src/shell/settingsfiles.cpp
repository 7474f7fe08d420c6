/*
 * Turns the installation and options dialogs' choices into the workspace-settings and
 * installation-defaults records the framework writes, and reads and writes two small comma-field
 * files: the general print settings under Set of the start-up directory and the five shortcut
 * commands of the work area. Booleans always go into these records as the text "1" or "0".
 */
#include "shell/settingsfiles.h"

#include <cerrno>
#include <optional>

#include "platform/runtimeerrors.h"

namespace fs = std::filesystem;
using platform::ReadStatus;

namespace shell {

namespace {

QString flag(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

}  // namespace

fs::path printSettingsFile(const fs::path& startup) {
    return startup / "Set" / "Corvane.set";
}

// Company directory, company name and the decimals flag start empty or "0", currency is "0" and
// access control is off ("0"); every other field is copied from the dialog.
WorkspaceSettings workspaceFromInstallation(const InstallChoice& c) {
    WorkspaceSettings s;
    s.programTitle = c.programTitle;
    s.lingua = flag(c.english);
    s.dataFolder = c.dataFolder;
    s.dirDitta = QString();
    s.valuta = QStringLiteral("0");
    s.nomeDitta = QString();
    s.workFolder = c.workFolder;
    s.amountFormat = c.amountFormat;
    s.flagDecimali = QStringLiteral("0");
    s.codAutoTab = flag(c.autoTab);
    s.codAllowPrompt = flag(c.allowPrompt);
    s.codPromptInclude = flag(c.promptInclude);
    s.codPromptChar = c.promptChar;
    s.codMask = c.mask;
    s.codFormat = c.format;
    s.codMaxLen = c.maxLen;
    s.programFolder = c.programFolder;
    s.controlloAccessi = QStringLiteral("0");
    return s;
}

InstallDefaults defaultsFromInstallation(const InstallChoice& c) {
    InstallDefaults d;
    d.programTitle = c.programTitle;
    d.dataFolder = c.dataFolder;
    d.workFolder = c.workFolder;
    d.lingua = flag(c.english);
    d.amountFormat = c.amountFormat;
    d.decimalsFormat = c.decimalsFormat;
    d.autoTab = flag(c.autoTab);
    d.allowPrompt = flag(c.allowPrompt);
    d.promptInclude = flag(c.promptInclude);
    d.promptChar = c.promptChar;
    d.mask = c.mask;
    d.format = c.format;
    d.maxLen = c.maxLen;
    d.programFolder = c.programFolder;
    return d;
}

// Starting from the settings in force keeps the company, format and access fields the options
// dialog does not show. Currency becomes "E" only when inLire is 0; inLire -1 (Lire) gives an
// empty text.
WorkspaceSettings workspaceFromOptions(const WorkspaceSettings& inForce, int inLire,
                                       const OptionsChoice& c) {
    WorkspaceSettings s = inForce;
    s.programTitle = c.programTitle;
    s.lingua = flag(c.english);
    s.dataFolder = c.dataFolder;
    s.valuta = inLire == 0 ? QStringLiteral("E") : QString();
    s.workFolder = c.workFolder;
    s.programFolder = c.programFolder;
    return s;
}

// Fields fill window state, printer, font and size in that order. At the first missing field the
// function returns PastEnd, so the earlier slots hold file values and the later ones keep what the
// caller passed in.
ReadStatus readPrintSettings(const fs::path& startup, PrintSettings& s) {
    platform::FieldReader reader(printSettingsFile(startup));
    if (reader.status() != ReadStatus::Ok) return reader.status();
    QString* places[4] = {&s.windowState, &s.printer, &s.font, &s.size};
    for (QString* slot : places) {
        const auto v = reader.next();
        if (!v) return ReadStatus::PastEnd;
        *slot = *v;
    }
    return ReadStatus::Ok;
}

bool writePrintSettings(const fs::path& startup, const PrintSettings& s) {
    return platform::writeFileAtomically(
        printSettingsFile(startup),
        platform::plainLine({s.windowState, s.printer, s.font, s.size}));
}

// At most two passes. On the first, a missing file is written as five empty fields and the loop
// reads it again. On the second, a missing file falls through to the general status branch.
ShortcutRead readShortcuts(const fs::path& workArea) {
    ShortcutRead r;
    const fs::path file = workArea / "Tasti.set";
    for (int attempt = 0; attempt < 2; ++attempt) {
        platform::FieldReader reader(file);
        if (reader.status() == ReadStatus::FileMissing && attempt == 0) {
            int error = 0;
            if (!platform::writeFileAtomically(file, QByteArrayLiteral(",,,,\r\n"), &error)) {
                // A failed write with ENOENT or ENOTDIR means the work-area folder itself is
                // absent, so it reports PathMissing and the path-not-found number. Any other errno
                // is mapped to its own run-time error.
                const bool noFolder = error == ENOENT || error == ENOTDIR;
                r.status = noFolder ? ReadStatus::PathMissing : ReadStatus::Failed;
                r.errorNumber = noFolder ? platform::rterr::PathNotFound
                                         : platform::runtimeErrorFromErrno(error);
                return r;
            }
            continue;
        }
        if (reader.status() != ReadStatus::Ok) {
            r.status = reader.status();
            r.errorNumber = static_cast<int>(r.status);
            return r;
        }
        // Exactly five fields are asked for. A shorter line gives no value and is reported as
        // PastEnd.
        const auto f = reader.next(5);
        if (!f) {
            r.status = ReadStatus::PastEnd;
            r.errorNumber = static_cast<int>(r.status);
            return r;
        }
        for (int i = 0; i < 5; ++i) r.commands[i] = (*f)[i];
        return r;
    }
    return r;
}

}  // namespace shell
