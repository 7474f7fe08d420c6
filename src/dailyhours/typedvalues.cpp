#include "dailyhours/typedvalues.h"

namespace dailyhours {

std::optional<std::int64_t> typedWholeNumber(const QString& text) {
    bool ok = false;
    const std::int64_t n = text.trimmed().toLongLong(&ok);
    return ok ? std::optional(n) : std::nullopt;
}

}  // namespace dailyhours
