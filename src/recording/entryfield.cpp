/*
 * Converts box texts into values of their kinds: whole numbers through one digit parser bounded to
 * the target range, dates through the regional short date, and a lenient reading of leading
 * digits; ControlloCampo builds on passesFieldCheck and warns when it fails.
 */
#include "recording/entryfield.h"

#include <limits>

#include "data/regional.h"
#include "framework/corvanem.h"
#include "platform/messages.h"

namespace recording {

namespace {

// Blanks around, optional sign, digits; nullopt when the text is not such a
// number or lies outside [low, high].
std::optional<std::int64_t> integerIn(const QString& text, std::int64_t low, std::int64_t high) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    qsizetype i = 0;
    bool negative = false;
    if (t.at(0) == QLatin1Char('+') || t.at(0) == QLatin1Char('-')) {
        negative = t.at(0) == QLatin1Char('-');
        ++i;
    }
    // A lone sign has no digits and is refused.
    if (i == t.size()) return std::nullopt;
    std::int64_t value = 0;
    for (; i < t.size(); ++i) {
        const char16_t c = t.at(i).unicode();
        if (c < u'0' || c > u'9') return std::nullopt;
        value = value * 10 + (c - u'0');
        // The magnitude is cut off once it exceeds high + 1, so for int32 it never passes about 21
        // billion, far inside int64; the + 1 lets -2147483648, whose magnitude is 2147483648,
        // reach the range check.
        if (value > high + 1) return std::nullopt;  // far outside: stop before overflowing
    }
    if (negative) value = -value;
    // Example: "-32768" reads 32768, turns negative and passes as a short; "32768" fails here.
    if (value < low || value > high) return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::int32_t> wholeNumber(const QString& text) {
    const auto v = integerIn(text, std::numeric_limits<std::int32_t>::min(),
                             std::numeric_limits<std::int32_t>::max());
    if (!v) return std::nullopt;
    return std::int32_t(*v);
}

std::optional<std::int16_t> shortWholeNumber(const QString& text) {
    const auto v = integerIn(text, std::numeric_limits<std::int16_t>::min(),
                             std::numeric_limits<std::int16_t>::max());
    if (!v) return std::nullopt;
    return std::int16_t(*v);
}

std::optional<QDate> dateValue(const QString& text) {
    if (text.trimmed().isEmpty()) return std::nullopt;
    return data::parseShortDate(text);
}

std::int64_t numericValue(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char(' ')) ++i;
    std::int64_t value = 0;
    // Once value reaches cap, further digits are read but dropped, so a long run of digits keeps
    // an early value instead of overflowing; (cap - 1) * 10 + 9 stays below the int64 maximum.
    constexpr std::int64_t cap = std::numeric_limits<std::int64_t>::max() / 10 - 9;
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9') break;
        if (value < cap) value = value * 10 + (c - u'0');
    }
    return value;
}

bool passesFieldCheck(FieldKind kind, const QString& text) {
    // Empty text passes whatever the kind; text of blanks only does not, since the converters trim
    // it to empty and refuse it.
    if (text.isEmpty()) return true;
    switch (kind) {
        case FieldKind::WholeNumber:
            return wholeNumber(text).has_value();
        case FieldKind::ShortWholeNumber:
            return shortWholeNumber(text).has_value();
        case FieldKind::Date:
            return dateValue(text).has_value();
    }
    return false;
}

bool ControlloCampo(FieldKind kind, const QString& text) {
    if (passesFieldCheck(kind, text)) return true;
    platform::tell(framework::corvaneM().TitoloMsg, invalidDataMessage(),
                   platform::Icon::Exclamation);
    return false;
}

}  // namespace recording
