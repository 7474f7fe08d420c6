#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <filesystem>

#include "framework/workspace.h"
#include "platform/settingsfile.h"

namespace shell {

// The workspace settings and the installation defaults are read and written
// by the framework (the working-company choice rewrites them too).
using framework::anyHoldsDoubleQuote;
using framework::CompanyRow;
using framework::DefaultsRead;
using framework::holdsDoubleQuote;
using framework::InstallDefaults;
using framework::kDefaultsFileName;
using framework::readDefaults;
using framework::readWorkspace;
using framework::workspaceFile;
using framework::workspaceFromCompany;
using framework::WorkspaceRead;
using framework::WorkspaceSettings;
using framework::writeDefaults;
using framework::writeWorkspace;

// File places.
std::filesystem::path printSettingsFile(const std::filesystem::path& startup);

// The three writers of the workspace settings, each as the record it writes.

// What the installation dialog accepted.
struct InstallChoice {
    QString programTitle, dataFolder, workFolder, amountFormat, decimalsFormat;
    bool english = false;
    bool autoTab = false, allowPrompt = false, promptInclude = false;
    QString promptChar, mask, format, maxLen, programFolder;
};
WorkspaceSettings workspaceFromInstallation(const InstallChoice& c);
InstallDefaults defaultsFromInstallation(const InstallChoice& c);

// The options dialog: its four boxes and language over the values in force.
struct OptionsChoice {
    QString programTitle, dataFolder, workFolder, programFolder;
    bool english = false;
};
WorkspaceSettings workspaceFromOptions(const WorkspaceSettings& inForce, int inLire,
                                       const OptionsChoice& c);

// General print settings Set/Corvane.set: window state, printer, font, size.
struct PrintSettings {
    QString windowState;  // "0" normal, "1" minimised, "2" maximised
    QString printer;
    QString font = QStringLiteral("Courier New");
    QString size = QStringLiteral("7");
};
// Reads the fields the file gives over the values passed in; status Ok when
// all four were there, FileMissing / PathMissing / PastEnd otherwise (the
// fields read so far are kept).
platform::ReadStatus readPrintSettings(const std::filesystem::path& startup, PrintSettings& s);
bool writePrintSettings(const std::filesystem::path& startup, const PrintSettings& s);

// Shortcut commands Tasti.set of the work area: five commands.
struct ShortcutRead {
    platform::ReadStatus status = platform::ReadStatus::Ok;
    // The run-time error number of a failure (the status's own number unless
    // making the missing file failed for another reason, a full disk say).
    int errorNumber = 0;
    std::array<QString, 5> commands;
};
// A missing file is created as the line ",,,," and read again.
ShortcutRead readShortcuts(const std::filesystem::path& workArea);

}  // namespace shell
