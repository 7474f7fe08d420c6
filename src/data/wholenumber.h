#pragma once

#include <QString>
#include <charconv>
#include <cmath>
#include <concepts>
#include <limits>
#include <optional>
#include <string_view>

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

// The decimal digits of a whole number (with a minus sign below 0), written
// in place for a statement to bind: no text is made.
class Digits {
public:
    explicit Digits(std::int64_t value) {
        const auto r = std::to_chars(buf_, buf_ + sizeof buf_ - 1, value);
        len_ = size_t(r.ptr - buf_);
        buf_[len_] = '\0';
    }
    std::string_view view() const { return {buf_, len_}; }
    const char* c_str() const { return buf_; }  // the digits and a NUL

private:
    char buf_[24];
    size_t len_ = 0;
};

}  // namespace data
