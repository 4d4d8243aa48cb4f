// Base64 as stored texts use it: padding, group-by-group decoding, stray characters.
#include <gtest/gtest.h>

#include <random>

#include "crypto/encoding/Base64.h"

namespace vorn::crypto {
namespace {

TEST(Base64, EncodesTheRfcVectors) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\xfb\xff\xfe", 3), "+//+"},
        {std::string("\0", 1), "AA=="},
    };
    for (const auto& [plain, text] : cases) {
        EXPECT_EQ(Base64Encode(plain), text) << text;
        EXPECT_EQ(Base64Decode(text), plain) << text;
    }
}

TEST(Base64, RoundTripsEveryLengthAndByte) {
    std::mt19937 rng(64);
    for (std::size_t n = 0; n < 200; ++n) {
        std::string bytes(n, '\0');
        for (auto& c : bytes)
            c = static_cast<char>(rng());
        const std::string text = Base64Encode(bytes);
        ASSERT_EQ(text.size(), 4 * ((n + 2) / 3));
        ASSERT_EQ(text.find_first_not_of(
                      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
                  std::string::npos);
        ASSERT_EQ(Base64Decode(text), bytes);
    }
}

TEST(Base64, DecodesWholeGroupsEachOnItsOwn) {
    const std::pair<std::string, std::string> cases[] = {
        {"Zm9", ""},                    // fewer than four characters: nothing
        {"Zm9vY", "foo"},               // a trailing part-group is ignored
        {"Zm9vYmFy\r\n", "foobar"},     // as is a line break after the text
        {"Zg==Zm8=Zm9v", "ffofoo"},     // padding in the middle does not stop decoding
        {"Zg=AZm9v", "ffoo"},           // third "=" means one byte whatever the fourth is
        {"Zm9vYmFyZm9v", "foobarfoo"},  // a field cut to a whole number of groups
    };
    for (const auto& [text, plain] : cases)
        EXPECT_EQ(Base64Decode(text), plain) << text;
}

TEST(Base64, StrayCharactersDecodeAsZeroBitsAndDamageOnlyTheirGroup) {
    EXPECT_EQ(Base64Decode("Zm9v"), "foo");
    EXPECT_EQ(Base64Decode("Zm9v*m9v"), Base64Decode("Zm9vAm9v"));
    EXPECT_EQ(Base64Decode("Zm9v*m9v").substr(0, 3), "foo");
    EXPECT_EQ(Base64Decode("=m9v"), Base64Decode("Am9v"));
    EXPECT_EQ(Base64Decode(std::string("\x80\xff\0A", 4)), std::string(3, '\0'));
}

}  // namespace
}  // namespace vorn::crypto
