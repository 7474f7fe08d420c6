#include "data/rowownership.h"

#include <initializer_list>

namespace data {

RowFit fitOf(bool confirmed, bool contradicted, bool omitted) {
    if (confirmed) return contradicted || omitted ? RowFit::Disputed : RowFit::Confirmed;
    if (contradicted) return RowFit::Contradicted;
    return omitted ? RowFit::Unlisted : RowFit::Plausible;
}

bool judgeLeaf(const LeafFacts& leaf, const RowFacts* rows, std::size_t count,
               RowVerdict* verdicts) {
    std::size_t theirs = 0;
    for (std::size_t i = 0; i < count; ++i)
        if (rows[i].fit == RowFit::Foreign || rows[i].fit == RowFit::Another) ++theirs;
    const bool another = leaf.anotherTreeReaches || 2 * theirs > count;
    for (std::size_t i = 0; i < count; ++i) {
        const RowFit fit = rows[i].fit;
        RowVerdict& v = verdicts[i];
        v = {};
        // Not the table's: another table's where its indexes say so.
        if (fit == RowFit::Foreign || fit == RowFit::Another) continue;
        if (another) {
            if (confirmedByItsTable(fit)) {
                v.keep = rows[i].inRange ? RowVerdict::Keep::InPlace : RowVerdict::Keep::IfFree;
                v.toCheck = fit == RowFit::Disputed || leaf.freeListHolds;
            }
        } else {
            v.keep = rows[i].inRange ? RowVerdict::Keep::InPlace : RowVerdict::Keep::IfFree;
            v.toCheck = fit == RowFit::Disputed || fit == RowFit::Contradicted ||
                        fit == RowFit::Unlisted || leaf.freeListHolds;
        }
    }
    return another;
}

std::size_t settleClaim(const RowFit* fits, std::size_t count) {
    if (count == 1) return 0;
    // The only cell every index confirms, else the only one some index does.
    for (const RowFit wanted : {RowFit::Confirmed, RowFit::Disputed}) {
        std::size_t chosen = count, found = 0;
        for (std::size_t i = 0; i < count; ++i)
            if (fits[i] == wanted) chosen = i, ++found;
        if (found == 1) return chosen;
        if (found > 1) return count;
    }
    return count;
}

}  // namespace data
