#include "data/btreereader.h"

#include <QString>
#include <algorithm>
#include <cstring>
#include <limits>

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

// The positions of a longest strictly rising run of ids, in order.
std::vector<std::size_t> longestRisingRun(const std::vector<std::int64_t>& ids) {
    std::vector<std::size_t> tails, before(ids.size(), std::numeric_limits<std::size_t>::max());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const auto at =
            std::lower_bound(tails.begin(), tails.end(), ids[i],
                             [&](std::size_t t, std::int64_t id) { return ids[t] < id; });
        if (at != tails.begin()) before[i] = *(at - 1);
        if (at == tails.end())
            tails.push_back(i);
        else
            *at = i;
    }
    std::vector<std::size_t> run;
    for (std::size_t i = tails.empty() ? before.size() : tails.back(); i < before.size();
         i = before[i])
        run.push_back(i);
    std::reverse(run.begin(), run.end());
    return run;
}

}  // namespace

BtreeReader::BtreeReader(ReadAt read, std::uint64_t fileSize)
    : read_(std::move(read)), fileSize_(fileSize) {
    std::string header(100, '\0');
    const auto notADatabase = [] {
        return DbError(err::CannotOpen, QStringLiteral("Il file non e' un database"));
    };
    if (!read_(0, header.data(), header.size()) ||
        std::memcmp(header.data(), "SQLite format 3", 16) != 0)
        throw notADatabase();
    pageSize_ = get16(header, 16);
    if (pageSize_ == 1) pageSize_ = 65536;
    if (pageSize_ < 512 || pageSize_ > 65536 || (pageSize_ & (pageSize_ - 1)) != 0)
        throw notADatabase();
    const std::uint32_t reserved = std::uint8_t(header[20]);
    if (reserved + 480 > pageSize_) throw notADatabase();
    usable_ = pageSize_ - reserved;
    pageCount_ = std::uint32_t(std::min<std::uint64_t>(fileSize_ / pageSize_, 0xffffffffu));
    encoding_ = int(get32(header, 56));
    if (encoding_ < 1 || encoding_ > 3) encoding_ = 1;
    userVersion_ = get32(header, 60);
}

bool BtreeReader::readPage(std::uint32_t number, std::string& bytes) {
    if (number == 0 || number > pageCount_) return false;
    bytes.resize(pageSize_);
    return read_(std::uint64_t(number - 1) * pageSize_, bytes.data(), pageSize_);
}

// Gathers into payload_ the size bytes of the payload of the cell at `cell`,
// whose first headerSize bytes precede the payload, from the page and its
// overflow pages; cellSize gets the bytes the cell takes on its page.
bool BtreeReader::payload(const std::string& page, std::size_t cell, std::size_t headerSize,
                          std::uint64_t size, bool table, std::size_t& cellSize) {
    const std::uint64_t u = usable_;
    const std::uint64_t most = table ? u - 35 : (u - 12) * 64 / 255 - 23;
    const std::uint64_t least = (u - 12) * 32 / 255 - 23;
    std::uint64_t local = size;
    if (size > most) {
        const std::uint64_t k = least + (size - least) % (u - 4);
        local = k <= most ? k : least;
    }
    const bool overflows = local < size;
    const std::size_t start = cell + headerSize;
    cellSize = std::max<std::size_t>(4, headerSize + local + (overflows ? 4 : 0));
    if (start + local + (overflows ? 4 : 0) > usable_) return false;
    // No payload is larger than the whole file.
    if (size > fileSize_) return false;
    payload_.assign(page, start, local);
    if (!overflows) return true;
    std::uint32_t next = get32(page, start + local);
    std::string overflow;
    for (std::uint64_t left = size - local, pages = 0; left > 0; ++pages) {
        if (pages > pageCount_ || !readPage(next, overflow)) return false;
        const std::uint64_t take = std::min<std::uint64_t>(left, u - 4);
        payload_.append(overflow, 4, take);
        left -= take;
        next = get32(overflow, 0);
    }
    return true;
}

// Splits payload_ into the values of a record; false when it is no record.
bool BtreeReader::decodeRecord(std::vector<StoredValue>& values) {
    values.clear();
    const std::string& p = payload_;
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
        StoredValue v;
        std::size_t bytes = 0;
        if (type >= 12) {
            bytes = std::size_t((type - 12) / 2);
            v.type = type % 2 ? StoredValue::Type::Text : StoredValue::Type::Blob;
        } else if (type == 10 || type == 11) {
            return false;
        } else {
            static constexpr std::size_t kSizes[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0};
            bytes = kSizes[type];
            v.type = type == 0   ? StoredValue::Type::Null
                     : type == 7 ? StoredValue::Type::Real
                                 : StoredValue::Type::Integer;
        }
        if (bytes > p.size() - body) return false;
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

std::vector<RowIdStretch> BtreeReader::readTable(std::uint32_t root, const RowSink& sink) {
    sink_ = &sink;
    rows_.clear();
    lost_.clear();
    visits_ = 0;
    walkTable(root, std::nullopt, std::nullopt, 0);
    sink_ = nullptr;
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
        leaf(page, header, *count, low, high);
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
    const std::vector<std::pair<std::size_t, std::size_t>>& cells) {
    std::size_t content = get16(page, header + 5);
    if (content == 0) content = 65536;
    std::vector<std::pair<std::size_t, std::size_t>> used = cells;
    for (std::size_t block = get16(page, header + 1), count = 0; block != 0; ++count) {
        if (block + 4 > usable_ || count > usable_ / 4) return false;
        const std::size_t size = get16(page, block + 2);
        used.emplace_back(block, block + size);
        const std::size_t next = get16(page, block);
        if (next != 0 && next <= block + size) return false;
        block = next;
    }
    std::sort(used.begin(), used.end());
    std::size_t at = content, fragments = 0;
    for (const auto& [from, to] : used) {
        if (from < at || to > usable_) return false;
        fragments += from - at;
        at = to;
    }
    fragments += usable_ - std::min<std::size_t>(at, usable_);
    return fragments == std::uint8_t(page[header + 7]);
}

void BtreeReader::leaf(const std::string& page, std::size_t header, std::size_t count,
                       std::optional<std::int64_t> low, std::optional<std::int64_t> high) {
    const std::size_t pointers = header + 8;
    const std::size_t firstRow = rows_.size();
    if (!rows_.empty() && (!low || rows_.back() > *low)) low = rows_.back();
    bool damaged = false;
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    std::vector<std::int64_t> ids;
    std::vector<std::size_t> offsets;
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
        if (!decodeRecord(values_) || (low && id <= *low) || (high && id > *high)) {
            damaged = true;
            continue;
        }
        ids.push_back(id);
        offsets.push_back(cell);
    }
    if (!pageAccountsForItsBytes(page, header, spans)) damaged = true;
    // A row id out of order was read from damage: the rows kept are the
    // longest rising run.
    const std::vector<std::size_t> run = longestRisingRun(ids);
    if (run.size() != ids.size()) damaged = true;
    for (const std::size_t i : run) {
        const std::size_t cell = offsets[i];
        std::uint64_t size = 0, rowid = 0;
        const std::size_t a = varint(page, cell, usable_, size);
        const std::size_t b = varint(page, cell + a, usable_, rowid);
        std::size_t cellSize = 0;
        payload(page, cell, a + b, size, true, cellSize);
        decodeRecord(values_);
        (*sink_)(ids[i], values_);
        rows_.push_back(ids[i]);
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
    const std::vector<std::size_t> run = longestRisingRun(keys);
    if (run.size() != keys.size()) damaged = true;
    for (const std::size_t k : run) bound[keyed[k]] = keys[k];
    std::optional<std::int64_t> from = low;
    for (std::size_t i = 0; i < count; ++i) {
        std::optional<std::int64_t> to = high;
        for (std::size_t j = i; j < count; ++j)
            if (bound[j]) {
                to = bound[j];
                break;
            }
        if (children[i] == 0)
            lose(from, to);
        else
            walkTable(children[i], from, to, depth + 1);
        if (bound[i]) from = bound[i];
    }
    walkTable(get32(page, header + 8), from, high, depth + 1);
    if (damaged) loseGaps(low, high, firstRow);
}

std::vector<std::int64_t> BtreeReader::indexRowids(std::uint32_t root) {
    std::vector<std::int64_t> ids;
    std::vector<bool> seen(std::size_t(pageCount_) + 1);
    std::vector<std::uint32_t> pending{root};
    std::string page;
    while (!pending.empty()) {
        const std::uint32_t number = pending.back();
        pending.pop_back();
        if (number == 0 || number > pageCount_ || seen[number] || !readPage(number, page)) continue;
        seen[number] = true;
        const std::size_t header = number == 1 ? 100 : 0;
        const std::uint8_t type = std::uint8_t(page[header]);
        if (type != kIndexInterior && type != kIndexLeaf) continue;
        const bool inner = type == kIndexInterior;
        const std::size_t pointers = header + (inner ? 12 : 8);
        const std::optional<std::size_t> cells = cellCount(page, header, pointers);
        if (!cells) continue;
        const std::size_t count = *cells;
        if (inner) pending.push_back(get32(page, header + 8));
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t cell = get16(page, pointers + 2 * i);
            const std::size_t start = cell + (inner ? 4 : 0);
            if (cell < pointers + 2 * count || start >= usable_) continue;
            if (inner) pending.push_back(get32(page, cell));
            std::uint64_t size = 0;
            std::size_t cellSize = 0;
            const std::size_t n = varint(page, start, usable_, size);
            if (n == 0 || !payload(page, cell, (inner ? 4 : 0) + n, size, false, cellSize) ||
                !decodeRecord(values_) || values_.empty() ||
                values_.back().type != StoredValue::Type::Integer)
                continue;
            ids.push_back(values_.back().integer);
        }
    }
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

}  // namespace data
