#pragma once

// Files and folders made under a temporary name beside their target and
// renamed into place once whole, so that a write killed part-way never leaves
// half a thing under the target's name. The temporary of a target "<name>" is
// ".<name>.tmp<pid>.<n>": the process making it and a counter. A database
// made there may leave its journal "<temporary>-journal" beside it.

#include <filesystem>
#include <functional>
#include <string>

namespace platform {

// A temporary name for target not used yet by this process.
std::filesystem::path temporaryFor(const std::filesystem::path& target);

// Makes a new empty folder under a temporary name of target; an empty path
// (errno set) when it cannot be made.
std::filesystem::path makeTemporaryFolder(const std::filesystem::path& target);

// Removes from folder what killed writes left: the temporaries (files, their
// journals and folders with what they hold) of the targets whose names pass
// ofTarget. Another workstation may be writing over a share, where its
// process id means nothing here: only temporaries some seconds old whose
// process does not run here, or an hour old, are stale.
void removeStaleTemporaries(const std::filesystem::path& folder,
                            const std::function<bool(const std::string& target)>& ofTarget);

// Makes the renames done in folder durable.
void syncFolder(const std::filesystem::path& folder);

}  // namespace platform
