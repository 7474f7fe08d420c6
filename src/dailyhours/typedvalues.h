#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace dailyhours {

// A whole number typed in a box: digits, an optional sign, blanks around.
std::optional<std::int64_t> typedWholeNumber(const QString& text);

// The number a box's text starts with (Val) as a whole number, 0 when there
// is none or when it lies beyond 32 bits: the year and month boxes.
int leadingWholeNumber(const QString& text);

}  // namespace dailyhours
