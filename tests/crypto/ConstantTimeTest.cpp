// Constant-time comparison: the answer of a plain comparison, for differences anywhere.
#include <gtest/gtest.h>

#include <string>

#include "crypto/ConstantTime.h"

namespace vorn::crypto {
namespace {

TEST(ConstantTimeEqual, FindsADifferenceAtAnyPosition) {
    const std::string base(33, 'k');
    EXPECT_TRUE(ConstantTimeEqual(base, base));
    for (std::size_t at : {0u, 1u, 16u, 31u, 32u}) {
        std::string other = base;
        other[at] = static_cast<char>(other[at] ^ 0x80);  // one bit, the top one
        EXPECT_FALSE(ConstantTimeEqual(base, other)) << "difference at " << at;
        EXPECT_FALSE(ConstantTimeEqual(base.data(), other.data(), base.size()));
        // Bytes past the compared size do not count.
        EXPECT_TRUE(ConstantTimeEqual(base.data(), other.data(), at));
    }
}

TEST(ConstantTimeEqual, TextsOfOtherLengthsDiffer) {
    EXPECT_TRUE(ConstantTimeEqual(std::string_view{}, std::string_view{}));
    EXPECT_FALSE(ConstantTimeEqual("secret", "secret1"));
    EXPECT_FALSE(ConstantTimeEqual("", "x"));
    // A prefix is not the whole.
    EXPECT_FALSE(ConstantTimeEqual("pass", "password"));
}

}  // namespace
}  // namespace vorn::crypto
