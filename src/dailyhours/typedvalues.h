#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace dailyhours {

// A whole number typed in a box: digits, an optional sign, blanks around.
std::optional<std::int64_t> typedWholeNumber(const QString& text);

}  // namespace dailyhours
