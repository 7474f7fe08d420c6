/*
 * Rounds overtime parts to a schedule's step and splits a worked time above the contract into the
 * contract and a rounded overtime pair.
 */
#include "dailyhours/daysplit.h"

namespace dailyhours {

std::int64_t roundOvertimeRemainder(std::int64_t parts, const OvertimeRounding& rounding) {
    const std::int64_t step = rounding.step;
    if (step <= 1) return parts;
    // With step 15 and parts 20: rounding up gives (20+14)/15*15 = 30, and rounding down gives
    // 20/15*15 = 15.
    return rounding.up ? (parts + step - 1) / step * step : parts / step * step;
}

ContractSplit splitAboveContract(std::int64_t worked, const HourPair& contract,
                                 const OvertimeRounding& rounding, TimeUnit unit) {
    HourPair overtime = HourPair::of(worked - contract.total(unit), unit);
    overtime.parts = roundOvertimeRemainder(overtime.parts, rounding);
    return {contract, overtime};
}

}  // namespace dailyhours
