#pragma once

// The repair's ledger of the records read on leaves no tree reaches: each is
// kept for a table, called deleted by the evidence (calledDeleted, the one
// rule), or named with the tree it stands on; and of the row ids a table
// lost, those named.

#include <QString>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "data/btreereader.h"
#include "data/damagedschema.h"
#include "data/indexevidence.h"
#include "data/repair.h"
#include "data/rowownership.h"

namespace data::repairing {

// The rows of a leaf or a tree that no tree of their table reaches, found
// for the table: those from one place to another of the rows found for it.
struct FoundRows {
    std::size_t table = 0;
    std::size_t from = 0, to = 0;
    bool own = false;  // a leaf of the table's own, whose every row is kept
};

// Keeps for each table the rows of the leaves and trees found for it that no
// tree of it reaches (rows, by table; found, where each leaf's are; rootLost,
// of each table, whether its own root no longer leads to its rows: its
// schema row lost and its tree found again, or its root page no page of a
// table's tree; current, whether its indexes omit no row its tree holds).
//
// Where its root no longer leads to its rows, a leaf (or a further tree of a
// table whose root is gone) that alone holds a row its indexes list, no
// other leaf found holding its id, is its own, and every row of it is kept,
// those its indexes omit named to check: an index never drops a row alone.
// So is a leaf found as its own (found.own). Any other leaf may be a freed
// one, holding rows deleted beside old copies of rows held elsewhere or the
// last copies of live rows, or another tree's: of it the rows the table's
// indexes disown go into no table, and every other is kept.
void keepUnlessDeleted(std::map<std::size_t, std::vector<BtreeReader::Stray>>& rows,
                       const std::vector<FoundRows>& found, const std::vector<bool>& rootLost,
                       const std::vector<bool>& current);

// Whether one of a table's sound indexes lists every row of it.
bool listsEveryRow(const TableEvidence& evidence);

// What the ledger knows of a table of the new file.
struct LedgerTable {
    QString name;
    const TableLayout* layout = nullptr;      // none where the damaged file lacks the table
    const TableEvidence* evidence = nullptr;  // its indexes, while they are read
    bool rootLost = false;                    // its own root no longer leads to its rows
    bool indexesCurrent = true;               // its indexes omit no row its tree holds
};

// The records on leaves no tree reaches that no table took and that the
// evidence does not call deleted, by leaf: they stay in the safety copy,
// named by their trees; and the leaves that hold a record deleted outright
// (freed).
struct Ledger {
    std::map<std::uint32_t, std::int64_t> unaccounted;
    std::set<std::uint32_t> freedLeaves;
};

// The ids a table's indexes list in the stretches it lost, and the last id
// they list.
struct ListedLost {
    std::vector<std::int64_t> ids;  // rising
    std::int64_t lastListed = 0;
};

// Of each table one of whose indexes lists every row, current (they omit no
// row its tree holds): the ids its indexes list that lie in the stretches
// skipped names it lost.
std::map<std::size_t, ListedLost> listedInLostStretches(const std::vector<LedgerTable>& tables,
                                                        const std::vector<SkippedRows>& skipped);

// Names of a table's rows lost up to the last id its indexes list only those
// they list (listed.ids): the rows a table lost are the ids its indexes list
// that no tree kept. A row id they do not list before their last held no
// row, or a row deleted; past it they are silent, and a stretch lost there
// stays named whole.
void nameListedOnly(const QString& table, const ListedLost& listed,
                    std::vector<SkippedRows>& skipped);

// The ledger of the leaves no tree reaches: each record read on one is kept
// for a table (a row found for it), or is what the evidence calls deleted
// (calledDeleted, for a table the record fits whole, where it fits no table
// whose root is lost; the leaf is then a freed one), or, on such a freed
// leaf, an old copy of a row (an index of the table lists it as it stands).
// Any other stays in the safety copy, named with the tree it
// stands on and how many such rows the tree holds (ledger.unaccounted): a
// table of the user's whose definition was lost, rows a stale index cannot
// tell (freeListWhole: whether the file's free list speaks for the pages it
// does not hold). The trees a lost page of the schema held a definition of are named
// so already (namedAlready, their leaves). A record that cannot be read is
// damage that the tables' own stretches name.
void setAsideWhatNoTableTook(
    BtreeReader& reader, const std::vector<LedgerTable>& tables, bool freeListWhole,
    const std::map<std::size_t, std::vector<BtreeReader::Stray>>& kept,
    const std::vector<std::pair<std::uint32_t, std::vector<BtreeReader::Cell>>>& leaves,
    const std::set<std::uint32_t>& namedAlready, Ledger& ledger);

// Names the rows of leaves that no table took and the evidence does not call
// deleted (ledger.unaccounted) by the tree each stands on, with how many:
// they stay in the safety copy.
void nameWhatNoTableTook(BtreeReader& reader, Ledger ledger, std::vector<SkippedRows>& skipped);

// Names with the rest no table took a row another copy of its id kept out,
// but an old copy of a row on a freed leaf (its table's indexes list it as
// it stands), deleted with the leaf as the ledger calls it.
void setAsidePassedOver(const std::vector<BtreeReader::Stray>& passedOver, Ledger& ledger);

}  // namespace data::repairing
