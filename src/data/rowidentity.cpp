/*
 * Turns SQL values into the row identity number: add() reads each sqlite3_value's storage class
 * and passes it to the typed adders, with text and blob both going through mixBytes. rowIdentity
 * feeds every argument to one hash in order, and registerRowIdentity installs it as the SQL
 * function RowIdentity.
 */
#include "data/rowidentity.h"

#include <sqlite3.h>

#include <cstring>

namespace data {

void RowIdentityHash::mixBytes(int type, const void* bytes, std::size_t n) {
    // The length goes first, so that ("ab","c") and ("a","bc") differ.
    mixWord((std::uint64_t(type) << 32) | std::uint32_t(n));
    const auto* p = static_cast<const unsigned char*>(bytes);
    std::size_t i = 0;
    // Whole 8-byte words are copied with memcpy, in host byte order. For n = 11, one full word is
    // mixed, then a 3-byte tail.
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        mixWord(w);
    }
    // The tail is zero-padded, so "a" and "a\0" differ only through the length word.
    if (i < n) {
        std::uint64_t w = 0;
        std::memcpy(&w, p + i, n - i);
        mixWord(w);
    }
}

void RowIdentityHash::addText(const void* bytes, std::size_t n) {
    mixBytes(SQLITE_TEXT, bytes, n);
}

void RowIdentityHash::addBlob(const void* bytes, std::size_t n) {
    mixBytes(SQLITE_BLOB, bytes, n);
}

// The header's kInteger, kReal and kNull copy these codes; the build fails if the engine's differ.
static_assert(SQLITE_INTEGER == 1 && SQLITE_FLOAT == 2 && SQLITE_NULL == 5);

void RowIdentityHash::add(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER:
            addInteger(sqlite3_value_int64(v));
            break;
        case SQLITE_FLOAT:
            addReal(sqlite3_value_double(v));
            break;
        case SQLITE_TEXT: {
            const unsigned char* p = sqlite3_value_text(v);
            addText(p, std::size_t(sqlite3_value_bytes(v)));
            break;
        }
        case SQLITE_BLOB: {
            const void* p = sqlite3_value_blob(v);
            addBlob(p, std::size_t(sqlite3_value_bytes(v)));
            break;
        }
        // Covers SQLITE_NULL, and any other type code, as NULL.
        default:
            addNull();
            break;
    }
}

namespace {

void rowIdentity(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    RowIdentityHash hash;
    for (int i = 0; i < argc; ++i) hash.add(argv[i]);
    sqlite3_result_int64(ctx, hash.value());
}

}  // namespace

void registerRowIdentity(sqlite3* db) {
    // -1 takes any number of arguments. SQLITE_DETERMINISTIC lets the engine use the function in
    // indexes and constraints.
    sqlite3_create_function_v2(db, "RowIdentity", -1,
                               SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                               rowIdentity, nullptr, nullptr, nullptr);
}

}  // namespace data
