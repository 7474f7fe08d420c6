#pragma once

// Whose the rows a damaged file's pages hold are: the one rule a repair
// follows wherever it decides whether a leaf of a table's tree and each row
// on it are the table's.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace data {

// What the storage rules say of a stored record read for a table.
enum class Storage : std::uint8_t {
    Fits,         // the program's definition of the table, or the file's as it reads,
                  // could have stored it
    FitsNeither,  // neither could: more values than its columns, or a value the
                  // column's declared type would have converted when it was stored
    Unmodelled,   // how the engine stored the table's records cannot be told (STRICT,
                  // generated columns, a definition that does not read): no evidence
};

// What the evidence says of one stored row read for a table. One byte: a
// repair holds one for every row found away from its table's tree.
enum class RowFit : std::uint8_t {
    Confirmed,     // the table's indexes that list the row's id list it with its values
    Plausible,     // nothing tells either way
    Unheard,       // no index lists the id, and those that list every row end before
                   // it: a row entered after their last write (they are stale), to check
    Disputed,      // an index confirms the row, another omits it or lists other values
    Contradicted,  // an index lists other values and none confirms it
    Unlisted,      // no index lists the id, and one that lists every row omits it
    Foreign,       // it cannot be the table's: its storage fits neither definition of
                   // the table, and no index of the table confirms it
    Another,       // another table's indexes list it as it stands, the table's do not
};

// Whether the table's own indexes confirm a row.
inline bool confirmedByItsTable(RowFit fit) {
    return fit == RowFit::Confirmed || fit == RowFit::Disputed;
}

// How much of a tree's or a leaf's rows a kind of evidence speaks of, as the
// repair weighs it wherever it asks: most of them (more than half) give the
// tree to what they fit or what lists them; hardly any (fewer than one in
// four) leave it to another, or to none.
inline bool mostOf(std::size_t part, std::size_t whole) {
    return 2 * part > whole;
}
inline bool hardlyAnyOf(std::size_t part, std::size_t whole) {
    return 4 * part < whole;
}

// What the table's evidence says of a row, from what the storage rules say
// and what each index says: whether one lists it with its values, whether
// one lists its id with other values, and whether one that lists every row
// of the table omits it. A row its indexes confirm is the table's whatever
// its definition says.
RowFit fitOf(Storage storage, bool confirmed, bool contradicted, bool omitted);

// Whether other tables' indexes are asked whose a row is: every row its own
// table does not confirm, whatever else the leaf shows.
inline bool askOtherTables(RowFit fit) {
    return !confirmedByItsTable(fit);
}

// Where a leaf stands.
struct LeafFacts {
    bool anotherTreeReaches = false;  // another tree of the file reaches the page too
    bool freeListHolds = false;       // the free-page list holds the page too
    // Of a page another tree reaches too: the key ranges the trees' parent
    // pages give it pick this tree (the one whose range its rows lie in, the
    // first of them when several or none are).
    bool pickedByRange = true;
    // Of a page another tree reaches too: whether its records pick this tree
    // (most of them fit whole the table of one tree alone of those that reach
    // it); nothing when they pick none.
    std::optional<bool> pickedByRecords;
    // Its parent bounds its key range on both sides and its rows do not fill
    // that range whole: a row of it that another table's tree holds as that
    // table's indexes list it tells the leaf was written over (see
    // mayBeWrittenOver).
    bool bounded = false;
};

// Where a row of a leaf stands.
struct RowFacts {
    RowFit fit = RowFit::Plausible;
    bool inRange = true;  // its id lies in the key range the leaf's parent gives it
    // Of a foreign row: another table's definition could have stored it (it
    // names another owner).
    bool fitsAnother = false;
    // Another table's tree holds the row as it stands, as that table's
    // indexes list it: a copy of a table's rows is a table of its own, but
    // the leaf may be another's written in the place of the table's own.
    bool heldByAnother = false;
};

// Whether a leaf may be another table's written in the place of one of the
// table's own, whatever is kept of it: a row on it cannot be the table's, or
// another table's tree holds it where the leaf's parent bounds its range on
// both sides (bounded). The row ids its range lacks are then named, as those
// of any damaged leaf: its own rows went with the bytes written over them.
// Before the first row of a tree and past its last no row is known to have
// stood: a table the user made of some of another's rows holds them too.
inline bool mayBeWrittenOver(const RowFacts& row, bool bounded) {
    return row.fit == RowFit::Foreign || (row.heldByAnother && bounded);
}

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
// names another owner: most of its rows cannot be the table's and fit
// another (another table's indexes list them as they stand and the table's
// own do not, or their records fit neither definition of the table and fit
// another table's), or another tree of the file reaches it too (the
// free-page list is nobody's) and the table's indexes do not confirm most of
// its rows, nor its records (whole rows of one tree's table alone) or else
// the key ranges pick this tree. A page two trees reach thus
// goes to the one its records fit, else to the one whose key range it fits,
// its rows named to check; it is never dropped from both. Of a leaf that is
// another's only the rows the table's own indexes confirm stay the table's:
// the leaf may be a page of the table out of its place, or the table's own
// that another tree reaches by damage. On a leaf that is the table's, every
// row is kept but one that names another owner; a row that cannot be the
// table's yet fits no other table is the table's damaged, kept as stored
// and named to check; a row outside the key
// range the leaf's parent gives it (a page out of its place) is kept where
// its id is free. A row kept that the table's indexes omit or list
// otherwise, or that stands on a page the free-page list also holds (deleted
// rows, or a damaged list), or on a page another tree reaches too without
// the table's indexes confirming it, is named as one to check. Rows not kept
// whose records another table's indexes list go to that table.
bool judgeLeaf(const LeafFacts& leaf, const RowFacts* rows, std::size_t count,
               RowVerdict* verdicts);

// Of count cells that claim one row id, the one that is the row: the only
// one every index of the table confirms, else the only one some index
// confirms, or the one cell there is; count when none is (both are named).
std::size_t settleClaim(const RowFit* fits, std::size_t count);

// Whether a row kept out of its place takes its id: only where no row kept
// in its place has it (a row in its place stands against one kept where its
// id is free).
inline bool outOfPlaceTakesId(bool keptInPlace) {
    return !keptInPlace;
}

// Of a leaf's row ids kept in the order its cells give them, the positions
// of those kept: a row id out of order was read from damage, and the rows
// kept are a longest strictly rising run.
std::vector<std::size_t> risingRun(const std::vector<std::int64_t>& ids);

// One of the copies of a row id found apart (the row a table's tree holds,
// rows of leaves no tree reaches, rows found among another table's pages):
// what the table's evidence says of it, and where it stands.
struct RowCopy {
    RowFit fit = RowFit::Plausible;
    // How many of the table's sound indexes list its id with other values
    // (one that only omits the id does not contradict it).
    std::uint8_t contradictions = 0;
    bool inUse = false;  // the row the table's tree holds under its id
    // On a leaf the ledger found freed (it holds a record the evidence calls
    // deleted): an old copy wherever another stands.
    bool onFreedLeaf = false;
};

// Of count copies of one row id (count at least one), the one kept. The
// invariant: a copy more of the table's indexes contradict never replaces
// one fewer contradict, none above all (a deleted row's copy that an index
// listing its old values still confirms against its live row, which the
// others list). Of those left: the ones every index that lists the id
// confirms, else the ones some index confirms; of those, the one in use,
// else the first found on a leaf not freed, else the first found.
std::size_t copyKept(const RowCopy* copies, std::size_t count);

// Whether a row of a table found among another's pages (its own indexes list
// it as it stands: fit) takes the place of the row kept under its id
// (heldFit): where copyKept chooses it over the one kept.
bool strayReplaces(RowFit heldFit, RowFit fit);

// Whether a table's indexes disown a record read for it on a leaf no tree
// reaches: a sound index of the table that lists every row omits it before
// the last id it lists (fit Unlisted), and the indexes are current: none
// omits a row the table's tree holds (pages put back from a copy of other
// times omit the rows entered since, and those of a leaf cut off from the
// tree alike). The record was deleted from the table, or is a row of
// another tree. A row past every id the indexes list, or one they are
// silent on, is never disowned on their word.
inline bool disowned(RowFit fit, bool indexesCurrent) {
    return fit == RowFit::Unlisted && indexesCurrent;
}

// Whether the evidence calls such a record deleted (a leaf the free list
// holds was freed, and is read by no one). The rule, the one asked wherever
// a repair lets a record go unnamed: the table's indexes disown it, and the
// free list does not speak for its leaf (freeListWhole: a free list read
// whole holds every page freed, so a leaf it does not hold was never freed,
// and a record its table disowns there is another tree's).
inline bool calledDeleted(RowFit fit, bool indexesCurrent, bool freeListWhole) {
    return disowned(fit, indexesCurrent) && !freeListWhole;
}

}  // namespace data
