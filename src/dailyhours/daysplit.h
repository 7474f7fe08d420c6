#pragma once

#include <QString>
#include <cstdint>

namespace dailyhours {

// How many parts of an hour the second field of an hours pair counts. The
// daily-hours table keeps no marker of it: each writer has its own unit.
struct TimeUnit {
    std::int64_t partsPerHour;
};
// The daily-hours computation writes hundredths of an hour.
inline constexpr TimeUnit kHundredths{100};
// The fast month insert writes minutes.
inline constexpr TimeUnit kMinutes{60};

// A time as an hours pair holds it: whole hours and parts of an hour.
struct HourPair {
    std::int64_t hours = 0;
    std::int64_t parts = 0;

    std::int64_t total(TimeUnit unit) const { return hours * unit.partsPerHour + parts; }
    // A total split into whole hours and the parts left (0 to the unit less one).
    static HourPair of(std::int64_t total, TimeUnit unit) {
        return {total / unit.partsPerHour, total % unit.partsPerHour};
    }
    // The texts of the pair's two fields: plain digits, no leading zeros.
    QString hoursText() const { return QString::number(hours); }
    QString partsText() const { return QString::number(parts); }
    bool operator==(const HourPair&) const = default;
};

// The schedule's rounding of overtime (Orari ArrStr and ArrInSup).
struct OvertimeRounding {
    std::int64_t step = 0;  // applied only when above 1
    bool up = false;        // ArrInSup exactly "S"; anything else rounds down
    bool operator==(const OvertimeRounding&) const = default;
};

// Rounds the parts of an overtime to a multiple of the step, up to the
// smallest multiple not below them or down to the largest not above them.
// Nothing carries into the hours: parts may reach the unit or more.
std::int64_t roundOvertimeRemainder(std::int64_t parts, const OvertimeRounding& rounding);

// A worked time above the contract day: the contract day, as it stands, goes
// to the ordinary pair, the excess to the overtime pair with its parts
// rounded (its hours never change).
struct ContractSplit {
    HourPair ordinary;
    HourPair overtime;
    bool operator==(const ContractSplit&) const = default;
};
ContractSplit splitAboveContract(std::int64_t worked, const HourPair& contract,
                                 const OvertimeRounding& rounding, TimeUnit unit);

}  // namespace dailyhours
