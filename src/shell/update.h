#pragma once

#include <filesystem>

namespace shell {

// A new version of the program waits in the data area's Upgrade folder; the
// updater Semprex there brings the program area up to it.

// True when the waiting copy is strictly newer than the installed program
// (the running executable stands in for a program area without one); false
// when no copy waits.
bool waitingCopyIsNewer(const std::filesystem::path& dataFolder,
                        const std::filesystem::path& programFolder);

// The update command of the menu: asks, starts the updater and ends the
// program. An updater that is missing or does not start is a message; the
// program goes on.
void aggiornamentoSoftware();

}  // namespace shell
