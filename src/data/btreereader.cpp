#include "data/btreereader.h"

#include <QString>
#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <map>

#include "data/dberror.h"

namespace data {

namespace {

constexpr std::uint8_t kTableInterior = 0x05;
constexpr std::uint8_t kTableLeaf = 0x0d;
constexpr std::uint8_t kIndexInterior = 0x02;
constexpr std::uint8_t kIndexLeaf = 0x0a;
constexpr int kDeepest = 40;  // no sound tree is deeper

std::uint32_t get16(const std::string& b, std::size_t at) {
    return (std::uint32_t(std::uint8_t(b[at])) << 8) | std::uint8_t(b[at + 1]);
}

std::uint32_t get32(const std::string& b, std::size_t at) {
    return (get16(b, at) << 16) | get16(b, at + 2);
}

// Reads the variable-length integer at b[at], which must end before end;
// gives its length, 0 when it runs past end.
std::size_t varint(const std::string& b, std::size_t at, std::size_t end, std::uint64_t& value) {
    value = 0;
    for (std::size_t i = 0; i < 9; ++i) {
        if (at + i >= end) return 0;
        const std::uint8_t byte = std::uint8_t(b[at + i]);
        if (i == 8) {
            value = (value << 8) | byte;
            return 9;
        }
        value = (value << 7) | (byte & 0x7f);
        if (byte < 0x80) return i + 1;
    }
    return 0;
}

}  // namespace

bool sameValues(const std::vector<StoredValue>& a, const std::vector<StoredValue>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const StoredValue& x, const StoredValue& y) {
                          if (x.type != y.type) return false;
                          switch (x.type) {
                              case StoredValue::Type::Null:
                                  return true;
                              case StoredValue::Type::Integer:
                                  return x.integer == y.integer;
                              case StoredValue::Type::Real:
                                  return std::memcmp(&x.real, &y.real, sizeof x.real) == 0;
                              default:
                                  return x.bytes == y.bytes;
                          }
                      });
}

std::uint64_t valueHash(std::uint64_t seed, const StoredValue& value) {
    using Type = StoredValue::Type;
    const auto mix = [](std::uint64_t h, std::uint64_t v) {
        h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        h ^= h >> 30;
        h *= 0xbf58476d1ce4e5b9ull;
        h ^= h >> 27;
        h *= 0x94d049bb133111ebull;
        return h ^ (h >> 31);
    };
    switch (value.type) {
        case Type::Null:
            return mix(seed, 1);
        case Type::Integer:
            return mix(mix(seed, 2), std::uint64_t(value.integer));
        case Type::Real: {
            // A real of a whole number in range hashes as that integer.
            const double r = value.real;
            if (r >= -9223372036854775808.0 && r < 9223372036854775808.0 &&
                double(std::int64_t(r)) == r)
                return mix(mix(seed, 2), std::uint64_t(std::int64_t(r)));
            std::uint64_t bits = 0;
            std::memcpy(&bits, &r, sizeof bits);
            return mix(mix(seed, 3), bits);
        }
        case Type::Text:
        case Type::Blob:
            break;
    }
    std::uint64_t h = mix(seed, value.type == Type::Text ? 4 : 5);
    const std::string_view bytes = value.bytes;
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes.data() + i, 8);
        h = mix(h, word);
    }
    std::uint64_t tail = 0;
    if (i < bytes.size()) std::memcpy(&tail, bytes.data() + i, bytes.size() - i);
    return mix(h, tail ^ (std::uint64_t(bytes.size()) << 56));
}

BtreeReader::BtreeReader(ReadAt read, std::uint64_t fileSize, bool ownFile)
    : read_(std::move(read)), fileSize_(fileSize) {
    std::string header(100, '\0');
    const auto notADatabase = [] {
        return DbError(err::CannotOpen, QStringLiteral("Il file non e' un database"));
    };
    const bool readable = read_(0, header.data(), header.size()) &&
                          std::memcmp(header.data(), "SQLite format 3", 16) == 0;
    if (!readable && !ownFile) throw notADatabase();
    const std::uint32_t stated = readable ? get16(header, 16) : 0;
    pageSize_ = stated == 1 ? 65536 : stated;
    const bool sized = pageSize_ >= 512 && pageSize_ <= 65536 && (pageSize_ & (pageSize_ - 1)) == 0;
    if (!sized && !ownFile) throw notADatabase();
    // A file's page size is its header's where that is one the format allows
    // and page 1 reads whole under it as a page of a tree. Else it is the size
    // under which the most pages read whole, the header's among them: under
    // a size not its own no page does (a page read under a larger size takes
    // in the next one's bytes, which nothing on it accounts for; under a
    // smaller one its cells and content lie past its end), so a file cut or
    // grown mid-page, or damage on page 1, leaves the header's size standing.
    // Where no page reads whole under any size, the header's size stands, or
    // the engine's default where it gives none the format allows.
    if (ownFile) {
        const std::uint32_t headerSize = pageSize_;
        constexpr std::uint32_t kEngineDefault = 4096;
        pageSize_ = sized && firstPageReadsUnder(headerSize)
                        ? headerSize
                        : guessPageSize().value_or(sized ? headerSize : kEngineDefault);
    }
    const std::uint32_t reserved = ownFile ? 0 : std::uint8_t(header[20]);
    if (reserved + 480 > pageSize_) throw notADatabase();
    usable_ = pageSize_ - reserved;
    pageCount_ = std::uint32_t(std::min<std::uint64_t>(fileSize_ / pageSize_, 0xffffffffu));
    encoding_ = readable ? int(get32(header, 56)) : 1;
    if (encoding_ < 1 || encoding_ > 3) encoding_ = 1;
    userVersion_ = readable ? get32(header, 60) : 0;
    writeAheadLog_ = readable && (header[18] == 2 || header[19] == 2);
}

// Reads the pages from now on under a page size of size, none reserved.
void BtreeReader::readUnder(std::uint32_t size) {
    pageSize_ = usable_ = size;
    pageCount_ = std::uint32_t(std::min<std::uint64_t>(fileSize_ / size, 0xffffffffu));
}

// Whether a page whose tree header starts at `header` reads whole under the
// page size read under, as a page of a sound file does: a page of a tree
// whose content area lies on it, past its cell pointers, and whose cells,
// free blocks and fragments account for every byte from there to its end.
bool BtreeReader::readsWhole(const std::string& page, std::size_t header) const {
    const std::uint8_t type = std::uint8_t(page[header]);
    const bool table = type == kTableLeaf || type == kTableInterior;
    const bool inner = type == kTableInterior || type == kIndexInterior;
    if (!table && type != kIndexLeaf && type != kIndexInterior) return false;
    const std::size_t pointers = header + (inner ? 12 : 8);
    const std::size_t count = get16(page, header + 3);
    std::size_t content = get16(page, header + 5);
    if (content == 0) content = 65536;
    if (content < pointers + 2 * count || content > usable_) return false;
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    for (std::size_t i = 0; i < count; ++i) {
        // A cell: a child's page number on an inner page, the payload's size
        // (on a table's inner page the key), a table leaf's row id, and the
        // payload's bytes on the page with the first overflow page's number.
        const std::size_t cell = get16(page, pointers + 2 * i);
        std::uint64_t size = 0, rowid = 0;
        std::uint64_t end = cell + (inner ? 4 : 0);
        end += varint(page, std::size_t(end), usable_, size);
        if (type == kTableLeaf) end += varint(page, std::size_t(end), usable_, rowid);
        if (type != kTableInterior) {
            const std::uint64_t local = localSize(size, table);
            end += local + (local < size ? 4 : 0);
        }
        spans.emplace_back(cell, std::max<std::size_t>(std::size_t(end), cell + 4));
    }
    return pageAccountsForItsBytes(page, header, spans);
}

bool BtreeReader::firstPageReadsUnder(std::uint32_t size) {
    readUnder(size);
    std::string page;
    return readPage(1, page) && readsWhole(page, 100);
}

std::size_t BtreeReader::wholePagesUnder(std::uint32_t size) {
    constexpr std::uint32_t kSample = 256;
    std::size_t whole = firstPageReadsUnder(size) ? 1 : 0;
    std::string page;
    // Up to kSample pages spread over the whole file: its first ones may all
    // have been freed.
    const std::uint32_t step = std::max<std::uint32_t>(
        1, std::uint32_t((std::uint64_t(pageCount_) + kSample - 1) / kSample));
    for (std::uint64_t number = 2; number <= pageCount_; number += step)
        if (readPage(std::uint32_t(number), page) && readsWhole(page, 0)) ++whole;
    return whole;
}

// The page size under which the most pages read whole; nothing where none
// does under any.
std::optional<std::uint32_t> BtreeReader::guessPageSize() {
    std::optional<std::uint32_t> best;
    std::size_t most = 0;
    for (std::uint32_t size = 512; size <= 65536; size *= 2)
        if (const std::size_t whole = wholePagesUnder(size); whole > most) {
            most = whole;
            best = size;
        }
    return best;
}

bool BtreeReader::readPage(std::uint32_t number, std::string& bytes) {
    if (number == 0 || number > pageCount_) return false;
    bytes.resize(pageSize_);
    return read_(std::uint64_t(number - 1) * pageSize_, bytes.data(), pageSize_);
}

// Gathers into payload_ the size bytes of the payload of the cell at `cell`,
// whose first headerSize bytes precede the payload, from the page and its
// overflow pages; cellSize gets the bytes the cell takes on its page.
// The bytes of a payload of size bytes that its cell keeps on its own page.
std::uint64_t BtreeReader::localSize(std::uint64_t size, bool table) const {
    const std::uint64_t u = usable_;
    const std::uint64_t most = table ? u - 35 : (u - 12) * 64 / 255 - 23;
    const std::uint64_t least = (u - 12) * 32 / 255 - 23;
    if (size <= most) return size;
    const std::uint64_t k = least + (size - least) % (u - 4);
    return k <= most ? k : least;
}

void BtreeReader::claim(std::uint32_t page) {
    if (page < claims_.size() && claims_[page] < 255) ++claims_[page];
}

bool BtreeReader::payload(const std::string& page, std::size_t cell, std::size_t headerSize,
                          std::uint64_t size, bool table, std::size_t& cellSize) {
    return payload(page, cell, headerSize, size, table, cellSize, payload_);
}

bool BtreeReader::payload(const std::string& page, std::size_t cell, std::size_t headerSize,
                          std::uint64_t size, bool table, std::size_t& cellSize, std::string& out) {
    const std::uint64_t u = usable_;
    const std::uint64_t local = localSize(size, table);
    const bool overflows = local < size;
    const std::size_t start = cell + headerSize;
    cellSize = std::max<std::size_t>(4, headerSize + local + (overflows ? 4 : 0));
    if (start + local + (overflows ? 4 : 0) > usable_) return false;
    // No payload is larger than the whole file.
    if (size > fileSize_) return false;
    out.assign(page, start, local);
    payloadFreeListed_ = false;
    if (!overflows) return true;
    std::uint32_t next = get32(page, start + local);
    std::string overflow;
    for (std::uint64_t left = size - local, pages = 0; left > 0; ++pages) {
        // An overflow page another row also reaches holds one of them only.
        if (pages > pageCount_ || shared(next) || !readPage(next, overflow)) return false;
        if (freeListed(next)) payloadFreeListed_ = true;
        const std::uint64_t take = std::min<std::uint64_t>(left, u - 4);
        out.append(overflow, 4, take);
        left -= take;
        next = get32(overflow, 0);
    }
    return true;
}

namespace {

// The bytes a value of a record's serial type takes in the record's body;
// nothing for the types no record holds (10 and 11).
constexpr std::optional<std::uint64_t> serialTypeBytes(std::uint64_t type) {
    if (type >= 12) return (type - 12) / 2;
    if (type == 10 || type == 11) return std::nullopt;
    constexpr std::uint64_t kSizes[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0};
    return kSizes[type];
}

}  // namespace

// Splits payload_ into the values of a record; false when it is no record.
bool BtreeReader::decodeRecord(std::vector<StoredValue>& values) {
    return decodeRecord(payload_, values);
}

bool BtreeReader::decodeRecord(const std::string& p, std::vector<StoredValue>& values) {
    values.clear();
    std::uint64_t headerSize = 0;
    std::size_t at = varint(p, 0, p.size(), headerSize);
    if (at == 0 || headerSize < at || headerSize > p.size()) return false;
    std::size_t body = headerSize;
    auto integer = [&](std::size_t from, std::size_t bytes) {
        std::uint64_t v = std::uint8_t(p[from]) & 0x80 ? ~std::uint64_t(0) : 0;
        for (std::size_t i = 0; i < bytes; ++i) v = (v << 8) | std::uint8_t(p[from + i]);
        return std::int64_t(v);
    };
    while (at < headerSize) {
        std::uint64_t type = 0;
        const std::size_t n = varint(p, at, headerSize, type);
        if (n == 0) return false;
        at += n;
        const std::optional<std::uint64_t> size = serialTypeBytes(type);
        if (!size || *size > p.size() - body) return false;
        const std::size_t bytes = std::size_t(*size);
        StoredValue v;
        v.type = type >= 12  ? (type % 2 ? StoredValue::Type::Text : StoredValue::Type::Blob)
                 : type == 0 ? StoredValue::Type::Null
                 : type == 7 ? StoredValue::Type::Real
                             : StoredValue::Type::Integer;
        if (type >= 1 && type <= 6) v.integer = integer(body, bytes);
        if (type == 9) v.integer = 1;
        if (type == 7) {
            const std::uint64_t bits = std::uint64_t(integer(body, 8));
            std::memcpy(&v.real, &bits, sizeof bits);
        }
        if (type >= 12) v.bytes = std::string_view(p.data() + body, bytes);
        body += bytes;
        values.push_back(v);
    }
    return body == p.size();
}

// Reads into values_ the record of the table leaf cell at `cell`, one read
// before and found whole.
bool BtreeReader::tableRowAt(const std::string& page, std::size_t cell) {
    std::uint64_t size = 0, rowid = 0;
    const std::size_t a = varint(page, cell, usable_, size);
    const std::size_t b = a == 0 ? 0 : varint(page, cell + a, usable_, rowid);
    std::size_t cellSize = 0;
    return b != 0 && payload(page, cell, a + b, size, true, cellSize) && decodeRecord(values_);
}

bool BtreeReader::rowAt(std::uint32_t page, std::uint32_t cell, std::vector<StoredValue>& values) {
    // The rows of a leaf are asked of one after another: its page is read
    // once for all of them.
    if (page != rowPageNumber_) {
        rowPageNumber_ = 0;
        if (!readPage(page, rowPage_)) return false;
        rowPageNumber_ = page;
    }
    if (cell >= usable_ || !tableRowAt(rowPage_, cell)) return false;
    values = values_;
    return true;
}

std::uint32_t BtreeReader::leafFor(std::uint32_t root, std::int64_t rowid, std::string& page) {
    std::uint32_t number = root;
    for (int depth = 0; depth <= kDeepest && readPage(number, page); ++depth) {
        const std::size_t header = number == 1 ? 100 : 0;
        const std::uint8_t type = std::uint8_t(page[header]);
        if (type == kTableLeaf) return number;
        if (type != kTableInterior) break;
        const std::size_t pointers = header + 12;
        const std::optional<std::size_t> count = cellCount(page, header, pointers);
        if (!count) break;
        // The first child whose key is not below the row id, else the
        // right-most.
        std::uint32_t next = get32(page, header + 8);
        for (std::size_t i = 0; i < *count; ++i) {
            const std::size_t cell = get16(page, pointers + 2 * i);
            std::uint64_t key = 0;
            if (cell + 4 >= usable_ || varint(page, cell + 4, usable_, key) == 0) continue;
            if (std::int64_t(key) >= rowid) {
                next = get32(page, cell);
                break;
            }
        }
        number = next;
    }
    return 0;
}

std::optional<std::size_t> BtreeReader::valueCountAt(const std::string& page, std::size_t cell) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(page.data());
    std::uint64_t size = 0;
    std::size_t at = cell;
    if (at < usable_ && bytes[at] < 0x80) {
        size = bytes[at++];
    } else {
        const std::size_t n = varint(page, at, usable_, size);
        if (n == 0) return std::nullopt;
        at += n;
    }
    // The row id is not needed, only where it ends: at its first byte below
    // 0x80, or at its ninth, which is whole.
    std::size_t idBytes = 0;
    while (idBytes < 8 && at + idBytes < usable_ && bytes[at + idBytes] >= 0x80) ++idBytes;
    if (at + idBytes >= usable_) return std::nullopt;
    at += idBytes + 1;
    // A record that goes on in overflow pages is read whole, as a row is.
    if (size > usable_ - 35)
        return tableRowAt(page, cell) ? std::optional<std::size_t>(values_.size()) : std::nullopt;
    // One wholly on the page is a record where its header's serial types
    // are all a record's and their sizes add up to its payload, as when
    // its values are decoded.
    const std::size_t start = at;
    if (start + size > usable_) return std::nullopt;
    std::uint64_t headerSize = 0;
    const std::size_t n = varint(page, start, start + std::size_t(size), headerSize);
    if (n == 0 || headerSize < n || headerSize > size) return std::nullopt;
    const std::size_t headerEnd = start + std::size_t(headerSize);
    at = start + n;
    // The bytes of the serial types of one byte, most of a header's; 0xff
    // for those no record holds.
    static constexpr std::array<std::uint8_t, 0x80> kOneByteTypes = [] {
        std::array<std::uint8_t, 0x80> taken{};
        for (std::uint64_t type = 0; type < 0x80; ++type)
            taken[type] = std::uint8_t(serialTypeBytes(type).value_or(0xff));
        return taken;
    }();
    std::uint64_t body = headerSize;
    std::size_t values = 0;
    while (at < headerEnd) {
        const std::uint8_t first = bytes[at];
        if (first < 0x80) {
            ++at;
            if (kOneByteTypes[first] == 0xff) return std::nullopt;
            body += kOneByteTypes[first];
        } else {
            std::uint64_t type = 0;
            const std::size_t m = varint(page, at, headerEnd, type);
            const std::optional<std::uint64_t> taken = serialTypeBytes(type);
            // No value passes the payload (and the sum cannot wrap round).
            if (m == 0 || !taken || *taken > size) return std::nullopt;
            at += m;
            body += *taken;
        }
        ++values;
    }
    return body == size ? std::optional<std::size_t>(values) : std::nullopt;
}

std::optional<std::size_t> BtreeReader::mostValuesOfFirstLeaf(std::uint32_t root) {
    std::string page;
    const std::uint32_t leaf = leafFor(root, std::numeric_limits<std::int64_t>::min(), page);
    const std::size_t header = leaf == 1 ? 100 : 0, pointers = header + 8;
    const std::optional<std::size_t> count =
        leaf == 0 ? std::nullopt : cellCount(page, header, pointers);
    std::optional<std::size_t> most;
    for (std::size_t i = 0; count && i < *count; ++i) {
        const std::size_t cell = get16(page, pointers + 2 * i);
        if (cell >= usable_) continue;
        if (const std::optional<std::size_t> values = valueCountAt(page, cell))
            most = std::max(most.value_or(0), *values);
    }
    return most;
}

std::uint32_t BtreeReader::rowOf(std::uint32_t root, std::int64_t rowid, std::string& record,
                                 std::vector<StoredValue>& values) {
    const bool freeListedBefore = payloadFreeListed_;
    std::string page;
    bool found = false;
    const std::uint32_t number = leafFor(root, rowid, page);
    const std::size_t header = number == 1 ? 100 : 0, pointers = header + 8;
    const std::optional<std::size_t> count =
        number == 0 ? std::nullopt : cellCount(page, header, pointers);
    for (std::size_t i = 0; count && i < *count && !found; ++i) {
        const std::size_t cell = get16(page, pointers + 2 * i);
        std::uint64_t size = 0, id = 0;
        const std::size_t a = cell < pointers + 2 * *count ? 0 : varint(page, cell, usable_, size);
        const std::size_t b = a == 0 ? 0 : varint(page, cell + a, usable_, id);
        std::size_t cellSize = 0;
        found = b != 0 && std::int64_t(id) == rowid &&
                payload(page, cell, a + b, size, true, cellSize, record) &&
                decodeRecord(record, values);
    }
    payloadFreeListed_ = freeListedBefore;
    return found ? number : 0;
}

std::vector<RowIdStretch> BtreeReader::readTable(std::uint32_t root, const RowCheck& check,
                                                 const RowSink& sink, const OwnerCheck& owner,
                                                 std::vector<Stray>* strays,
                                                 std::vector<std::int64_t>* handed,
                                                 std::size_t expected) {
    root_ = root;
    check_ = &check;
    sink_ = &sink;
    owner_ = owner ? &owner : nullptr;
    strays_ = strays;
    rows_.clear();
    rows_.reserve(expected);
    lost_.clear();
    visits_ = 0;
    misplaced_.clear();
    walkTable(root, std::nullopt, std::nullopt, 0);
    // The rows kept where their ids are free, each row id once: a row kept
    // in its place stands, and of several cells out of their place that
    // claim one id settleClaim keeps one, or none.
    std::stable_sort(misplaced_.begin(), misplaced_.end(),
                     [](const Misplaced& a, const Misplaced& b) { return a.id < b.id; });
    std::string page;
    const std::size_t inPlace = rows_.size();
    std::vector<RowFit> fits;
    for (std::size_t i = 0; i < misplaced_.size();) {
        std::size_t j = i;
        fits.clear();
        for (; j < misplaced_.size() && misplaced_[j].id == misplaced_[i].id; ++j)
            fits.push_back(misplaced_[j].fit);
        const std::size_t chosen = settleClaim(fits.data(), fits.size());
        const std::int64_t id = misplaced_[i].id;
        const bool inItsPlace =
            std::binary_search(rows_.begin(), rows_.begin() + std::ptrdiff_t(inPlace), id);
        if (chosen < fits.size() && outOfPlaceTakesId(inItsPlace)) {
            const Misplaced& m = misplaced_[i + chosen];
            if (readPage(m.page, page) && tableRowAt(page, m.cell)) {
                sink(m.id, values_, m.toCheck || payloadFreeListed_);
                rows_.push_back(m.id);
            }
        }
        i = j;
    }
    std::inplace_merge(rows_.begin(), rows_.begin() + std::ptrdiff_t(inPlace), rows_.end());
    misplaced_.clear();
    if (handed) *handed = std::move(rows_);
    rows_ = {};
    check_ = nullptr;
    sink_ = nullptr;
    owner_ = nullptr;
    strays_ = nullptr;
    return std::move(lost_);
}

void BtreeReader::lose(std::optional<std::int64_t> low, std::optional<std::int64_t> high) {
    if (low && *low == std::numeric_limits<std::int64_t>::max()) return;
    const std::optional<std::int64_t> first = low ? std::optional(*low + 1) : std::nullopt;
    if (first && high && *high < *first) return;
    lost_.push_back({first, high});
}

// Names every row id from low (not included) to high that the rows handed on
// since fromRow do not hold: a damaged page may have held any of them.
void BtreeReader::loseGaps(std::optional<std::int64_t> low, std::optional<std::int64_t> high,
                           std::size_t fromRow) {
    if (fromRow > 0 && (!low || rows_[fromRow - 1] > *low)) low = rows_[fromRow - 1];
    for (std::size_t i = fromRow; i < rows_.size(); ++i) {
        if (rows_[i] != std::numeric_limits<std::int64_t>::min()) lose(low, rows_[i] - 1);
        low = rows_[i];
    }
    lose(low, high);
}

// The number of cells of a page whose cell pointers start at `pointers`;
// nothing when they run off the page.
std::optional<std::size_t> BtreeReader::cellCount(const std::string& page, std::size_t header,
                                                  std::size_t pointers) const {
    const std::size_t count = get16(page, header + 3);
    if (pointers + 2 * count > usable_) return std::nullopt;
    return count;
}

void BtreeReader::walkTable(std::uint32_t number, std::optional<std::int64_t> low,
                            std::optional<std::int64_t> high, int depth) {
    std::string page;
    // A damaged tree may lead to the same pages again and again: a walk never
    // visits more pages than a few times the file holds.
    if (depth > kDeepest || ++visits_ > 4 * std::size_t(pageCount_) + 16 ||
        !readPage(number, page)) {
        lose(low, high);
        return;
    }
    const std::size_t header = number == 1 ? 100 : 0;
    const std::uint8_t type = std::uint8_t(page[header]);
    const std::optional<std::size_t> count =
        cellCount(page, header, header + (type == kTableInterior ? 12 : 8));
    if (type == kTableLeaf && count)
        leaf(number, page, header, *count, low, high);
    else if (type == kTableInterior && count)
        interior(page, header, *count, low, high, depth);
    else
        lose(low, high);
}

// Whether the cells and free blocks of a page, with the fragments its header
// counts, fill its content area exactly, as they do on a sound page. A page
// whose cell count was lowered keeps cells nothing points to; one whose
// pointers were overwritten points into the middle of cells.
bool BtreeReader::pageAccountsForItsBytes(
    const std::string& page, std::size_t header,
    const std::vector<std::pair<std::size_t, std::size_t>>& cells) const {
    std::size_t content = get16(page, header + 5);
    if (content == 0) content = 65536;
    // Each span of the content area the cells and free blocks take is marked
    // byte by byte: no two take the same byte, and the bytes none takes are
    // the fragments.
    std::vector<std::uint64_t>& taken = takenBytes_;
    taken.assign(usable_ / 64 + 1, 0);
    bool empty = false;  // a span of no bytes: told from its place among the others
    std::size_t used = 0;
    const auto take = [&](std::size_t from, std::size_t to) {
        if (from < content || to > usable_) return false;
        if (from == to) empty = true;
        used += to - from;
        for (std::size_t word = from / 64; word * 64 < to; ++word) {
            const std::size_t low = std::max(from, word * 64) - word * 64;
            const std::size_t high = std::min(to, word * 64 + 64) - word * 64;
            const std::uint64_t mask =
                (high == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << high) - 1) &
                ~((std::uint64_t(1) << low) - 1);
            if (taken[word] & mask) return false;
            taken[word] |= mask;
        }
        return true;
    };
    for (const auto& [from, to] : cells)
        if (!take(from, to)) return false;
    std::vector<std::pair<std::size_t, std::size_t>> blocks;
    for (std::size_t block = get16(page, header + 1), count = 0; block != 0; ++count) {
        if (block + 4 > usable_ || count > usable_ / 4) return false;
        const std::size_t size = get16(page, block + 2);
        blocks.emplace_back(block, block + size);
        const std::size_t next = get16(page, block);
        if (next != 0 && next <= block + size) return false;
        block = next;
    }
    for (const auto& [from, to] : blocks)
        if (!take(from, to)) return false;
    if (empty) {
        // A span of no bytes lies between the others or at the start of
        // another, never within one.
        std::vector<std::pair<std::size_t, std::size_t>> all = cells;
        all.insert(all.end(), blocks.begin(), blocks.end());
        std::sort(all.begin(), all.end());
        std::size_t at = content;
        for (const auto& [from, to] : all) {
            if (from < at) return false;
            at = to;
        }
    }
    const std::size_t area = usable_ - std::min<std::size_t>(content, usable_);
    return used <= area && area - used == std::uint8_t(page[header + 7]);
}

void BtreeReader::leaf(std::uint32_t number, const std::string& page, std::size_t header,
                       std::size_t count, std::optional<std::int64_t> low,
                       std::optional<std::int64_t> high) {
    const std::size_t pointers = header + 8;
    const std::size_t firstRow = rows_.size();
    leafRead_ = number;
    if (!rows_.empty() && (!low || rows_.back() > *low)) low = rows_.back();
    LeafFacts facts;
    facts.anotherTreeReaches = shared(number);
    facts.freeListHolds = freeListed(number);
    facts.bounded = low && high;
    bool damaged = false;
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    struct Found {
        std::int64_t id;
        std::size_t cell;
        bool freeOverflow;  // its overflow chain reaches a page the free list holds
    };
    std::vector<Found> found;
    std::vector<RowFacts> rows;
    // Of a page another tree reaches: the trees that do, and how many of its
    // records fit whole each one's table.
    std::vector<std::pair<std::uint32_t, std::size_t>> sharers;
    std::size_t fitHere = 0;
    if (facts.anotherTreeReaches && treeFit_) {
        const auto add = [&](std::uint32_t r) {
            if (r != root_ && std::none_of(sharers.begin(), sharers.end(),
                                           [&](const auto& s) { return s.first == r; }))
                sharers.emplace_back(r, 0);
        };
        if (number < reaches_->first.size()) add(reaches_->first[number].root);
        for (auto r = std::lower_bound(reaches_->more.begin(), reaches_->more.end(), number,
                                       [](const std::pair<std::uint32_t, Reach>&m,
                                          std::uint32_t p) { return m.first < p; });
             r != reaches_->more.end() && r->first == number; ++r)
            add(r->second.root);
    }
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t cell = get16(page, pointers + 2 * i);
        std::uint64_t size = 0, rowid = 0;
        const std::size_t a = cell < pointers + 2 * count ? 0 : varint(page, cell, usable_, size);
        const std::size_t b = a == 0 ? 0 : varint(page, cell + a, usable_, rowid);
        std::size_t cellSize = 0;
        if (b == 0 || !payload(page, cell, a + b, size, true, cellSize)) {
            damaged = true;
            continue;
        }
        spans.emplace_back(cell, cell + cellSize);
        const std::int64_t id = std::int64_t(rowid);
        if (!decodeRecord(values_)) {
            damaged = true;
            continue;
        }
        if (!sharers.empty()) {
            if (treeFit_(root_, values_)) ++fitHere;
            for (auto& [r, fits] : sharers)
                if (treeFit_(r, values_)) ++fits;
        }
        RowFacts row;
        row.fit = (*check_)(id, values_);
        row.inRange = !((low && id <= *low) || (high && id > *high));
        // Other tables' indexes are asked of every row the table's own do
        // not confirm, and their definitions of a row that cannot be its.
        if (owner_ && askOtherTables(row.fit)) {
            const OtherOwner other = (*owner_)(id, values_, row.fit == RowFit::Foreign);
            if (other.table >= 0 && other.listed) {
                row.fit = RowFit::Another;
                // A row the other table's tree holds already is no stray.
                if (strays_ && !other.holds)
                    strays_->push_back({id, other.table, number, std::uint32_t(cell), other.fit});
            } else if (other.table >= 0 && other.holds) {
                row.heldByAnother = true;
            } else if (other.table >= 0) {
                row.fitsAnother = true;
            }
        }
        found.push_back({id, cell, payloadFreeListed_});
        rows.push_back(row);
    }
    // A leaf whose rows fill the whole key range its parent bounds lacks no
    // row: bytes written over a leaf take its own rows' ids with them, so a
    // copy of another table's rows there is a copy the user made.
    if (facts.bounded && found.size() == count && std::int64_t(count) == *high - *low) {
        bool fills = true;
        for (std::size_t k = 0; k < found.size() && fills; ++k)
            fills = found[k].id == *low + 1 + std::int64_t(k);
        if (fills) facts.bounded = false;
    }
    for (const RowFacts& row : rows)
        if (mayBeWrittenOver(row, facts.bounded)) damaged = true;
    if (facts.anotherTreeReaches && !found.empty()) {
        std::int64_t first = found.front().id, last = first;
        for (const Found& f : found) first = std::min(first, f.id), last = std::max(last, f.id);
        facts.pickedByRange = pickedByRange(number, first, last);
    }
    // The records pick the one tree whose table most of them fit whole.
    if (!sharers.empty() && !found.empty()) {
        const auto most = [&](std::size_t fits) { return mostOf(fits, found.size()); };
        std::size_t picking = most(fitHere) ? 1 : 0;
        for (const auto& [r, fits] : sharers) picking += most(fits) ? 1 : 0;
        if (picking == 1) facts.pickedByRecords = most(fitHere);
    }
    if (!pageAccountsForItsBytes(page, header, spans)) damaged = true;
    // A page the free list holds too may hold deleted rows, and one another
    // tree reaches too took the place of one tree's own leaf: the ids its
    // range lacks are named, of a range the parent bounds on both sides.
    if (facts.freeListHolds || (facts.anotherTreeReaches && low && high)) damaged = true;
    std::vector<RowVerdict> verdicts(rows.size());
    judgeLeaf(facts, rows.data(), rows.size(), verdicts.data());
    std::vector<std::size_t> kept;  // the rows kept in their place
    for (std::size_t i = 0; i < found.size(); ++i) {
        if (verdicts[i].keep == RowVerdict::Keep::No) damaged = true;
        if (verdicts[i].keep == RowVerdict::Keep::IfFree) {
            misplaced_.push_back({found[i].id, number, found[i].cell, rows[i].fit,
                                  verdicts[i].toCheck || found[i].freeOverflow});
            damaged = true;
        }
        if (verdicts[i].keep == RowVerdict::Keep::InPlace) kept.push_back(i);
    }
    // Of two cells that claim one row id, the one settleClaim keeps.
    const auto idOf = [&](std::size_t k) { return found[k].id; };
    bool rising = true;
    for (std::size_t k = 1; k < kept.size() && rising; ++k)
        rising = idOf(kept[k - 1]) < idOf(kept[k]);
    if (!rising) {
        std::vector<std::size_t> byId = kept;
        std::stable_sort(byId.begin(), byId.end(),
                         [&](std::size_t a, std::size_t b) { return idOf(a) < idOf(b); });
        std::vector<bool> dropped(found.size(), false);
        std::vector<RowFit> fits;
        for (std::size_t g = 0; g < byId.size();) {
            std::size_t e = g + 1;
            while (e < byId.size() && idOf(byId[e]) == idOf(byId[g])) ++e;
            if (e - g > 1) {
                damaged = true;
                fits.clear();
                for (std::size_t k = g; k < e; ++k) fits.push_back(rows[byId[k]].fit);
                const std::size_t chosen = settleClaim(fits.data(), fits.size());
                for (std::size_t k = g; k < e; ++k)
                    if (k - g != chosen) dropped[byId[k]] = true;
            }
            g = e;
        }
        kept.erase(std::remove_if(kept.begin(), kept.end(),
                                  [&](std::size_t i) { return bool(dropped[i]); }),
                   kept.end());
    }
    std::vector<std::int64_t> ids;
    ids.reserve(kept.size());
    for (const std::size_t i : kept) ids.push_back(found[i].id);
    // A row id out of order was read from damage: the rows kept are the
    // longest rising run.
    const std::vector<std::size_t> run = risingRun(ids);
    if (run.size() != ids.size()) damaged = true;
    for (const std::size_t r : run) {
        const std::size_t i = kept[r];
        if (!tableRowAt(page, found[i].cell)) continue;
        (*sink_)(found[i].id, values_, verdicts[i].toCheck || found[i].freeOverflow);
        rows_.push_back(found[i].id);
    }
    if (damaged) loseGaps(low, high, firstRow);
}

void BtreeReader::interior(const std::string& page, std::size_t header, std::size_t count,
                           std::optional<std::int64_t> low, std::optional<std::int64_t> high,
                           int depth) {
    const std::size_t pointers = header + 12;
    const std::size_t firstRow = rows_.size();
    bool damaged = false;
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    std::vector<std::uint32_t> children(count, 0);
    std::vector<std::int64_t> keys;
    std::vector<std::size_t> keyed;  // positions of the cells whose keys are usable
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t cell = get16(page, pointers + 2 * i);
        std::uint64_t key = 0;
        const std::size_t n = cell < pointers + 2 * count || cell + 4 >= usable_
                                  ? 0
                                  : varint(page, cell + 4, usable_, key);
        if (n == 0) {
            damaged = true;
            continue;
        }
        spans.emplace_back(cell, cell + 4 + n);
        children[i] = get32(page, cell);
        const std::int64_t id = std::int64_t(key);
        if ((low && id <= *low) || (high && id > *high)) {
            damaged = true;
            continue;
        }
        keys.push_back(id);
        keyed.push_back(i);
    }
    if (!pageAccountsForItsBytes(page, header, spans)) damaged = true;
    // Keys out of order bound nothing; each child then reaches to the next
    // key that does.
    std::vector<std::optional<std::int64_t>> bound(count);
    const std::vector<std::size_t> run = risingRun(keys);
    if (run.size() != keys.size()) damaged = true;
    for (const std::size_t k : run) bound[keyed[k]] = keys[k];
    // The bound each child reaches to, found from the last child back.
    std::vector<std::optional<std::int64_t>> reach(count);
    for (std::size_t i = count; i-- > 0;)
        reach[i] = bound[i] ? bound[i] : i + 1 < count ? reach[i + 1] : high;
    std::optional<std::int64_t> from = low;
    for (std::size_t i = 0; i < count; ++i) {
        const std::optional<std::int64_t> to = reach[i];
        if (children[i] == 0)
            lose(from, to);
        else
            walkTable(children[i], from, to, depth + 1);
        if (bound[i]) from = bound[i];
    }
    walkTable(get32(page, header + 8), from, high, depth + 1);
    if (damaged) loseGaps(low, high, firstRow);
}

// Of the trees that reach page, the one whose key range the row ids from
// first to last lie in (the first of them when several do, the first tree
// when none does): whether it is the tree read.
bool BtreeReader::pickedByRange(std::uint32_t page, std::int64_t first, std::int64_t last) const {
    const std::vector<Reach>& firsts = reaches_->first;
    const auto& more = reaches_->more;
    if (page >= firsts.size()) return true;
    const auto fits = [&](const Reach& r) {
        return (!r.low || first > *r.low) && (!r.high || last <= *r.high);
    };
    const Reach* picked = &firsts[page];
    if (!fits(*picked)) {
        const auto from = std::lower_bound(
            more.begin(), more.end(), page,
            [](const std::pair<std::uint32_t, Reach>& r, std::uint32_t p) { return r.first < p; });
        for (auto r = from; r != more.end() && r->first == page; ++r)
            if (fits(r->second)) {
                picked = &r->second;
                break;
            }
    }
    return picked->root == root_;
}

std::vector<BtreeReader::Cell> BtreeReader::leafCells(const std::string& page) const {
    std::vector<Cell> cells;
    const std::optional<std::size_t> count = cellCount(page, 0, 8);
    if (!count) return cells;
    for (std::size_t i = 0; i < *count; ++i) {
        const std::size_t cell = get16(page, 8 + 2 * i);
        std::uint64_t size = 0, rowid = 0;
        const std::size_t a = cell < 8 + 2 * *count ? 0 : varint(page, cell, usable_, size);
        const std::size_t b = a == 0 ? 0 : varint(page, cell + a, usable_, rowid);
        if (b != 0) cells.push_back({std::int64_t(rowid), std::uint32_t(cell)});
    }
    return cells;
}

std::vector<std::pair<std::uint32_t, std::vector<BtreeReader::Cell>>>
BtreeReader::unreachedLeaves() {
    std::vector<std::pair<std::uint32_t, std::vector<Cell>>> leaves;
    std::string page;
    for (std::uint32_t number = 2; number < claims_.size(); ++number) {
        if (claims_[number] != 0 || freeListed(number) || !readPage(number, page) ||
            std::uint8_t(page[0]) != kTableLeaf)
            continue;
        std::vector<Cell> cells = leafCells(page);
        if (!cells.empty()) leaves.emplace_back(number, std::move(cells));
    }
    return leaves;
}

std::vector<BtreeReader::UnreachedTree> BtreeReader::unreachedTrees() {
    const std::size_t pages = claims_.size();
    std::vector<bool> table(pages, false), child(pages, false);
    std::map<std::uint32_t, std::vector<std::uint32_t>> children;  // of each inner page
    std::string page;
    for (std::uint32_t number = 2; number < pages; ++number) {
        if (claims_[number] != 0 || freeListed(number) || !readPage(number, page)) continue;
        const std::uint8_t type = std::uint8_t(page[0]);
        if (type != kTableLeaf && type != kTableInterior) continue;
        table[number] = true;
        if (type == kTableLeaf) continue;
        std::vector<std::uint32_t>& below = children[number];
        if (const std::optional<std::size_t> count = cellCount(page, 0, 12))
            for (std::size_t i = 0; i < *count; ++i) {
                const std::size_t cell = get16(page, 12 + 2 * i);
                if (cell >= 12 + 2 * *count && cell + 4 <= usable_)
                    below.push_back(get32(page, cell));
            }
        below.push_back(get32(page, 8));
        for (const std::uint32_t c : below)
            if (c < pages && c != number) child[c] = true;
    }
    // Each tree from its root, its leaves in key order, each page once.
    std::vector<UnreachedTree> trees;
    std::vector<bool> seen(pages, false);
    for (std::uint32_t root = 2; root < pages; ++root) {
        if (!table[root] || child[root]) continue;
        UnreachedTree tree{root, {}};
        std::vector<std::uint32_t> pending{root};
        while (!pending.empty()) {
            const std::uint32_t number = pending.back();
            pending.pop_back();
            if (number >= pages || !table[number] || seen[number]) continue;
            seen[number] = true;
            if (const auto below = children.find(number); below != children.end()) {
                pending.insert(pending.end(), below->second.rbegin(), below->second.rend());
                continue;
            }
            if (readPage(number, page)) tree.leaves.emplace_back(number, leafCells(page));
        }
        trees.push_back(std::move(tree));
    }
    // The pages their inner pages lead to that hold no table page.
    strangersBelow_.assign(pages, false);
    for (std::uint32_t number = 2; number < pages; ++number)
        strangersBelow_[number] = child[number] && !table[number];
    return trees;
}

std::uint8_t BtreeReader::pageType(std::uint32_t page) {
    std::string bytes(1, '\0');
    if (page == 0 || page > pageCount_ ||
        !read_(std::uint64_t(page - 1) * pageSize_ + (page == 1 ? 100 : 0), bytes.data(), 1))
        return 0;
    return std::uint8_t(bytes[0]);
}

bool BtreeReader::reachesSharedPage(std::uint32_t root) const {
    return std::find(sharingRoots_.begin(), sharingRoots_.end(), root) != sharingRoots_.end();
}

void BtreeReader::forEachIndexPage(
    std::uint32_t root, const std::function<void(std::uint32_t, std::size_t)>& visit) const {
    std::vector<bool> seen(std::size_t(pageCount_) + 1, false);
    std::vector<std::uint32_t> pending{root};
    std::string page(pageSize_, '\0');
    while (!pending.empty()) {
        const std::uint32_t number = pending.back();
        pending.pop_back();
        if (number == 0 || number > pageCount_ || seen[number] || shared(number) ||
            !read_(std::uint64_t(number - 1) * pageSize_, page.data(), pageSize_))
            continue;
        seen[number] = true;
        const std::optional<IndexHeader> index = indexHeader(page, number);
        if (!index) continue;
        visit(number, index->cells);
        if (!index->inner) continue;
        for (std::size_t i = 0; i < index->cells; ++i)
            if (const std::size_t cell = get16(page, index->pointers + 2 * i); cell + 4 <= usable_)
                pending.push_back(get32(page, cell));
        pending.push_back(get32(page, index->header + 8));
    }
}

std::size_t BtreeReader::entriesSurveyed(std::uint32_t root) const {
    for (const auto& [at, entries] : surveyedEntries_)
        if (at == root) return entries;
    // A tree the survey did not walk (an index that lost its schema row):
    // its pages counted as the survey counts them.
    std::size_t entries = 0;
    forEachIndexPage(root, [&](std::uint32_t, std::size_t cells) { entries += cells; });
    return entries;
}

bool BtreeReader::indexReaches(std::uint32_t root, const std::vector<bool>& pages) const {
    bool reaches = false;
    forEachIndexPage(root, [&](std::uint32_t number, std::size_t) {
        reaches = reaches || (number < pages.size() && pages[number]);
    });
    return reaches;
}

std::optional<BtreeReader::IndexHeader> BtreeReader::indexHeader(const std::string& page,
                                                                 std::uint32_t number) const {
    const std::size_t header = number == 1 ? 100 : 0;
    const std::uint8_t type = std::uint8_t(page[header]);
    if (type != kIndexInterior && type != kIndexLeaf) return std::nullopt;
    const bool inner = type == kIndexInterior;
    const std::size_t pointers = header + (inner ? 12 : 8);
    const std::optional<std::size_t> cells = cellCount(page, header, pointers);
    if (!cells) return std::nullopt;
    return IndexHeader{header, inner, pointers, *cells};
}

void BtreeReader::survey(const std::vector<std::uint32_t>& roots) {
    claims_.assign(std::size_t(pageCount_) + 1, 0);
    freeListed_.assign(std::size_t(pageCount_) + 1, false);
    auto reaches = std::make_shared<Reaches>();
    reaches->first.assign(std::size_t(pageCount_) + 1, Reach{});
    // The free pages, as the header's free list gives them, hold what was
    // deleted.
    std::string header(100, '\0'), trunk;
    // The list is whole where it holds as many distinct pages of the file as
    // the header counts.
    freeListWhole_ = false;
    freePageCount_ = 0;
    std::uint32_t listed = 0;
    const auto listFree = [&](std::uint32_t page) {
        if (page < freeListed_.size() && !freeListed_[page]) {
            freeListed_[page] = true;
            if (page > 1) ++listed;
        }
    };
    if (read_(0, header.data(), header.size())) {
        const std::size_t most = usable_ / 4 - 2;  // page numbers a trunk page holds
        for (std::uint32_t next = get32(header, 32);
             next != 0 && next <= pageCount_ && !freeListed_[next] && readPage(next, trunk);
             next = get32(trunk, 0)) {
            listFree(next);
            const std::size_t count = get32(trunk, 4);
            if (count > most) break;
            for (std::size_t i = 0; i < count; ++i) listFree(get32(trunk, 8 + 4 * i));
        }
        freePageCount_ = get32(header, 36);
        freeListWhole_ = listed == freePageCount_;
    }
    // The tree that last reached each page, as its place in roots plus one:
    // a tree that reaches a page twice claims it once.
    std::vector<std::size_t> reachedBy(claims_.size(), 0);
    // The tree that first reached each page, and the trees that reach a page
    // another tree or row reaches too.
    std::vector<std::size_t> firstBy(claims_.size(), 0);
    std::vector<bool> sharing(roots.size() + 1, false);
    const auto reachBy = [&](std::uint32_t number, std::size_t tree) {
        if (claims_[number] > 0) sharing[tree] = sharing[firstBy[number]] = true;
        if (firstBy[number] == 0) firstBy[number] = tree;
        claim(number);
    };
    // The index pages each tree reached, with their entries: counted once
    // every tree is walked, as readIndex reads them (no page another tree
    // reaches).
    std::vector<std::vector<std::pair<std::uint32_t, std::size_t>>> indexPages(roots.size());
    std::string page, overflow;
    for (std::size_t tree = 1; tree <= roots.size(); ++tree) {
        // Each page to visit with the key range its parent gives it.
        std::vector<std::pair<std::uint32_t, Reach>> pending{{roots[tree - 1], {}}};
        while (!pending.empty()) {
            const auto [number, range] = pending.back();
            pending.pop_back();
            if (number == 0 || number > pageCount_ || reachedBy[number] == tree ||
                !readPage(number, page))
                continue;
            reachedBy[number] = tree;
            // The rows of a page that an earlier tree reached are that tree's
            // (or nobody's): their overflow pages were claimed then.
            const bool first = claims_[number] == 0;
            reachBy(number, tree);
            const std::size_t header = number == 1 ? 100 : 0;
            const std::uint8_t type = std::uint8_t(page[header]);
            if (type != kTableLeaf && type != kTableInterior && type != kIndexLeaf &&
                type != kIndexInterior)
                continue;
            const bool inner = type == kTableInterior || type == kIndexInterior;
            const std::size_t pointers = header + (inner ? 12 : 8);
            const std::optional<std::size_t> cells = cellCount(page, header, pointers);
            if (!cells) continue;
            if (type == kIndexLeaf || type == kIndexInterior)
                indexPages[tree - 1].emplace_back(number, *cells);
            if (type == kTableLeaf || type == kTableInterior) {
                const Reach here{roots[tree - 1], range.low, range.high};
                if (first)
                    reaches->first[number] = here;
                else
                    reaches->more.emplace_back(number, here);
            }
            // The key range of each child: from the key before its own.
            Reach child{};
            child.low = range.low;
            for (std::size_t i = 0; i < *cells; ++i) {
                const std::size_t cell = get16(page, pointers + 2 * i);
                if (cell < pointers + 2 * *cells || cell + 4 > usable_) continue;
                if (type == kTableInterior) {
                    std::uint64_t key = 0;
                    child.high = varint(page, cell + 4, usable_, key) == 0
                                     ? range.high
                                     : std::optional(std::int64_t(key));
                }
                if (inner) pending.push_back({get32(page, cell), child});
                child.low = child.high;
                if (type == kTableInterior || !first) continue;
                std::size_t at = cell + (inner ? 4 : 0);
                std::uint64_t size = 0, rowid = 0;
                const std::size_t n = varint(page, at, usable_, size);
                const std::size_t m =
                    n == 0 || type != kTableLeaf ? n : varint(page, at + n, usable_, rowid);
                if (n == 0 || m == 0 || size > fileSize_) continue;
                at += n + (type == kTableLeaf ? m : 0);
                const std::uint64_t local = localSize(size, type == kTableLeaf);
                if (local == size || at + local + 4 > usable_) continue;
                // The row's overflow chain, as far as it needs pages; it stops
                // at a page already claimed, which is then shared.
                std::uint32_t next = get32(page, at + local);
                for (std::uint64_t left = size - local; left > 0;) {
                    if (next == 0 || next > pageCount_) break;
                    const bool taken = claims_[next] > 0;
                    reachBy(next, tree);
                    if (taken || !readPage(next, overflow)) break;
                    left -= std::min<std::uint64_t>(left, usable_ - 4);
                    next = get32(overflow, 0);
                }
            }
            child.high = range.high;
            if (inner) pending.push_back({get32(page, header + 8), child});
        }
    }
    std::stable_sort(reaches->more.begin(), reaches->more.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    reaches_ = std::move(reaches);
    firstRoot_.assign(firstBy.size(), 0);
    for (std::size_t number = 0; number < firstBy.size(); ++number)
        if (firstBy[number] != 0) firstRoot_[number] = roots[firstBy[number] - 1];
    sharingRoots_.clear();
    for (std::size_t tree = 1; tree <= roots.size(); ++tree)
        if (sharing[tree]) sharingRoots_.push_back(roots[tree - 1]);
    surveyedEntries_.clear();
    for (std::size_t tree = 0; tree < roots.size(); ++tree) {
        std::size_t entries = 0;
        for (const auto& [number, cells] : indexPages[tree])
            if (!shared(number)) entries += cells;
        surveyedEntries_.emplace_back(roots[tree], entries);
    }
}

// Walks an index page and the pages below it in key order, handing take each
// entry, decoded into values_; false when a page or an entry could not be
// read, or take refused an entry.
template <typename Take>
bool BtreeReader::walkIndex(std::uint32_t number, int depth, std::vector<bool>& seen,
                            const Take& take) {
    std::string page;
    if (depth > kDeepest || number == 0 || number > pageCount_ || seen[number] || shared(number) ||
        !readPage(number, page))
        return false;
    seen[number] = true;
    const std::optional<IndexHeader> index = indexHeader(page, number);
    if (!index) return false;
    const auto [header, inner, pointers, cells] = *index;
    bool whole = true;
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    for (std::size_t i = 0; i < cells; ++i) {
        const std::size_t cell = get16(page, pointers + 2 * i);
        const std::size_t start = cell + (inner ? 4 : 0);
        if (cell < pointers + 2 * cells || start >= usable_) {
            whole = false;
            continue;
        }
        if (inner && !walkIndex(get32(page, cell), depth + 1, seen, take)) whole = false;
        std::uint64_t size = 0;
        std::size_t cellSize = 0;
        const std::size_t n = varint(page, start, usable_, size);
        if (n == 0 || !payload(page, cell, (inner ? 4 : 0) + n, size, false, cellSize) ||
            !decodeRecord(values_) || !take()) {
            whole = false;
            continue;
        }
        spans.emplace_back(cell, cell + cellSize);
    }
    if (!pageAccountsForItsBytes(page, header, spans)) whole = false;
    if (inner && !walkIndex(get32(page, header + 8), depth + 1, seen, take)) whole = false;
    return whole;
}

bool BtreeReader::readEntries(std::uint32_t root, const EntrySink& sink) {
    std::vector<bool> seen(std::size_t(pageCount_) + 1);
    return walkIndex(root, 0, seen, [&] {
        sink(values_);
        return true;
    });
}

IndexContents BtreeReader::readIndex(std::uint32_t root, std::size_t keys, const KeyOrder& order,
                                     std::vector<IndexEntry> room) {
    IndexContents contents;
    contents.entries = std::move(room);
    contents.entries.clear();
    std::vector<bool> seen(std::size_t(pageCount_) + 1);
    keys_ = keys;
    order_ = &order;
    recent_.clear();
    suspect_ = -1;
    outOfPlace_.clear();
    // An entry is the index's keys and a row id.
    if (!walkIndex(root, 0, seen, [&] {
            if (values_.size() != keys_ + 1 || values_.back().type != StoredValue::Type::Integer)
                return false;
            indexEntry(contents);
            return true;
        }))
        contents.whole = false;
    // The last entry, out of order after the one before it: it alone is out
    // of place.
    if (suspect_ >= 0) outOfPlace_.push_back(seen_[suspect_].at);
    suspect_ = -1;
    recent_.clear();
    order_ = nullptr;
    std::sort(outOfPlace_.begin(), outOfPlace_.end());
    std::size_t kept = 0;
    for (std::size_t i = 0, skip = 0; i < contents.entries.size(); ++i) {
        if (skip < outOfPlace_.size() && outOfPlace_[skip] == i) {
            ++skip;
            continue;
        }
        contents.entries[kept++] = contents.entries[i];
    }
    contents.entries.resize(kept);
    if (contents.entries.capacity() > kept + kept / 4) contents.entries.shrink_to_fit();
    outOfPlace_.clear();
    // An index by a value that rises with the row ids (a date rows are
    // entered by) lists them in order already.
    if (!std::is_sorted(contents.entries.begin(), contents.entries.end()))
        std::sort(contents.entries.begin(), contents.entries.end());
    return contents;
}

// Adds the entry in values_ to contents, and follows the order of the
// entries: one that comes before the entry read just before it is out of
// place alone when the entries on either side of it are in order, and the
// index is out of order otherwise (leaves of another index, pages
// exchanged).
void BtreeReader::indexEntry(IndexContents& contents) {
    std::uint64_t hash = 0;
    for (std::size_t k = 0; k < keys_; ++k) hash = valueHash(hash, values_[k]);
    const std::int64_t rowid = values_.back().integer;
    if (rowid < 0 || rowid > IndexEntry::kMostRowid) {
        // No row id the program's tables hold: the index is not read whole.
        contents.whole = false;
        return;
    }
    contents.entries.push_back(IndexEntry::of(rowid, hash));
    if (!contents.ordered) return;

    // The entry, copied into a place no entry still followed takes.
    int slot = 0;
    while (slot == suspect_ || std::find(recent_.begin(), recent_.end(), slot) != recent_.end())
        ++slot;
    Seen& entry = seen_[slot];
    entry.rowid = rowid;
    entry.at = contents.entries.size() - 1;
    entry.record = payload_;
    entry.values.assign(values_.begin(), values_.end() - 1);
    for (StoredValue& v : entry.values)
        if (!v.bytes.empty())
            v.bytes = std::string_view(entry.record.data() + (v.bytes.data() - payload_.data()),
                                       v.bytes.size());
    const auto inOrder = [&](int first, int second) {
        const int c = (*order_)(seen_[first].values, seen_[second].values);
        return c < 0 || (c == 0 && seen_[first].rowid <= seen_[second].rowid);
    };
    const auto accept = [&](int s) {
        recent_.push_back(s);
        if (recent_.size() > 2) recent_.erase(recent_.begin());
    };
    if (suspect_ >= 0) {
        const int suspect = suspect_;
        suspect_ = -1;
        const int last = recent_.back();
        if (inOrder(last, slot)) {
            outOfPlace_.push_back(seen_[suspect].at);  // the one before was out of place
            accept(slot);
        } else if ((recent_.size() < 2 || inOrder(recent_.front(), suspect)) &&
                   inOrder(suspect, slot)) {
            outOfPlace_.push_back(seen_[last].at);  // the one before that was
            recent_.pop_back();
            accept(suspect);
            accept(slot);
        } else {
            contents.ordered = false;
        }
        return;
    }
    if (recent_.empty() || inOrder(recent_.back(), slot))
        accept(slot);
    else
        suspect_ = slot;
}

}  // namespace data
