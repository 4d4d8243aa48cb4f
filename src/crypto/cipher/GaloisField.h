// Arithmetic in the binary fields Rijndael is built on, for tables made at compile time.
#pragma once

#include <cstdint>

namespace vorn::crypto::gf {

// Product in GF(2^bits) modulo poly (which includes its top bit): 0x11B for Rijndael's
// GF(2^8), 0x13 for the GF(2^4) of the vector-permutation kernels.
constexpr std::uint8_t Mul(std::uint8_t a, std::uint8_t b, unsigned poly = 0x11B, int bits = 8) {
    unsigned p = 0, x = a;
    for (int i = 0; i < bits; ++i) {
        if (b & 1)
            p ^= x;
        x <<= 1;
        if (x >> bits)
            x ^= poly;
        b >>= 1;
    }
    return static_cast<std::uint8_t>(p);
}

// The linear part of Rijndael's S-box affine map: x xor its rotations by 1 to 4 bits.
constexpr std::uint8_t AffineLinear(std::uint8_t x) {
    unsigned s = x;
    for (int k = 1; k <= 4; ++k)
        s ^= ((x << k) | (x >> (8 - k))) & 0xFF;
    return static_cast<std::uint8_t>(s);
}

}  // namespace vorn::crypto::gf
