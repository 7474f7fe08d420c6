#pragma once

// Reads the trees of a database file page by page, without the engine: what
// a damaged file still holds, in whatever state its pages are. The engine
// stops at the first page it cannot make sense of; this reader steps over it
// and says which row ids it could not read.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

class BtreeReader {
public:
    // Reads size bytes at offset; false when the file has fewer.
    using ReadAt = std::function<bool(std::uint64_t offset, void* buffer, std::size_t size)>;

    // Reads the header of a file of fileSize bytes; throws DbError when it is
    // not a database's.
    BtreeReader(ReadAt read, std::uint64_t fileSize);

    // The text encoding of the file: 1 UTF-8, 2 UTF-16le, 3 UTF-16be.
    int textEncoding() const { return encoding_; }
    std::uint32_t userVersion() const { return userVersion_; }
    std::uint32_t pageSize() const { return pageSize_; }

    using RowSink = std::function<void(std::int64_t rowid, const std::vector<StoredValue>& values)>;

    // Hands every row of the table whose tree starts at root to sink, in
    // rising row id order, each row id once; gives the stretches of row ids
    // where pages could not be read or were found damaged.
    std::vector<RowIdStretch> readTable(std::uint32_t root, const RowSink& sink);

    // The row ids an index lists, as far as its pages can be read.
    std::vector<std::int64_t> indexRowids(std::uint32_t root);

private:
    struct Page;
    bool readPage(std::uint32_t number, std::string& bytes);
    std::optional<std::size_t> cellCount(const std::string& page, std::size_t header,
                                         std::size_t pointers) const;
    bool payload(const std::string& page, std::size_t cell, std::size_t headerSize,
                 std::uint64_t size, bool table, std::size_t& cellSize);
    bool decodeRecord(std::vector<StoredValue>& values);
    void walkTable(std::uint32_t number, std::optional<std::int64_t> low,
                   std::optional<std::int64_t> high, int depth);
    void leaf(const std::string& page, std::size_t header, std::size_t count,
              std::optional<std::int64_t> low, std::optional<std::int64_t> high);
    void interior(const std::string& page, std::size_t header, std::size_t count,
                  std::optional<std::int64_t> low, std::optional<std::int64_t> high, int depth);
    bool pageAccountsForItsBytes(const std::string& page, std::size_t header,
                                 const std::vector<std::pair<std::size_t, std::size_t>>& cells);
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

    // The walk of one table.
    const RowSink* sink_ = nullptr;
    std::vector<std::int64_t> rows_;  // row ids handed on, rising
    std::vector<RowIdStretch> lost_;
    std::size_t visits_ = 0;
    std::string payload_;
    std::vector<StoredValue> values_;
};

}  // namespace data
