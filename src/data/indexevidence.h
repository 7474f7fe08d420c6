#pragma once

// What the indexes of a damaged file still say of its tables' rows: an
// index is derived from its table's rows, and is evidence only where it is
// sound itself (read by the program's definition of it, its entries in key
// order).

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "data/btreereader.h"
#include "data/damagedschema.h"

namespace data {

class Database;

namespace repairing {

// How an index column's texts compare: the engine's collations.
enum class Collation { Binary, NoCase, RTrim };

// The collation of the name given ("BINARY", "NOCASE", "RTRIM", in any
// case); BINARY for any other.
Collation collationNamed(const QString& name);

// Compares two stored values as the engine orders them in an index column of
// the collation given.
int compareStored(const StoredValue& a, const StoredValue& b, Collation collation);

// How an index of a table is defined: the table's columns it holds (-1 the
// row id) and how each key compares.
struct IndexDefinition {
    struct Key {
        QString collation;
        bool descending = false;
    };
    std::uint32_t root = 0;  // where its pages start in the damaged file
    std::vector<int> columns;
    std::vector<Key> keys;
    bool partial = false;
};

// The definition in defs of the index called name of table, whose pages
// start at root; nothing when defs defines no such index of table or its
// keys are not columns.
std::optional<IndexDefinition> indexDefinition(Database& defs, const QString& table,
                                               const QString& name, std::uint32_t root);

// What an index of a table lists and which of the table's columns it holds
// (-1 the row id), as read by its definition.
struct IndexCheck {
    IndexContents contents;
    std::vector<int> columns;
    bool partial = false;  // it lists only the rows its condition picks
};

// Starts a thread that runs the work given.
using ThreadStart = std::function<std::thread(std::function<void()>)>;

// Puts start in the place of the one runEach uses when given none (a plain
// std::thread; an empty start puts that back) and gives the one it replaced.
// A test shows this way a system that cannot start a thread; set only while
// no repair runs.
ThreadStart replaceThreadStart(ThreadStart start);

// Runs each of count pieces of work on a thread of its own, started by
// start (when empty, the one replaceThreadStart set); a piece whose thread
// the system cannot start runs on the calling thread. Returns once every
// piece has run; rethrows the first piece's failure. Any other failure to
// start a thread (no memory for it) is rethrown once the threads started
// have ended.
void runEach(std::size_t count, const std::function<void(std::size_t)>& work,
             const ThreadStart& start = {});

// The evidence of each index of a table, read at once, each index on a
// thread with a reader of its own (the file is read at given places, never
// moved through). Their entries go into memory taken here, room for as many
// as the survey counted on their pages: what a thread takes for itself stays
// with it once given back, out of reach of the rest of the repair.
std::vector<IndexCheck> indexChecks(const BtreeReader& reader,
                                    const std::vector<IndexDefinition>& definitions);

// What a table's own evidence says of its stored rows: its sound indexes
// and its definition.
class TableEvidence {
public:
    TableEvidence(const TableLayout& layout, std::vector<IndexCheck> indexes, int encoding);

    // What the table's evidence says of a stored row, as fitOf rules: what
    // the indexes say of it (each that lists its id lists it with its values
    // or not, compared by hash; one that lists every row omits it or not,
    // where the id is not past the last it lists; an entry listing it with the values of another
    // index of the table is that index's, its pages exchanged) and, where none confirms it, the
    // storage rules; a row one index confirms and another is silent on past
    // its last id is disputed. Rows asked of in rising id order are found
    // fastest. contradictions, where given, gets how many indexes list the id
    // with other values (an entry of another index's out of its place aside).
    RowFit fit(std::int64_t id, const std::vector<StoredValue>& values,
               std::uint8_t* contradictions = nullptr) const;

    // Whether one of the indexes lists a stored row as it stands, asked one
    // by one until one does: where it is true, fit confirms the row too.
    bool confirms(std::int64_t id, const std::vector<StoredValue>& values) const;

    // The last row id an index that lists every row lists: past it every such
    // index is silent (rows entered after its last write); 0 where none lists
    // a row.
    std::int64_t lastListed() const;
    // The most entries one index lists: about as many rows as the table has.
    std::size_t entries() const;
    const std::vector<IndexCheck>& indexes() const { return indexes_; }
    // Gives back the indexes' evidence; the table has none after.
    std::vector<IndexCheck> takeIndexes() {
        places_.clear();
        return std::move(indexes_);
    }

private:
    // Where the entries of index that list the row id start and end, found
    // from where the last look ended.
    std::pair<std::size_t, std::size_t> entriesOf(std::size_t index, std::int64_t id) const;
    // The hash of the values of a stored row that index lists it by.
    std::uint64_t hashFor(const IndexCheck& index, std::int64_t id,
                          const std::vector<StoredValue>& values) const;

    const TableLayout& layout_;
    std::vector<IndexCheck> indexes_;
    int encoding_;
    mutable std::vector<std::size_t> places_;  // of each index: where the last look ended
};

}  // namespace repairing
}  // namespace data
