#pragma once

// Whose the rows a damaged file's pages hold are: the one rule a repair
// follows wherever it decides whether a leaf of a table's tree and each row
// on it are the table's.

#include <cstddef>
#include <cstdint>

namespace data {

// What the evidence says of one stored row read for a table.
enum class RowFit {
    Confirmed,     // the table's indexes that list the row's id list it with its values
    Plausible,     // nothing tells either way
    Disputed,      // an index confirms the row, another omits it or lists other values
    Contradicted,  // an index lists other values and none confirms it
    Unlisted,      // no index lists the id, and one that lists every row omits it
    Foreign,       // it cannot be the table's: its record has more values than the
                   // table has columns, or a value the column's declared type would
                   // have converted when it was stored
    Another,       // another table's indexes list it as it stands, the table's do not
};

// Whether the table's own indexes confirm a row.
inline bool confirmedByItsTable(RowFit fit) {
    return fit == RowFit::Confirmed || fit == RowFit::Disputed;
}

// What the table's indexes say of a row, from what each says: whether one
// lists it with its values, whether one lists its id with other values, and
// whether one that lists every row of the table omits it.
RowFit fitOf(bool confirmed, bool contradicted, bool omitted);

// Where a leaf stands.
struct LeafFacts {
    bool anotherTreeReaches = false;  // another tree of the file reaches the page too
    bool freeListHolds = false;       // the free-page list holds the page too
};

// Where a row of a leaf stands.
struct RowFacts {
    RowFit fit = RowFit::Plausible;
    bool inRange = true;  // its id lies in the key range the leaf's parent gives it
};

// What becomes of a row.
struct RowVerdict {
    enum class Keep : std::uint8_t {
        No,       // not the table's
        InPlace,  // the table's, where it stands
        IfFree,   // the table's, where no row kept in its place has its id
    };
    Keep keep = Keep::No;
    bool toCheck = false;  // kept, and named in the log as one to check
};

// Judges a leaf of a table's tree and each of its count rows (verdicts gets
// one for each); gives whether the leaf is another's. The rule:
//
// A table's pages are its rows; its indexes are made from them, so an index
// that omits a row or lists it otherwise disagrees with the row but never
// outvotes it. A leaf a table's tree reaches is the table's unless evidence
// names another owner: another tree of the file reaches it too (the free-page
// list is nobody's), or most of its rows cannot be the table's (their records
// do not fit its definition, or another table's indexes list them as they
// stand and the table's own do not). Of a leaf that is another's only the
// rows the table's own indexes confirm stay the table's: the leaf may be a
// page of the table out of its place, or the table's own that another tree
// reaches by damage. On a leaf
// that is the table's, every row is kept but one that cannot be the table's;
// a row outside the key range the leaf's parent gives it (a page out of its
// place) is kept where its id is free. A row kept that the table's indexes
// omit or list otherwise, or that stands on a page the free-page list also
// holds (deleted rows, or a damaged list), is named as one to check. Rows
// not kept whose records another table's indexes list go to that table.
bool judgeLeaf(const LeafFacts& leaf, const RowFacts* rows, std::size_t count,
               RowVerdict* verdicts);

// Of count cells that claim one row id, each kept by judgeLeaf, the one that
// is the row: the only one every index of the table confirms, else the only
// one some index confirms, or the one cell there is; count when none is
// (both are named). A row kept in its place stands against one kept where
// its id is free.
std::size_t settleClaim(const RowFit* fits, std::size_t count);

}  // namespace data
