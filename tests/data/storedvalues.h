#pragma once

// Stored values as a page holds them, for the cases of the page reader and
// of the repair.

#include <cstdint>
#include <string_view>

#include "data/btreereader.h"

namespace testing_support {

inline data::StoredValue integer(std::int64_t i) {
    return {data::StoredValue::Type::Integer, i, 0, {}};
}
inline data::StoredValue real(double r) {
    return {data::StoredValue::Type::Real, 0, r, {}};
}
inline data::StoredValue text(std::string_view t) {
    return {data::StoredValue::Type::Text, 0, 0, t};
}
inline data::StoredValue blob(std::string_view b) {
    return {data::StoredValue::Type::Blob, 0, 0, b};
}

}  // namespace testing_support
