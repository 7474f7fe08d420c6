/*
 * Box text is read two ways: typedWholeNumber accepts only a whole 64-bit number, blanks trimmed;
 * leadingWholeNumber takes a leading number, else 0.
 */
#include "dailyhours/typedvalues.h"

#include "data/jetsql.h"
#include "data/wholenumber.h"

namespace dailyhours {

std::optional<std::int64_t> typedWholeNumber(const QString& text) {
    bool ok = false;
    const std::int64_t n = text.trimmed().toLongLong(&ok);
    return ok ? std::optional(n) : std::nullopt;
}

int leadingWholeNumber(const QString& text) {
    return data::wholeNumber<int>(data::vbVal(text)).value_or(0);
}

}  // namespace dailyhours
