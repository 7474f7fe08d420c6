#pragma once

// Reads the trees of a database file page by page, without the engine: what
// a damaged file still holds, in whatever state its pages are. The engine
// stops at the first page it cannot make sense of; this reader steps over it
// and says which row ids it could not read.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/rowownership.h"

namespace data {

// One value of a stored row, as the file holds it. Text and blob bytes stay
// valid until the reader reads the next row.
struct StoredValue {
    enum class Type { Null, Integer, Real, Text, Blob };
    Type type = Type::Null;
    std::int64_t integer = 0;
    double real = 0;
    std::string_view bytes;
};

// Row ids whose rows could not be read: from first to last, each end open
// when it is not known (a stretch that runs to the start or the end).
struct RowIdStretch {
    std::optional<std::int64_t> first;
    std::optional<std::int64_t> last;
};

// A hash of values as they compare: an integer and a real of the same
// number hash alike, texts and blobs by their bytes. Adds value to seed.
std::uint64_t valueHash(std::uint64_t seed, const StoredValue& value);

// Whether two stored records hold the same values, each stored alike.
bool sameValues(const std::vector<StoredValue>& a, const std::vector<StoredValue>& b);

// One entry of an index in eight bytes: the row it lists (from 0 to
// kMostRowid) and the low bits of the hash of the values it is sorted by
// (valueHash over them in order, from 0). Entries sort by row id.
struct IndexEntry {
    static constexpr int kHashBits = 24;
    static constexpr std::int64_t kMostRowid = (std::int64_t(1) << (64 - kHashBits)) - 1;
    static constexpr std::uint64_t kHashMask = (std::uint64_t(1) << kHashBits) - 1;
    std::uint64_t bits = 0;

    static IndexEntry of(std::int64_t rowid, std::uint64_t hash) {
        return {(std::uint64_t(rowid) << kHashBits) | (hash & kHashMask)};
    }
    std::int64_t rowid() const { return std::int64_t(bits >> kHashBits); }
    bool lists(std::uint64_t hash) const { return (bits & kHashMask) == (hash & kHashMask); }
    bool operator<(const IndexEntry& other) const { return bits < other.bits; }
};

// What an index's pages still list, by row id.
struct IndexContents {
    std::vector<IndexEntry> entries;  // rising row ids
    bool whole = true;                // every page read, none damaged or shared
    bool ordered = true;  // its entries in key order, but for single entries out of place
};

class BtreeReader {
public:
    // Reads size bytes at offset; false when the file has fewer.
    using ReadAt = std::function<bool(std::uint64_t offset, void* buffer, std::size_t size)>;

    // Reads the header of a file of fileSize bytes; throws DbError when it is
    // not a database's. A file of the program's own (ownFile) has no reserved
    // bytes at the end of its pages, whatever its header says, and the page
    // size of its header where that is one the format allows and its pages
    // read under it; else the one its pages show (the header's, else the
    // engine's default, when they show none): a damaged header still leaves
    // its pages to read.
    BtreeReader(ReadAt read, std::uint64_t fileSize, bool ownFile = false);

    // The text encoding of the file: 1 UTF-8, 2 UTF-16le, 3 UTF-16be.
    int textEncoding() const { return encoding_; }
    std::uint32_t userVersion() const { return userVersion_; }
    std::uint32_t pageSize() const { return pageSize_; }
    std::uint32_t pageCount() const { return pageCount_; }
    // Whether the header says the file is in write-ahead-log mode: its log
    // may hold pages newer than those in the file.
    bool writeAheadLog() const { return writeAheadLog_; }

    // A row handed on, and whether it is to be named as one to check.
    using RowSink = std::function<void(std::int64_t rowid, const std::vector<StoredValue>& values,
                                       bool toCheck)>;
    // What the table's own evidence says of a stored row (its indexes, its
    // definition): never RowFit::Another.
    using RowCheck =
        std::function<RowFit(std::int64_t rowid, const std::vector<StoredValue>& values)>;
    // Another table a stored row may be: the one whose indexes list it as it
    // stands (listed, and what they say of it) or whose own tree holds it as
    // it stands where the row's table could not have written it (listed and
    // holds), else, for a row its own table's definitions could not have
    // stored (foreign), one whose definition could have; table below zero
    // when none is. holds alone: a table whose tree holds the row as its
    // indexes list it, which leaves the row where it is but tells that the
    // leaf may be another's copy in the place of the table's own.
    struct OtherOwner {
        int table = -1;
        bool listed = false;
        RowFit fit = RowFit::Plausible;
        bool holds = false;
    };
    using OwnerCheck = std::function<OtherOwner(
        std::int64_t rowid, const std::vector<StoredValue>& values, bool foreign)>;

    // A row of another table found among a table's pages: where its cell is.
    // 24 bytes: a lost root gives one for every row of its table.
    struct Stray {
        std::int64_t rowid;
        int owner;  // as OwnerCheck gave it
        std::uint32_t page;
        std::uint32_t cell;
        RowFit fit;                       // what its table's indexes say of it
        std::uint8_t contradictions = 0;  // how many of them list its id with other values
    };
    static_assert(sizeof(Stray) <= 24);

    // Notes which pages each tree starting at roots reaches, which pages each
    // row's overflow chain does, and which the free list holds. A page stored
    // once belongs to one tree and an overflow page to one row: a page
    // reached from two of them was given to one by damage. The free list is
    // nobody's: a page it holds that a tree reaches disagrees with it, no
    // more.
    void survey(const std::vector<std::uint32_t>& roots);
    // The entries on the pages of the index whose tree starts at root that
    // no other tree reaches, as readIndex reads them: as the survey found
    // them, or where it did not walk that tree, as its pages hold them now.
    std::size_t entriesSurveyed(std::uint32_t root) const;
    // Whether the tree the survey walked from root reaches a page that
    // another tree or another row's overflow chain reaches too.
    bool reachesSharedPage(std::uint32_t root) const;
    // The root of the first tree the survey walked that reaches the page
    // (its own root where the page is one), or 0 where none does.
    std::uint32_t reachedFrom(std::uint32_t page) const {
        return page < firstRoot_.size() ? firstRoot_[page] : 0;
    }
    // Whether the free list holds the page, as the survey read it.
    bool onFreeList(std::uint32_t page) const { return freeListed(page); }
    // Whether the survey read the free list whole: every page freed since
    // the file was made, and not taken again, is on it, so a page it does
    // not hold was not freed.
    bool freeListWhole() const { return freeListWhole_; }
    // How many pages the header counts on the free list.
    std::uint32_t freePageCount() const { return freePageCount_; }
    // The kinds of page of a tree, as the first byte of its header gives them.
    static constexpr std::uint8_t kTableInteriorPage = 0x05, kTableLeafPage = 0x0d,
                                  kIndexInteriorPage = 0x02, kIndexLeafPage = 0x0a;
    // The first byte of a page's tree header (a leaf or inner page of a table
    // or an index), or 0 where the page cannot be read.
    std::uint8_t pageType(std::uint32_t page);
    // Reads the bytes of a page; false where the file has none.
    bool pageBytes(std::uint32_t page, std::string& bytes) { return readPage(page, bytes); }

    // Whether a stored record fits whole the table whose tree starts at root
    // (a row written under its definition, a value for each column): what
    // picks one of two trees that reach a page by its records.
    using TreeFit = std::function<bool(std::uint32_t root, const std::vector<StoredValue>& values)>;
    void setTreeFit(TreeFit fit) { treeFit_ = std::move(fit); }

    // The table leaves of the file that no tree the survey walked reaches
    // and the free list does not hold, with the row id and cell of each
    // record they hold that can be read.
    struct Cell {
        std::int64_t rowid;
        std::uint32_t cell;
    };
    std::vector<std::pair<std::uint32_t, std::vector<Cell>>> unreachedLeaves();
    // The trees of table pages that no tree the survey walked reaches and the
    // free list does not hold, each by its root (such a page no other such
    // page leads to), with its leaves in key order as unreachedLeaves gives
    // them: the tables of schema rows the file lost.
    struct UnreachedTree {
        std::uint32_t root;
        std::vector<std::pair<std::uint32_t, std::vector<Cell>>> leaves;
    };
    std::vector<UnreachedTree> unreachedTrees();
    // The pages an inner page of the trees unreachedTrees gave leads to that
    // are no page of theirs (another tree's, or written over their own), by
    // number.
    const std::vector<bool>& strangersBelow() const { return strangersBelow_; }
    // Whether the index whose tree starts at root reaches one of the pages
    // marked, by number.
    bool indexReaches(std::uint32_t root, const std::vector<bool>& pages) const;

    // Hands every row of the table whose tree starts at root that the rule of
    // judgeLeaf keeps to sink, in rising row id order, each row id once, and
    // gives the stretches of row ids where pages could not be read, were found
    // damaged or were another's, or where rows were left out. check tells
    // what the table's own evidence says of each row; of every row it does
    // not confirm, owner tells which other table's indexes list it (and
    // strays gets those not kept) or, of a row that cannot be the table's,
    // which other table could have stored it. Of two cells that claim
    // one row id settleClaim keeps one, or none; a row whose overflow chain
    // another row shares is not kept. handed gets the row ids handed to sink,
    // rising; room for about expected of them is made at once.
    std::vector<RowIdStretch> readTable(std::uint32_t root, const RowCheck& check,
                                        const RowSink& sink, const OwnerCheck& owner = {},
                                        std::vector<Stray>* strays = nullptr,
                                        std::vector<std::int64_t>* handed = nullptr,
                                        std::size_t expected = 0);

    // Reads into values the record of the table leaf cell at cell of page;
    // false when it cannot be read. The text and blob values' bytes stay
    // valid until the reader reads the next row.
    bool rowAt(std::uint32_t page, std::uint32_t cell, std::vector<StoredValue>& values);

    // Hands sink the record of every entry the pages of the index tree that
    // starts at root still hold (the rows of a table without row ids), in
    // key order, each page once and none another tree reaches; gives whether
    // every page and entry could be read.
    using EntrySink = std::function<void(const std::vector<StoredValue>& values)>;
    bool readEntries(std::uint32_t root, const EntrySink& sink);

    // The most values a record of the first leaf of the table tree that
    // starts at root holds (the tree's oldest rows); nothing where that leaf
    // holds none or cannot be read.
    std::optional<std::size_t> mostValuesOfFirstLeaf(std::uint32_t root);

    // Reads into values (their bytes in record) the row of id rowid that the
    // table's tree starting at root leads to, by its inner pages' keys, and
    // gives the leaf that holds it; 0 when it leads to none. The rows read
    // before keep their bytes.
    std::uint32_t rowOf(std::uint32_t root, std::int64_t rowid, std::string& record,
                        std::vector<StoredValue>& values);
    // The leaf whose rows readTable judges now.
    std::uint32_t leafRead() const { return leafRead_; }

    // Compares two entries' key values (the row id apart), as the index
    // sorts them: below zero when a comes first.
    using KeyOrder =
        std::function<int(const std::vector<StoredValue>& a, const std::vector<StoredValue>& b)>;

    // What an index of keys values and a row id lists, as far as its pages
    // can be read, and whether its entries stand in order: an entry out of
    // order between two neighbours in order is damaged alone and left out.
    // The entries are written into room's memory: what it has reserved is
    // used before any more is taken.
    IndexContents readIndex(std::uint32_t root, std::size_t keys, const KeyOrder& order,
                            std::vector<IndexEntry> room = {});

private:
    struct Page;
    bool readPage(std::uint32_t number, std::string& bytes);
    std::uint64_t localSize(std::uint64_t size, bool table) const;
    bool shared(std::uint32_t page) const { return page < claims_.size() && claims_[page] > 1; }
    bool freeListed(std::uint32_t page) const {
        return page < freeListed_.size() && freeListed_[page];
    }
    void claim(std::uint32_t page);
    void readUnder(std::uint32_t size);
    bool readsWhole(const std::string& page, std::size_t header) const;
    // Whether page 1 reads whole under a page size of size.
    bool firstPageReadsUnder(std::uint32_t size);
    // How many pages of a sample (page 1 and others spread over the file)
    // read whole under a page size of size.
    std::size_t wholePagesUnder(std::uint32_t size);
    std::optional<std::uint32_t> guessPageSize();
    std::optional<std::size_t> cellCount(const std::string& page, std::size_t header,
                                         std::size_t pointers) const;
    std::vector<Cell> leafCells(const std::string& page) const;
    bool payload(const std::string& page, std::size_t cell, std::size_t headerSize,
                 std::uint64_t size, bool table, std::size_t& cellSize);
    bool payload(const std::string& page, std::size_t cell, std::size_t headerSize,
                 std::uint64_t size, bool table, std::size_t& cellSize, std::string& out);
    bool decodeRecord(std::vector<StoredValue>& values);
    bool decodeRecord(const std::string& record, std::vector<StoredValue>& values);
    bool tableRowAt(const std::string& page, std::size_t cell);
    // The number of values of the record of the table leaf cell at `cell`,
    // where it holds one; the values themselves are not decoded.
    std::optional<std::size_t> valueCountAt(const std::string& page, std::size_t cell);
    // The table leaf the tree starting at root leads to for rowid, by its
    // inner pages' keys, its bytes in page; 0 when it leads to none.
    std::uint32_t leafFor(std::uint32_t root, std::int64_t rowid, std::string& page);
    void walkTable(std::uint32_t number, std::optional<std::int64_t> low,
                   std::optional<std::int64_t> high, int depth);
    void leaf(std::uint32_t number, const std::string& page, std::size_t header, std::size_t count,
              std::optional<std::int64_t> low, std::optional<std::int64_t> high);
    void interior(const std::string& page, std::size_t header, std::size_t count,
                  std::optional<std::int64_t> low, std::optional<std::int64_t> high, int depth);
    bool pageAccountsForItsBytes(
        const std::string& page, std::size_t header,
        const std::vector<std::pair<std::size_t, std::size_t>>& cells) const;
    void indexEntry(IndexContents& contents);
    // The tree header of an index page: where it starts, whether the page is
    // an inner one, where its cell pointers start and how many cells it has.
    struct IndexHeader {
        std::size_t header;
        bool inner;
        std::size_t pointers;
        std::size_t cells;
    };
    // The tree header of index page number, its bytes in page; nothing where
    // the page is no index page or its cell pointers run off it.
    std::optional<IndexHeader> indexHeader(const std::string& page, std::uint32_t number) const;
    // Hands visit each page of the index whose tree starts at root that reads
    // as an index page, with its number of cells, each once.
    void forEachIndexPage(std::uint32_t root,
                          const std::function<void(std::uint32_t, std::size_t)>& visit) const;
    template <typename Take>
    bool walkIndex(std::uint32_t number, int depth, std::vector<bool>& seen, const Take& take);
    void lose(std::optional<std::int64_t> low, std::optional<std::int64_t> high);
    void loseGaps(std::optional<std::int64_t> low, std::optional<std::int64_t> high,
                  std::size_t fromRow);

    ReadAt read_;
    std::uint64_t fileSize_ = 0;
    std::uint32_t pageSize_ = 0;
    std::uint32_t usable_ = 0;
    std::uint32_t pageCount_ = 0;
    int encoding_ = 1;
    std::uint32_t userVersion_ = 0;
    bool writeAheadLog_ = false;

    // How many trees and rows reach each page, by page number (none before a
    // survey).
    std::vector<std::uint8_t> claims_;
    std::vector<bool> freeListed_;          // the pages the free list holds
    bool freeListWhole_ = false;            // freeListWhole
    std::uint32_t freePageCount_ = 0;       // freePageCount
    std::vector<std::uint32_t> firstRoot_;  // by page: reachedFrom
    // Where a tree reaches a table page: the key range its parent gives it.
    // Shared by the copies of the reader (one for each index read at once).
    struct Reach {
        std::uint32_t root = 0;
        std::optional<std::int64_t> low, high;
    };
    struct Reaches {
        std::vector<Reach> first;                           // by page number: the first tree's
        std::vector<std::pair<std::uint32_t, Reach>> more;  // the other trees', by page
    };
    std::shared_ptr<const Reaches> reaches_ = std::make_shared<Reaches>();
    bool pickedByRange(std::uint32_t page, std::int64_t first, std::int64_t last) const;
    std::uint32_t root_ = 0;                                              // of the table read
    std::vector<std::pair<std::uint32_t, std::size_t>> surveyedEntries_;  // by root
    std::vector<bool> strangersBelow_;
    // The bytes of a page its cells and free blocks take, as last marked.
    mutable std::vector<std::uint64_t> takenBytes_;
    std::vector<std::uint32_t> sharingRoots_;  // the roots of trees reachesSharedPage names
    TreeFit treeFit_;
    std::uint32_t leafRead_ = 0;

    // The walk of one table.
    const RowCheck* check_ = nullptr;
    const RowSink* sink_ = nullptr;
    const OwnerCheck* owner_ = nullptr;
    std::vector<Stray>* strays_ = nullptr;
    bool payloadFreeListed_ = false;  // the last payload read reached a free page
    std::vector<std::int64_t> rows_;  // row ids handed on, rising
    std::vector<RowIdStretch> lost_;
    // Rows kept where their ids are free, handed on last.
    struct Misplaced {
        std::int64_t id;
        std::uint32_t page;
        std::size_t cell;
        RowFit fit;
        bool toCheck;
    };
    std::vector<Misplaced> misplaced_;
    std::size_t visits_ = 0;
    // The walk of one index: its last entries in key order, each a copy of
    // its record and its values read from the copy.
    struct Seen {
        std::string record;
        std::vector<StoredValue> values;
        std::int64_t rowid = 0;
        std::size_t at = 0;  // its place among the entries
    };
    std::size_t keys_ = 0;
    const KeyOrder* order_ = nullptr;
    Seen seen_[4];
    std::vector<int> recent_;  // of seen_: the last two kept in order, oldest first
    int suspect_ = -1;         // of seen_: an entry out of order, until the next one tells
    std::vector<std::size_t> outOfPlace_;
    std::string payload_;
    std::vector<StoredValue> values_;
    // The page rowAt read last, and its number (0 for none).
    std::string rowPage_;
    std::uint32_t rowPageNumber_ = 0;
};

}  // namespace data
