#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

struct sqlite3;
struct sqlite3_value;

namespace data {

// The identity of a stored row: a 64-bit whole number made from the values
// of the columns that name it (their storage class and bytes, so 'Rossi' and
// 'ROSSI', 1 and 1.0 differ). Values are added in order; value() is never 0,
// which callers keep for "not known".
// The steps for numbers are inline: the ids of a large table are read with
// one identity each.
class RowIdentityHash {
public:
    void addNull() { mixWord(kNull); }
    void addInteger(std::int64_t n) {
        mixWord(kInteger);
        mixWord(std::uint64_t(n));
    }
    void addReal(double d) {
        std::uint64_t w;
        std::memcpy(&w, &d, sizeof w);
        mixWord(kReal);
        mixWord(w);
    }
    void addText(const void* bytes, std::size_t n);
    void addBlob(const void* bytes, std::size_t n);
    void add(sqlite3_value* v);
    std::int64_t value() const {
        std::uint64_t h = h_;
        h ^= h >> 32;
        h *= 0xD6E8FEB86659FD93ull;
        h ^= h >> 32;
        std::int64_t out;
        std::memcpy(&out, &h, sizeof out);
        return out == 0 ? 1 : out;
    }

private:
    // The engine's storage classes (SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_NULL).
    static constexpr std::uint64_t kInteger = 1, kReal = 2, kNull = 5;
    // Each value goes in as whole 64-bit words, each mixed by a step that
    // another word value always changes: (h ^ w) times an odd number, then a
    // shift of the high bits down.
    void mixWord(std::uint64_t w) {
        h_ = (h_ ^ w) * 0x9E3779B97F4A7C15ull;
        h_ ^= h_ >> 29;
    }
    void mixBytes(int type, const void* bytes, std::size_t n);
    std::uint64_t h_ = 1469598103934665603ull;
};

// RowIdentity(v1, v2, ...) in SQL, the same number as RowIdentityHash over
// the values given.
void registerRowIdentity(sqlite3* db);

// ReadIds(id, v1, v2, ...) in SQL: the aggregate through which a recordset
// reads the row ids of its source, each with its identity (recordsetids.cpp).
void registerReadIds(sqlite3* db);

}  // namespace data
