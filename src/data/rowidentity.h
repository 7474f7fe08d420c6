#pragma once

#include <cstddef>
#include <cstdint>

struct sqlite3;
struct sqlite3_value;

namespace data {

// The identity of a stored row: a 64-bit whole number made from the values
// of the columns that name it (their storage class and bytes, so 'Rossi' and
// 'ROSSI', 1 and 1.0 differ). Values are added in order; value() is never 0,
// which callers keep for "not known".
class RowIdentityHash {
public:
    void addNull();
    void addInteger(std::int64_t n);
    void addReal(double d);
    void addText(const void* bytes, std::size_t n);
    void addBlob(const void* bytes, std::size_t n);
    void add(sqlite3_value* v);
    std::int64_t value() const;

private:
    void mixWord(std::uint64_t w);
    void mixBytes(int type, const void* bytes, std::size_t n);
    std::uint64_t h_ = 1469598103934665603ull;
};

// RowIdentity(v1, v2, ...) in SQL, the same number as RowIdentityHash over
// the values given.
void registerRowIdentity(sqlite3* db);

}  // namespace data
