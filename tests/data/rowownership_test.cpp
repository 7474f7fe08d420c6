#include "data/rowownership.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using data::judgeLeaf;
using data::LeafFacts;
using data::RowFacts;
using data::RowFit;
using data::RowVerdict;
using Keep = RowVerdict::Keep;

RowFacts row(RowFit fit, bool inRange = true) {
    return {fit, inRange};
}

// Whose a leaf is: only another tree or rows the table could never have
// stored (or that another table's indexes list) make it another's, and only
// when they are most of its rows; the table's own indexes never do.
TEST(JudgeLeaf, OnlyEvidenceThatNamesAnotherMakesALeafAnothers) {
    struct Case {
        const char* what;
        LeafFacts leaf;
        std::vector<RowFacts> rows;
        bool another;
        std::vector<Keep> keep;
        std::vector<bool> toCheck;
    };
    const RowFit C = RowFit::Confirmed, P = RowFit::Plausible, D = RowFit::Disputed,
                 X = RowFit::Contradicted, U = RowFit::Unlisted, F = RowFit::Foreign,
                 A = RowFit::Another;
    const Case cases[] = {
        {"every row confirmed",
         {},
         {row(C), row(C), row(C)},
         false,
         {Keep::InPlace, Keep::InPlace, Keep::InPlace},
         {false, false, false}},
        {"its own indexes contradict or omit every row",
         {},
         {row(X), row(U), row(X)},
         false,
         {Keep::InPlace, Keep::InPlace, Keep::InPlace},
         {true, true, true}},
        {"a table without indexes, rows out of their range",
         {},
         {row(P, false), row(P, false)},
         false,
         {Keep::IfFree, Keep::IfFree},
         {false, false}},
        {"one record of four that cannot be the table's",
         {},
         {row(P), row(F), row(P), row(P)},
         false,
         {Keep::InPlace, Keep::No, Keep::InPlace, Keep::InPlace},
         {false, false, false, false}},
        {"half the records cannot be the table's",
         {},
         {row(P), row(F), row(F), row(P)},
         false,
         {Keep::InPlace, Keep::No, Keep::No, Keep::InPlace},
         {false, false, false, false}},
        {"most records cannot be the table's",
         {},
         {row(P), row(F), row(A), row(F), row(C)},
         true,
         {Keep::No, Keep::No, Keep::No, Keep::No, Keep::InPlace},
         {false, false, false, false, false}},
        {"another's leaf out of its range, one row the table's",
         {},
         {row(F, false), row(D, false), row(F, false)},
         true,
         {Keep::No, Keep::IfFree, Keep::No},
         {false, true, false}},
        {"another tree reaches it",
         {true, false},
         {row(C), row(P), row(X)},
         true,
         {Keep::InPlace, Keep::No, Keep::No},
         {false, false, false}},
        {"the free list holds it too",
         {false, true},
         {row(C), row(P)},
         false,
         {Keep::InPlace, Keep::InPlace},
         {true, true}},
        {"an index disputes a row",
         {},
         {row(D), row(C)},
         false,
         {Keep::InPlace, Keep::InPlace},
         {true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<RowVerdict> verdicts(c.rows.size());
        EXPECT_EQ(judgeLeaf(c.leaf, c.rows.data(), c.rows.size(), verdicts.data()), c.another);
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(verdicts[i].keep, c.keep[i]);
            EXPECT_EQ(verdicts[i].toCheck, c.toCheck[i]);
        }
    }
}

// Two cells that claim one row id: the indexes settle which one is the row,
// or neither is kept.
TEST(SettleClaim, TheIndexesSettleWhichCellIsTheRow) {
    struct Case {
        std::vector<RowFit> fits;
        std::size_t chosen;
    };
    const RowFit C = RowFit::Confirmed, P = RowFit::Plausible, D = RowFit::Disputed,
                 X = RowFit::Contradicted;
    const Case cases[] = {
        {{P}, 0},    {{C, X}, 0}, {{X, C}, 1},    {{D, C}, 1}, {{D, X}, 0},
        {{C, C}, 2}, {{P, P}, 2}, {{D, D, X}, 3}, {{X, P}, 2}, {{C, D, C}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.fits.size()) + " cells, chosen " +
                     testing::PrintToString(c.chosen));
        EXPECT_EQ(data::settleClaim(c.fits.data(), c.fits.size()), c.chosen);
    }
}

TEST(FitOf, WhatTheIndexesSayTogether) {
    EXPECT_EQ(data::fitOf(true, false, false), RowFit::Confirmed);
    EXPECT_EQ(data::fitOf(true, true, false), RowFit::Disputed);
    EXPECT_EQ(data::fitOf(true, false, true), RowFit::Disputed);
    EXPECT_EQ(data::fitOf(false, true, true), RowFit::Contradicted);
    EXPECT_EQ(data::fitOf(false, false, true), RowFit::Unlisted);
    EXPECT_EQ(data::fitOf(false, false, false), RowFit::Plausible);
}

}  // namespace
