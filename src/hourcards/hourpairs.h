#pragma once

// The hours pairs of OreDip (Ora1/Min1 .. Ora5/Min5) as the hour cards and
// the attendance sheets read them: the hours field is whole hours or a
// one-letter absence code; the unit of the second field is a parameter of
// every reader (the hour cards take hundredths of an hour, the sheets
// minutes), never a bare 60 or 100.

#include <QString>
#include <QVariant>
#include <cstdint>

namespace hourcards {

// The unit of the second field of a pair.
enum class SecondUnit { Minutes, Hundredths };
// How many units of the second field make one hour: 60 or 100.
constexpr std::int64_t unitsPerHour(SecondUnit unit) {
    return unit == SecondUnit::Minutes ? 60 : 100;
}

// An absence code: an hours text of exactly one letter A-Z or a-z ("F");
// a longer text ("AB", "A1") is no code.
bool isAbsenceCode(const QString& hoursText);

// The number of a field as the readers take it: the leading number of its
// text (data::vbVal), 0 for Null or an empty text.
double fieldNumber(const QVariant& field);

// A total of units of the second field split into hours and the rest, with
// one sign for the whole: the sign goes on the hours when they are not 0,
// else on the rest. With minutes: 90 -> 1 and 30, -90 -> -1 and 30,
// -30 -> 0 and -30, -60 -> -1 and 0.
struct SignedSplit {
    std::int64_t hours = 0;
    std::int64_t rest = 0;
    bool operator==(const SignedSplit&) const = default;
};
SignedSplit splitSigned(std::int64_t total, SecondUnit unit);

}  // namespace hourcards
