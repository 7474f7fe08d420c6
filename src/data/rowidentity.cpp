#include "data/rowidentity.h"

#include <sqlite3.h>

#include <cstring>

namespace data {

// FNV-1a over the bytes given.
void RowIdentityHash::mix(const void* bytes, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < n; ++i) h_ = (h_ ^ p[i]) * 1099511628211ull;
}

void RowIdentityHash::addNull() {
    const unsigned char type = SQLITE_NULL;
    mix(&type, 1);
}

void RowIdentityHash::addInteger(std::int64_t n) {
    const unsigned char type = SQLITE_INTEGER;
    mix(&type, 1);
    mix(&n, sizeof n);
}

void RowIdentityHash::addReal(double d) {
    const unsigned char type = SQLITE_FLOAT;
    mix(&type, 1);
    mix(&d, sizeof d);
}

void RowIdentityHash::addText(const void* bytes, std::size_t n) {
    const unsigned char type = SQLITE_TEXT;
    mix(&type, 1);
    const auto length = std::uint32_t(n);
    mix(&length, sizeof length);  // so that ("ab","c") and ("a","bc") differ
    if (n > 0) mix(bytes, n);
}

void RowIdentityHash::addBlob(const void* bytes, std::size_t n) {
    const unsigned char type = SQLITE_BLOB;
    mix(&type, 1);
    const auto length = std::uint32_t(n);
    mix(&length, sizeof length);
    if (n > 0) mix(bytes, n);
}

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
        default:
            addNull();
            break;
    }
}

std::int64_t RowIdentityHash::value() const {
    std::int64_t out;
    std::memcpy(&out, &h_, sizeof out);
    return out == 0 ? 1 : out;
}

namespace {

void rowIdentity(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    RowIdentityHash hash;
    for (int i = 0; i < argc; ++i) hash.add(argv[i]);
    sqlite3_result_int64(ctx, hash.value());
}

}  // namespace

void registerRowIdentity(sqlite3* db) {
    sqlite3_create_function_v2(db, "RowIdentity", -1,
                               SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                               rowIdentity, nullptr, nullptr, nullptr);
}

}  // namespace data
