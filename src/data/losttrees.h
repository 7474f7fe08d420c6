#pragma once

// Where the tables of the program's schema whose schema rows a damaged file
// lost left their rows: the trees no schema row reaches, given back on the
// evidence of the tables' own indexes, the order the tables were made in
// and the records' shape.

#include <QHash>
#include <QString>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "data/btreereader.h"
#include "data/indexevidence.h"
#include "data/schema.h"

namespace data {

class Database;

namespace repairing {

// The trees of table pages that no tree of the damaged file's schema reaches
// any more, each a table whose schema row was lost. A tree goes back to one
// of the program's tables lost so on evidence, asked in the order of its
// weight, and no user's row goes into a program table unnamed:
//
// 1. The table's own sound indexes, where the schema still names them or the
//    order places them and their entries fit the program's definitions,
//    asked together (a row any of them lists as it stands is confirmed): a
//    tree most of whose rows they list is the table's, whatever other table
//    its records could fit; a tree they list hardly any id of is not (a table
//    of the user's, or rows deleted from the table: no table's); a tree they
//    list a part of is left to the evidence below; a table whose indexes list
//    rows takes no empty tree.
// 2. The order the file's tables were made in. The program makes a company's
//    tables at once, in its order, before any of the user's (a repair and
//    VACUUM keep that order), so their roots rise in that order with nothing
//    between them but the roots of its indexes and the schema's own pages; a
//    table made later roots past them, on a new page or a freed one. A page
//    there that holds no tree, no free page and nothing of the schema's is a
//    lost table's own root, gone, or a lost index's where the order puts an
//    index; a free page or a page of a table's rows was made later, and a
//    later table may stand before or after it. So the lost tables between
//    two of the program's that the schema still names take the trees between
//    those two roots only where nothing made later stands there and the
//    places are as many as the lost objects, each its own in the same order.
//    Past the last one the schema names, the lost tables take in order the
//    places that stand before the first page made later and below the root
//    of every table of the user's the schema names, and the trees past them
//    are the user's. A tree so placed holds no record or records that could
//    be its table's (the program's columns, perhaps followed by the user's),
//    and is no copy of the schema (a tree mostly of definitions, a user's
//    table), or the order tells nothing for all the tables between the same
//    two roots.
// 3. The records' shape. Where the order tells nothing, a lost table takes a
//    tree most of whose records fit it, the one most fit first, never an
//    empty one (which is evidence of nothing), and its rows are named to
//    check with the page the tree starts at.
//
// A table whose own root is gone left its rows in the trees below that root,
// whose ids follow one another: it takes every tree its indexes list more
// than hardly any id of, or,
// with no index of it to read, every tree whose records fit it and no other
// of the program's tables; of those, the most that hold ids apart. Gives
// those tables, as the program defines them with their trees' roots, the
// further trees of tables whose root is gone, the other trees that hold
// records and the roots of the lost indexes the order placed.
struct LostTrees {
    std::vector<SchemaObject> retaken;
    std::vector<bool> toCheck;        // of each table retaken: its records alone placed the tree
    std::vector<bool> rootGone;       // of each table retaken: its own root page may be gone
    std::vector<bool> byIndexes;      // of each table retaken: its indexes placed its trees
    std::vector<std::size_t> widest;  // of each table retaken: the most values a record holds
    // Of a table retaken whose root is gone (its place in retaken): another
    // tree of its rows.
    std::vector<std::pair<std::size_t, BtreeReader::UnreachedTree>> more;
    std::vector<BtreeReader::UnreachedTree> untaken;
    // The lost indexes whose roots the order placed that tell their tables'
    // rows, by name.
    QHash<QString, std::uint32_t> indexRoots;
    // What the indexes of the lost tables read list, by root, each read once:
    // those that tell their tables' rows, and those the schema names that are
    // not sound.
    std::map<std::uint32_t, IndexCheck> indexesRead;
};

// The trees of the lost tables among those no schema row of the damaged file
// reaches: wanted is the program's schema for the file (reference holds
// it), foundByName the damaged schema's objects, knownIndexes the roots of
// the indexes it still names, by name, and schemaRoots the pages the
// schema's own tree starts at.
LostTrees treesOfLostTables(BtreeReader& reader, Database& reference,
                            const std::vector<SchemaObject>& wanted,
                            const QHash<QString, const SchemaObject*>& foundByName,
                            const QHash<QString, std::uint32_t>& knownIndexes,
                            const std::vector<std::uint32_t>& schemaRoots);

}  // namespace repairing
}  // namespace data
