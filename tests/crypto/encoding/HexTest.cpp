// Hexadecimal text: the digits each caller shows or stores, in the case it asks for.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "crypto/encoding/Hex.h"

namespace {

using vorn::crypto::HexCase;
using vorn::crypto::HexText;

TEST(HexTextTest, TwoDigitsPerByteFirstByteFirst) {
    const std::uint8_t bytes[] = {0x00, 0x09, 0x0A, 0x7F, 0x80, 0xAB, 0xF0, 0xFF};
    EXPECT_EQ(HexText(bytes, sizeof bytes), "00090A7F80ABF0FF");
    EXPECT_EQ(HexText(bytes, sizeof bytes, HexCase::Upper), "00090A7F80ABF0FF");
    EXPECT_EQ(HexText(bytes, sizeof bytes, HexCase::Lower), "00090a7f80abf0ff");
}

TEST(HexTextTest, NothingGivesEmptyText) {
    EXPECT_EQ(HexText(nullptr, 0), "");
    EXPECT_EQ(HexText(nullptr, 0, HexCase::Lower), "");
}

}  // namespace
