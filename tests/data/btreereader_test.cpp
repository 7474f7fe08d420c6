#include "data/btreereader.h"

#include <gtest/gtest.h>

namespace {

using data::StoredValue;
using Type = StoredValue::Type;

StoredValue integer(std::int64_t i) {
    return {Type::Integer, i, 0, {}};
}
StoredValue real(double r) {
    return {Type::Real, 0, r, {}};
}
StoredValue text(std::string_view t) {
    return {Type::Text, 0, 0, t};
}
StoredValue blob(std::string_view b) {
    return {Type::Blob, 0, 0, b};
}

// A repair compares an index's entry with a stored row by the hash of their
// values: values the engine finds equal hash alike (an integer and a real of
// the same number, as a real column keeps a whole number), others apart.
TEST(ValueHash, EqualValuesHashAlikeAndOthersApart) {
    struct Case {
        const char* what;
        StoredValue a, b;
        bool alike;
    };
    const Case cases[] = {
        {"integer 5 and real 5.0", integer(5), real(5.0), true},
        {"integer 0 and real -0.0", integer(0), real(-0.0), true},
        {"integer -7 and real -7.0", integer(-7), real(-7.0), true},
        {"integer 5 and real 5.5", integer(5), real(5.5), false},
        {"real 2^70 and itself", real(1180591620717411303424.0), real(1180591620717411303424.0),
         true},
        {"integer 5 and text 5", integer(5), text("5"), false},
        {"text and blob of the same bytes", text("abc"), blob("abc"), false},
        {"null and integer 0", StoredValue{}, integer(0), false},
        {"null and empty text", StoredValue{}, text(""), false},
        {"texts apart in their ninth byte", text("2026-03-04x"), text("2026-03-04y"), false},
        {"texts apart in their last byte", text("2026-03-04"), text("2026-03-05"), false},
        {"a text and the same with a blank more", text("ab"), text("ab "), false},
        {"equal texts", text("Cognome1234"), text("Cognome1234"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(data::valueHash(0, c.a) == data::valueHash(0, c.b), c.alike);
    }
    // The hash of several values follows their order.
    EXPECT_NE(data::valueHash(data::valueHash(0, integer(1)), integer(2)),
              data::valueHash(data::valueHash(0, integer(2)), integer(1)));
}

}  // namespace
