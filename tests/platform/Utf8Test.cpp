/*
 * Accepts a well-formed two-byte character; refuses an overlong slash and an encoded surrogate,
 * U+D800.
 */
#include "platform/Utf8.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf8, UsesTheStrictCheck) {
    EXPECT_TRUE(korvane::platform::isValidUtf8("caf\xc3\xa9"));
    EXPECT_FALSE(korvane::platform::isValidUtf8("\xc0\xaf"));
    EXPECT_FALSE(korvane::platform::isValidUtf8("\xed\xa0\x80"));
}

} // namespace
