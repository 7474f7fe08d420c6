#pragma once

#include <QString>
#include <filesystem>
#include <optional>

#include "data/dberror.h"

namespace framework {

// Brings the company database of a company folder up to the program's schema
// (tables, columns and views added by later versions). A folder without a
// company database is left alone. Returns the engine error when the upgrade
// could not run (another workstation holding the file, a damaged file); the
// database is then as it was.
std::optional<data::DbError> upgradeCompanyDatabase(const std::filesystem::path& companyDir);

}  // namespace framework
