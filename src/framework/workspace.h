#pragma once

#include <QString>
#include <QStringList>
#include <filesystem>

#include "platform/settingsfile.h"

namespace framework {

// The workspace settings Set/Workspace.set of the start-up directory: one
// record of 18 quoted fields.
struct WorkspaceSettings {
    QString programTitle;      // 1 program title, the main window's caption
    QString lingua;            // 2 "0" Italian, "1" English
    QString dataFolder;        // 3 data area
    QString dirDitta;          // 4 working company's directory
    QString valuta;            // 5 "E" Euro, anything else Lire
    QString nomeDitta;         // 6 working company's name
    QString workFolder;        // 7 work area
    QString amountFormat;      // 8 amount format
    QString flagDecimali;      // 9 "1" / "0"
    QString codAutoTab;        // 10 product code: AutoTab
    QString codAllowPrompt;    // 11 AllowPrompt
    QString codPromptInclude;  // 12 PromptInclude
    QString codPromptChar;     // 13 prompt character
    QString codMask;           // 14 input mask
    QString codFormat;         // 15 display format
    QString codMaxLen;         // 16 maximum length
    QString programFolder;     // 17 program area
    QString controlloAccessi;  // 18 "1" turns the access check on

    static constexpr int FieldCount = 18;
    QStringList fields() const;
    static WorkspaceSettings fromFields(const QStringList& f);
    bool operator==(const WorkspaceSettings&) const = default;
};

// The installation defaults Opzioni.dat: one record of 14 quoted fields (the
// program area comes last here, the language fourth).
struct InstallDefaults {
    QString programTitle;    // 1
    QString dataFolder;      // 2
    QString workFolder;      // 3
    QString lingua;          // 4 "0" / "1"
    QString amountFormat;    // 5 amount format without decimals
    QString decimalsFormat;  // 6 amount format with decimals
    QString autoTab;         // 7 "1" / "0"
    QString allowPrompt;     // 8
    QString promptInclude;   // 9
    QString promptChar;      // 10
    QString mask;            // 11
    QString format;          // 12
    QString maxLen;          // 13 whole number as text
    QString programFolder;   // 14

    static constexpr int FieldCount = 14;
    QStringList fields() const;
    static InstallDefaults fromFields(const QStringList& f);
    bool operator==(const InstallDefaults&) const = default;
};

// Place of the workspace settings in the start-up directory, and the name of
// the defaults file of the data area.
std::filesystem::path workspaceFile(const std::filesystem::path& startup);
inline constexpr const char* kDefaultsFileName = "Opzioni.dat";

// A value that would break the quoted record: it holds a double quote.
// Boxes that feed these files refuse it.
bool holdsDoubleQuote(const QString& value);
bool anyHoldsDoubleQuote(const QStringList& values);

// Reading: status Ok and the record, or the reason it could not be read
// (FileMissing 53, PathMissing 76, PastEnd 62 for a short record).
struct WorkspaceRead {
    platform::ReadStatus status = platform::ReadStatus::Ok;
    WorkspaceSettings settings;
};
WorkspaceRead readWorkspace(const std::filesystem::path& startup);

struct DefaultsRead {
    platform::ReadStatus status = platform::ReadStatus::Ok;
    InstallDefaults defaults;
};
DefaultsRead readDefaults(const std::filesystem::path& file);

// Writing replaces the whole file. False when the file cannot be written or a
// value holds a double quote (nothing is written then).
bool writeWorkspace(const std::filesystem::path& startup, const WorkspaceSettings& settings);
bool writeDefaults(const std::filesystem::path& file, const InstallDefaults& defaults);

// Puts the amount format, the decimals flag and the product-code settings of
// a record (fields 8 to 16) into the shared variables.
void takeFormatFields(const WorkspaceSettings& s);

// The choice of a working company: the record as read, the chosen company's
// row and the defaults of the data area.
struct CompanyRow {
    QString denominazione, directory;
    bool euro = false, decimali = false;
};
WorkspaceSettings workspaceFromCompany(const WorkspaceSettings& asRead, const CompanyRow& row,
                                       const InstallDefaults& defaults);

}  // namespace framework
