#pragma once

#include <QString>
#include <cmath>
#include <concepts>
#include <limits>
#include <optional>

namespace data {

// The one conversion of a number read from a file, typed into a box or stored
// as a real into a whole number of type T: the number without its fraction
// (toward zero) when it lies within T's range. Out of range, infinite or NaN
// gives nullopt, never a wrapped or saturated value; the caller reports it as
// the file's error or the box's validity message.
template <std::integral T>
std::optional<T> wholeNumber(double value) {
    // Both bounds are powers of two (or 0), so the comparisons are exact.
    constexpr double low = static_cast<double>(std::numeric_limits<T>::min());
    constexpr double pastHigh = static_cast<double>(std::numeric_limits<T>::max() / 2 + 1) * 2;
    const double whole = std::trunc(value);
    if (!(whole >= low && whole < pastHigh)) return std::nullopt;  // NaN fails too
    return static_cast<T>(whole);
}

// A whole number written as digits with an optional sign, blanks around it
// allowed ("12", " -3 ", "+7"), within T's range; nullopt for anything else
// (a fraction, letters, an empty text, a value out of range).
template <std::signed_integral T>
requires(sizeof(T) <= sizeof(qlonglong)) std::optional<T> wholeNumber(const QString& text) {
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    if (!ok || value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max())
        return std::nullopt;
    return static_cast<T>(value);
}

}  // namespace data
