#pragma once

// Files and folders made under a temporary name beside their target and
// renamed into place once whole, so that a write killed part-way never leaves
// half a thing under the target's name. The temporary of a target "<name>" is
// ".<name>.tmp<pid>.<n>.<workstation>": the process making it, a counter and
// the workstation it runs on, so that on a shared folder each workstation
// tells its own temporaries from the others'. A database made there may leave
// its journal "<temporary>-journal" beside it.

#include <filesystem>
#include <functional>
#include <string>

#include "data/filelocking.h"

namespace platform {

// A temporary name for target not used yet by this process.
std::filesystem::path temporaryFor(const std::filesystem::path& target);

// Makes a new empty folder under a temporary name of target; an empty path
// (errno set) when it cannot be made.
std::filesystem::path makeTemporaryFolder(const std::filesystem::path& target);

// Removes from folder what killed writes left: the temporaries (files, their
// journals and folders with what they hold) of the targets whose names pass
// ofTarget. One of this workstation's whose process no longer runs is stale
// at once; one of another workstation (or of a name that does not say whose
// it is) only when nothing in it was written for hours: another workstation
// may be writing it over a share right now.
void removeStaleTemporaries(const std::filesystem::path& folder,
                            const std::function<bool(const std::string& target)>& ofTarget);

// This workstation's name as its temporaries carry it: the host name, with
// any character but letters, digits, '-' and '_' turned into '_'.
std::string workstationTag();

// Makes the renames done in folder durable.
using data::syncFolder;

}  // namespace platform
