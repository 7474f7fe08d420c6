#pragma once

#include <filesystem>
#include <optional>

#include "shell/runtimeerror.h"

namespace shell {

// The file and folder operations of the start-up and the installation, with
// the run-time error numbers their callers react to.

// Makes one folder: 75 when it is already there, 76 when its parent is missing.
RunError makeFolder(const std::filesystem::path& folder);
// Makes every missing level of a folder path; a level that already exists is
// passed over. 75 when the whole path already exists.
RunError makeFolderPath(const std::filesystem::path& folder);
// Renames a file into its new place: 58 when the target is already there
// (whether or not the source is), 53 when the source is missing, 76 when the
// target's folder is missing.
RunError moveFile(const std::filesystem::path& source, const std::filesystem::path& target);
// Copies a file over the target (replacing it), keeping the source's time of
// last change as the copy's: 53 source missing, 76 target folder missing. The
// copy is written beside the target and renamed over it.
RunError copyFile(const std::filesystem::path& source, const std::filesystem::path& target);

// Time of last change in whole seconds; nothing when the file is missing.
std::optional<long long> modifiedSeconds(const std::filesystem::path& file);

// A path typed by the user, taken inside the start-up directory when relative.
std::filesystem::path resolveIn(const std::filesystem::path& base, const std::filesystem::path& p);

}  // namespace shell
