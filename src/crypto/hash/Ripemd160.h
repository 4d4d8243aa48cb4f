// RIPEMD-160: offered by the hashing module and the crypto service.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "crypto/hash/BlockHash.h"

namespace vorn::crypto {

// Step tables of the RIPEMD family; RIPEMD-128 uses the first 64 steps of each.
namespace ripemd_detail {

// Message word and rotation of each step, left and right lines.
inline constexpr std::uint8_t kWordLeft[80] = {
    0,  1, 2,  3, 4,  5,  6, 7,  8, 9,  10, 11, 12, 13, 14, 15, 7,  4,  13, 1,
    10, 6, 15, 3, 12, 0,  9, 5,  2, 14, 11, 8,  3,  10, 14, 4,  9,  15, 8,  1,
    2,  7, 0,  6, 13, 11, 5, 12, 1, 9,  11, 10, 0,  8,  12, 4,  13, 3,  7,  15,
    14, 5, 6,  2, 4,  0,  5, 9,  7, 12, 2,  10, 14, 1,  3,  8,  11, 6,  15, 13};
inline constexpr std::uint8_t kWordRight[80] = {
    5,  14, 7,  0,  9,  2,  11, 4,  13, 6, 15, 8, 1,  10, 3,  12, 6, 11, 3, 7,
    0,  13, 5,  10, 14, 15, 8,  12, 4,  9, 1,  2, 15, 5,  1,  3,  7, 14, 6, 9,
    11, 8,  12, 2,  10, 0,  4,  13, 8,  6, 4,  1, 3,  11, 15, 0,  5, 12, 2, 13,
    9,  7,  10, 14, 12, 15, 10, 4,  1,  5, 8,  7, 6,  2,  13, 14, 0, 3,  9, 11};
inline constexpr std::uint8_t kShiftLeft[80] = {
    11, 14, 15, 12, 5, 8,  7,  9,  11, 13, 14, 15, 6,  7,  9,  8,  7,  6,  8,  13,
    11, 9,  7,  15, 7, 12, 15, 9,  11, 7,  13, 12, 11, 13, 6,  7,  14, 9,  13, 15,
    14, 8,  13, 6,  5, 12, 7,  5,  11, 12, 14, 15, 14, 15, 9,  8,  9,  14, 5,  6,
    8,  6,  5,  12, 9, 15, 5,  11, 6,  8,  13, 12, 5,  12, 13, 14, 11, 8,  5,  6};
inline constexpr std::uint8_t kShiftRight[80] = {
    8,  9,  9,  11, 13, 15, 15, 5, 7,  7,  8,  11, 14, 14, 12, 6,  9,  13, 15, 7,
    12, 8,  9,  11, 7,  7,  12, 7, 6,  15, 13, 11, 9,  7,  15, 11, 8,  6,  6,  14,
    12, 13, 5,  14, 13, 13, 7,  5, 15, 5,  8,  11, 14, 14, 6,  14, 6,  9,  12, 9,
    12, 5,  15, 8,  8,  5,  12, 9, 12, 5,  14, 6,  8,  13, 6,  5,  15, 13, 11, 11};

inline std::uint32_t F1(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    return x ^ y ^ z;
}
inline std::uint32_t F2(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    return z ^ (x & (y ^ z));
}
inline std::uint32_t F3(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    return (x | ~y) ^ z;
}
inline std::uint32_t F4(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    return y ^ (z & (x ^ y));
}
inline std::uint32_t F5(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    return x ^ (y | ~z);
}

// The step's Boolean function: round r of the left line uses F(r+1), of the right F(5-r)
// (RIPEMD-128 has four rounds and so starts its right line at F4).
inline std::uint32_t Select(int f, std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    switch (f) {
        case 1:
            return F1(x, y, z);
        case 2:
            return F2(x, y, z);
        case 3:
            return F3(x, y, z);
        case 4:
            return F4(x, y, z);
        default:
            return F5(x, y, z);
    }
}

}  // namespace ripemd_detail

class Ripemd160 final
    : public BlockHash<Ripemd160, std::uint32_t, 5, 64, 8, ByteOrder::Little, 0x80> {
  public:
    static constexpr int kId = 10;
    static constexpr std::string_view kAlgorithm = "RipeMD-160";
    static constexpr int kHashSize = 160;

    static bool SelfTest();

  private:
    friend BlockHash;
    static const std::uint32_t kInitialState[5];
    static void Compress(std::uint32_t* state, const std::uint8_t* blocks, std::size_t count);
};

}  // namespace vorn::crypto
