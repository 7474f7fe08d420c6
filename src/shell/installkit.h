#pragma once

#include <QStringList>
#include <filesystem>

#include "shell/settingsfiles.h"

namespace shell {

// The defaults file delivered with the program: data, work and program areas
// inside the start-up directory (relative paths, which the installation
// dialog proposes there).
InstallDefaults kitDefaults();

// Writes the installation files into a folder, as the first start expects
// them in the start-up directory: the shared databases and templates from the
// compiled-in schema files, the report files of reportsDir, Opzioni.dat,
// Ditta.dat and the program itself. Existing files are replaced. The settings
// database receives the password digest of passwordDigest, a file holding one
// line made by framework::passwordDigestLine (never the password itself).
struct KitResult {
    QStringList warnings;  // databases without a schema yet (written empty)
    QStringList errors;    // files that could not be written
};
KitResult writeKit(const std::filesystem::path& folder, const std::filesystem::path& program,
                   const std::filesystem::path& reportsDir,
                   const std::filesystem::path& passwordDigest);

}  // namespace shell
