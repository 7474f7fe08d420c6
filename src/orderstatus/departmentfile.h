#pragma once

// The default department file Set/Reparto.set, placed by hand: the first
// comma-separated field of its first line is the department filter the
// order-status window starts with.

#include <QString>
#include <filesystem>

namespace orderstatus {

// The first field of the first line (a quoted field without its quotes, an
// unquoted one up to the first comma, without the blanks around it); empty
// when the file or its folder is missing or the file is empty.
QString readDefaultDepartment(const std::filesystem::path& file);

}  // namespace orderstatus
