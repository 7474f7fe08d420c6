#include "data/rowownership.h"

#include <algorithm>
#include <initializer_list>
#include <limits>

namespace data {

RowFit fitOf(Storage storage, bool confirmed, bool contradicted, bool omitted) {
    if (confirmed) return contradicted || omitted ? RowFit::Disputed : RowFit::Confirmed;
    if (storage == Storage::FitsNeither) return RowFit::Foreign;
    if (contradicted) return RowFit::Contradicted;
    return omitted ? RowFit::Unlisted : RowFit::Plausible;
}

bool judgeLeaf(const LeafFacts& leaf, const RowFacts* rows, std::size_t count,
               RowVerdict* verdicts) {
    // Rows that name another owner: listed by another table's indexes, or
    // foreign here and fitting another table's definition.
    std::size_t theirs = 0, ours = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const RowFit fit = rows[i].fit;
        if (fit == RowFit::Another || (fit == RowFit::Foreign && rows[i].fitsAnother)) ++theirs;
        if (confirmedByItsTable(fit)) ++ours;
    }
    // A page two trees reach goes to the one its records fit; where nothing
    // decides, to the one whose key range it fits.
    const bool shared = leaf.anotherTreeReaches;
    const bool picked = leaf.pickedByRecords.value_or(leaf.pickedByRange);
    const bool another = mostOf(theirs, count) || (shared && !mostOf(ours, count) && !picked);
    for (std::size_t i = 0; i < count; ++i) {
        const RowFit fit = rows[i].fit;
        RowVerdict& v = verdicts[i];
        v = {};
        // Not the table's: another table's where its indexes say so, or where
        // it cannot be the table's and fits another's. A record that fits no
        // other table is the table's, kept as its page holds it, to check.
        if (fit == RowFit::Another || (fit == RowFit::Foreign && rows[i].fitsAnother)) continue;
        if (fit == RowFit::Foreign) {
            if (!another) {
                v.keep = rows[i].inRange ? RowVerdict::Keep::InPlace : RowVerdict::Keep::IfFree;
                v.toCheck = true;
            }
            continue;
        }
        if (another) {
            if (confirmedByItsTable(fit)) {
                v.keep = rows[i].inRange ? RowVerdict::Keep::InPlace : RowVerdict::Keep::IfFree;
                v.toCheck = fit == RowFit::Disputed || leaf.freeListHolds;
            }
        } else {
            v.keep = rows[i].inRange ? RowVerdict::Keep::InPlace : RowVerdict::Keep::IfFree;
            v.toCheck = fit == RowFit::Disputed || fit == RowFit::Contradicted ||
                        fit == RowFit::Unlisted || fit == RowFit::Unheard || leaf.freeListHolds ||
                        // A copy of another table's row on a leaf that may have
                        // been written over is kept on the leaf's word alone.
                        (rows[i].heldByAnother && leaf.bounded) ||
                        (shared && !confirmedByItsTable(fit));
        }
    }
    return another;
}

namespace {

// How far a row's own indexes confirm it: every one that lists its id (2),
// some (1), none (0).
int confirmation(RowFit fit) {
    return fit == RowFit::Confirmed ? 2 : fit == RowFit::Disputed ? 1 : 0;
}

}  // namespace

std::size_t settleClaim(const RowFit* fits, std::size_t count) {
    if (count == 1) return 0;
    // The only cell every index confirms, else the only one some index does.
    int most = 0;
    for (std::size_t i = 0; i < count; ++i) most = std::max(most, confirmation(fits[i]));
    std::size_t chosen = count, found = 0;
    for (std::size_t i = 0; i < count && most > 0; ++i)
        if (confirmation(fits[i]) == most) chosen = i, ++found;
    return found == 1 ? chosen : count;
}

std::size_t copyKept(const RowCopy* copies, std::size_t count) {
    std::uint8_t fewest = copies[0].contradictions;
    for (std::size_t i = 1; i < count; ++i) fewest = std::min(fewest, copies[i].contradictions);
    const auto standing = [&](const RowCopy& c) {
        return c.contradictions > fewest ? -1 : confirmation(c.fit);
    };
    int best = -1;
    for (std::size_t i = 0; i < count; ++i) best = std::max(best, standing(copies[i]));
    // Of those standing best: in use, then on a leaf not freed.
    const auto rank = [](const RowCopy& c) { return (c.inUse ? 2 : 0) + (c.onFreedLeaf ? 0 : 1); };
    std::size_t chosen = count;
    for (std::size_t i = 0; i < count; ++i)
        if (standing(copies[i]) == best &&
            (chosen == count || rank(copies[i]) > rank(copies[chosen])))
            chosen = i;
    return chosen;
}

std::vector<std::size_t> risingRun(const std::vector<std::int64_t>& ids) {
    std::vector<std::size_t> tails, before(ids.size(), std::numeric_limits<std::size_t>::max());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const auto at =
            std::lower_bound(tails.begin(), tails.end(), ids[i],
                             [&](std::size_t t, std::int64_t id) { return ids[t] < id; });
        if (at != tails.begin()) before[i] = *(at - 1);
        if (at == tails.end())
            tails.push_back(i);
        else
            *at = i;
    }
    std::vector<std::size_t> run;
    for (std::size_t i = tails.empty() ? before.size() : tails.back(); i < before.size();
         i = before[i])
        run.push_back(i);
    std::reverse(run.begin(), run.end());
    return run;
}

bool strayReplaces(RowFit heldFit, RowFit fit) {
    // Of the row held only its fit is known: where no index confirms it and
    // one lists the stray as it stands, that one lists its id otherwise. The
    // stray's own contradictions choose nothing here: where some index
    // contradicts it, the row held is confirmed or contradicted too.
    const RowCopy copies[] = {
        {heldFit, std::uint8_t(!confirmedByItsTable(heldFit) && confirmedByItsTable(fit)), true},
        {fit, 0, false}};
    return copyKept(copies, 2) == 1;
}

}  // namespace data
