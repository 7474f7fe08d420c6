#pragma once

// Checking and repairing a database file.

#include <QString>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace data {

class Database;

// Whether the engine's check finds the file whole; a check that cannot even
// walk the file finds it damaged too.
bool isSound(Database& db);

// The errors of a file found damaged and of a file in use.
[[noreturn]] void throwDamaged(const std::filesystem::path& file);
[[noreturn]] void throwInUse(const std::filesystem::path& file);

// Rows of a table that a repair could not copy: whatever rows had their
// row ids from first to last (to the end of the table when last is empty).
struct SkippedRows {
    QString table;
    std::int64_t first = 0;
    std::optional<std::int64_t> last;
};

// Repairs a damaged file: every row that can be read is copied into a new
// file, which takes the old one's place in one rename. The file is opened
// only when no other workstation has it open, even idle (one that did would
// go on reading the old file and could no longer write), and the engine's
// exclusive lock is held from before the check to after the rename. Gives
// the stretches of rows that could not be copied.
std::vector<SkippedRows> repair(const std::filesystem::path& file);

}  // namespace data
