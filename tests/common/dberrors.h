#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "data/dberror.h"

namespace testing_support {

// The engine error number a call fails with (0 when it does not fail). Every
// engine error must come with a description.
inline int errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const data::DbError& e) {
        EXPECT_FALSE(e.description().isEmpty());
        return e.number();
    }
    return 0;
}

}  // namespace testing_support
