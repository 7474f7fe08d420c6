#include "data/rowidentity.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstring>

namespace data {

namespace {

// FNV-1a over the bytes given.
void mix(std::uint64_t& h, const void* bytes, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
}

void rowIdentity(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    std::uint64_t h = 1469598103934665603ull;
    for (int i = 0; i < argc; ++i) {
        sqlite3_value* v = argv[i];
        const unsigned char type = static_cast<unsigned char>(sqlite3_value_type(v));
        mix(h, &type, 1);
        switch (type) {
            case SQLITE_INTEGER: {
                const sqlite3_int64 n = sqlite3_value_int64(v);
                mix(h, &n, sizeof n);
                break;
            }
            case SQLITE_FLOAT: {
                const double d = sqlite3_value_double(v);
                mix(h, &d, sizeof d);
                break;
            }
            case SQLITE_TEXT:
            case SQLITE_BLOB: {
                const void* p = type == SQLITE_TEXT
                                    ? static_cast<const void*>(sqlite3_value_text(v))
                                    : sqlite3_value_blob(v);
                const std::uint32_t n = std::uint32_t(sqlite3_value_bytes(v));
                mix(h, &n, sizeof n);  // so that ("ab","c") and ("a","bc") differ
                if (n > 0) mix(h, p, n);
                break;
            }
            default:
                break;
        }
    }
    sqlite3_int64 out;
    std::memcpy(&out, &h, sizeof out);
    sqlite3_result_int64(ctx, out);
}

}  // namespace

void registerRowIdentity(sqlite3* db) {
    sqlite3_create_function_v2(db, "RowIdentity", -1,
                               SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                               rowIdentity, nullptr, nullptr, nullptr);
}

}  // namespace data
