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
    return {fit, inRange, false};
}
RowFacts fitsAnother(RowFit fit, bool inRange = true) {
    return {fit, inRange, true};
}

// Whose a leaf is: only rows that name another owner (another table's
// indexes list them, or their records fit neither definition of the table
// and fit another's), when they are most of its rows, or another tree that
// reaches it where the table's indexes do not confirm its rows and the key
// ranges do not pick this tree, make it another's; the table's own indexes
// never do.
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
        {"one record of four that cannot be the table's and fits no other",
         {},
         {row(P), row(F), row(P), row(P)},
         false,
         {Keep::InPlace, Keep::InPlace, Keep::InPlace, Keep::InPlace},
         {false, true, false, false}},
        {"one record of four that cannot be the table's and fits another",
         {},
         {row(P), fitsAnother(F), row(P), row(P)},
         false,
         {Keep::InPlace, Keep::No, Keep::InPlace, Keep::InPlace},
         {false, false, false, false}},
        {"half the records cannot be the table's, one of them out of its range",
         {},
         {row(P), row(F, false), fitsAnother(F), row(P)},
         false,
         {Keep::InPlace, Keep::IfFree, Keep::No, Keep::InPlace},
         {false, true, false, false}},
        {"most records cannot be the table's and fit another",
         {},
         {row(P), fitsAnother(F), row(A), fitsAnother(F), row(C)},
         true,
         {Keep::No, Keep::No, Keep::No, Keep::No, Keep::InPlace},
         {false, false, false, false, false}},
        {"most records cannot be the table's and fit no other",
         {},
         {row(P), row(F), row(A), row(F), row(C)},
         false,
         {Keep::InPlace, Keep::InPlace, Keep::No, Keep::InPlace, Keep::InPlace},
         {false, true, false, true, false}},
        {"another's leaf out of its range, one row the table's",
         {},
         {fitsAnother(F, false), row(D, false), fitsAnother(F, false)},
         true,
         {Keep::No, Keep::IfFree, Keep::No},
         {false, true, false}},
        {"another tree reaches it, whose range it fits",
         {true, false, false},
         {row(C), row(P), row(X)},
         true,
         {Keep::InPlace, Keep::No, Keep::No},
         {false, false, false}},
        {"another tree reaches it, nothing decides but this tree's range",
         {true, false, true},
         {row(P), row(P), row(X)},
         false,
         {Keep::InPlace, Keep::InPlace, Keep::InPlace},
         {true, true, true}},
        {"another tree reaches it, its records fit whole the other tree's table alone",
         {true, false, true, false},
         {row(P), row(P), row(C)},
         true,
         {Keep::No, Keep::No, Keep::InPlace},
         {false, false, false}},
        {"another tree reaches it, whose range it fits, its records fit this table alone",
         {true, false, false, true},
         {row(P), row(P)},
         false,
         {Keep::InPlace, Keep::InPlace},
         {true, true}},
        {"another tree reaches it, the table's indexes confirm its rows",
         {true, false, false},
         {row(C), row(C), row(X)},
         false,
         {Keep::InPlace, Keep::InPlace, Keep::InPlace},
         {false, false, true}},
        {"another tree reaches it, another table's indexes list its rows",
         {true, false, true},
         {row(A), row(A), row(P)},
         true,
         {Keep::No, Keep::No, Keep::No},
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

// What the indexes and the storage rules say together: a row the table's
// indexes confirm is the table's whatever its definition says; the storage
// rules count only where no index confirms it, and only when they can be
// told.
TEST(FitOf, WhatTheIndexesAndStorageSayTogether) {
    using data::Storage;
    struct Case {
        Storage storage;
        bool confirmed, contradicted, omitted;
        RowFit fit;
    };
    const Case cases[] = {
        {Storage::Fits, true, false, false, RowFit::Confirmed},
        {Storage::Fits, true, true, false, RowFit::Disputed},
        {Storage::Fits, true, false, true, RowFit::Disputed},
        {Storage::Fits, false, true, true, RowFit::Contradicted},
        {Storage::Fits, false, false, true, RowFit::Unlisted},
        {Storage::Fits, false, false, false, RowFit::Plausible},
        {Storage::FitsNeither, true, false, false, RowFit::Confirmed},
        {Storage::FitsNeither, true, true, false, RowFit::Disputed},
        {Storage::FitsNeither, false, true, false, RowFit::Foreign},
        {Storage::FitsNeither, false, false, false, RowFit::Foreign},
        {Storage::Unmodelled, false, false, false, RowFit::Plausible},
        {Storage::Unmodelled, false, true, false, RowFit::Contradicted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(int(c.storage)) + testing::PrintToString(c.confirmed) +
                     testing::PrintToString(c.contradicted) + testing::PrintToString(c.omitted));
        EXPECT_EQ(data::fitOf(c.storage, c.confirmed, c.contradicted, c.omitted), c.fit);
    }
}

// A row found among another table's pages, listed by its table's indexes as
// it stands, against the row kept under its id: the indexes settle which
// is the row, and the row kept stays where they do not.
TEST(StrayReplaces, TheIndexesSettleARowFoundElsewhere) {
    const RowFit C = RowFit::Confirmed, D = RowFit::Disputed, X = RowFit::Contradicted,
                 U = RowFit::Unlisted, P = RowFit::Plausible;
    EXPECT_TRUE(data::strayReplaces(X, C));
    EXPECT_TRUE(data::strayReplaces(U, D));
    EXPECT_TRUE(data::strayReplaces(D, C));
    EXPECT_TRUE(data::strayReplaces(P, C));
    // Kept to check because the free list holds its page: its indexes
    // confirm it as well as the other.
    EXPECT_FALSE(data::strayReplaces(C, C));
    EXPECT_FALSE(data::strayReplaces(D, D));
    EXPECT_FALSE(data::strayReplaces(C, D));
}

// A row id out of order on a leaf was read from damage: the rows kept are
// a longest rising run, and a row kept out of its place gives way to one in
// its place.
TEST(RisingRun, RowsOutOfOrderAreLeftOut) {
    EXPECT_EQ(data::risingRun({1, 2, 3}), (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_EQ(data::risingRun({1, 9, 3, 4}), (std::vector<std::size_t>{0, 2, 3}));
    EXPECT_EQ(data::risingRun({5, 5, 6}).size(), 2u);
    EXPECT_TRUE(data::risingRun({}).empty());
    EXPECT_TRUE(data::outOfPlaceTakesId(false));
    EXPECT_FALSE(data::outOfPlaceTakesId(true));
}

// Copies of one row id found apart: one more of the table's indexes list
// with other values never replaces one fewer contradict; of the rest, the
// indexes' confirmation, then the copy in use, then the first found on a
// leaf not freed settle it.
TEST(CopyKept, ACopyAnIndexContradictsNeverReplacesOneNoneDoes) {
    using data::RowCopy;
    const RowFit C = RowFit::Confirmed, P = RowFit::Plausible, D = RowFit::Disputed,
                 X = RowFit::Contradicted, U = RowFit::Unlisted;
    const auto copy = [](RowFit fit, int contradictions = 0, bool inUse = false,
                         bool onFreedLeaf = false) {
        return RowCopy{fit, std::uint8_t(contradictions), inUse, onFreedLeaf};
    };
    struct Case {
        const char* what;
        std::vector<RowCopy> copies;
        std::size_t kept;
    };
    const Case cases[] = {
        {"one copy", {copy(X, 1)}, 0},
        {"a deleted copy one index still confirms, the live one every index does",
         {copy(D, 1), copy(C)},
         1},
        {"both confirmed by some index, one only omitted by another", {copy(D, 1), copy(D)}, 1},
        {"the one in use contradicted", {copy(D, 1, true), copy(D)}, 1},
        {"none contradicted, some index confirms one", {copy(U), copy(D)}, 1},
        {"both contradicted, some index confirms one", {copy(X, 1), copy(D, 1)}, 1},
        {"each contradicted, by fewer indexes the later one", {copy(D, 2), copy(X, 1)}, 1},
        {"each contradicted, the one in use by more", {copy(D, 2, true), copy(D, 1)}, 1},
        {"alike, the one in use", {copy(C), copy(C, false, true)}, 1},
        {"alike, none in use: the first", {copy(C), copy(C), copy(P)}, 0},
        {"contradicted alike, none in use: the first", {copy(X, 1), copy(X, 1)}, 0},
        // A freed leaf's copy is an old one only beside one standing alike.
        {"alike, the first on a freed leaf", {copy(C, 0, false, true), copy(C), copy(C)}, 1},
        {"alike, the one in use on a freed leaf", {copy(C, 0, true, true), copy(C)}, 0},
        {"the one on a freed leaf contradicted by fewer", {copy(D, 1), copy(C, 0, false, true)}, 1},
        {"the one on a freed leaf confirmed by more", {copy(D), copy(C, 0, false, true)}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(data::copyKept(c.copies.data(), c.copies.size()), c.kept);
    }
    // The row held against a stray: a stray contradicted never replaces a
    // row held none contradicts; a row held that no index confirms is
    // contradicted by the index that lists the stray.
    EXPECT_FALSE(data::strayReplaces(C, D));
    EXPECT_FALSE(data::strayReplaces(D, D));
    EXPECT_TRUE(data::strayReplaces(X, D));
    EXPECT_TRUE(data::strayReplaces(D, C));
}

}  // namespace
