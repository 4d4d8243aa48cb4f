// MD4 block compression and padding (RFC 1320).
#include "crypto/hash/Md4.h"

#include "crypto/Wipe.h"

namespace vorn::crypto {

using namespace hash_detail;

namespace {

// Each bit of the result comes from y where the bit of x is 1 and from z where it is 0; the xor
// form needs one operation fewer than the and/or form.
inline std::uint32_t F(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    return z ^ (x & (y ^ z));
}
// Majority as two halves with no bit in common; x, the previous step's result, is in one
// half only, so the other half can be added before x arrives.
inline std::uint32_t G(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    return (x & (y ^ z)) + (y & z);
}
inline std::uint32_t H(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    return x ^ y ^ z;
}

}  // namespace

// The same four starting words as MD5 and RIPEMD-128 in this module.
const std::uint32_t Md4::kInitialState[4] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u};

// Runs count whole 64-byte blocks through the rounds and updates state in place; with count zero
// the state is left as it was and only the empty buffer is wiped.
void Md4::Compress(std::uint32_t* state, const std::uint8_t* blocks, std::size_t count) {
    std::uint32_t x[16];
    for (; count != 0; --count, blocks += kBlockSize) {
#pragma GCC unroll 16
        for (int i = 0; i < 16; ++i)
            x[i] = LoadLe32(blocks + 4 * i);
        std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];

#pragma GCC unroll 4
        // Each pass does four steps with the call roles rotated by one, so after four steps a, b,
        // c and d are back in their own roles and no values need moving.
        for (int i = 0; i < 16; i += 4) {
            a = Rotl32(a + F(b, c, d) + x[i], 3);
            d = Rotl32(d + F(a, b, c) + x[i + 1], 7);
            c = Rotl32(c + F(d, a, b) + x[i + 2], 11);
            b = Rotl32(b + F(c, d, a) + x[i + 3], 19);
        }
#pragma GCC unroll 4
        // The second round reads the words by column: pass i reads x[i], x[i+4], x[i+8] and
        // x[i+12], so i = 1 reads 1, 5, 9 and 13.
        for (int i = 0; i < 4; ++i) {
            a = Rotl32(a + G(b, c, d) + x[i] + 0x5A827999u, 3);
            d = Rotl32(d + G(a, b, c) + x[i + 4] + 0x5A827999u, 5);
            c = Rotl32(c + G(d, a, b) + x[i + 8] + 0x5A827999u, 9);
            b = Rotl32(b + G(c, d, a) + x[i + 12] + 0x5A827999u, 13);
        }
        // The third round takes the passes in the order 0, 2, 1, 3, and each pass reads i, i+8,
        // i+4, i+12, so i = 2 reads 2, 10, 6 and 14.
        constexpr int kThirdOrder[4] = {0, 2, 1, 3};
#pragma GCC unroll 4
        for (int j = 0; j < 4; ++j) {
            const int i = kThirdOrder[j];
            a = Rotl32(a + H(b, c, d) + x[i] + 0x6ED9EBA1u, 3);
            d = Rotl32(d + H(a, b, c) + x[i + 8] + 0x6ED9EBA1u, 9);
            c = Rotl32(c + H(d, a, b) + x[i + 4] + 0x6ED9EBA1u, 11);
            b = Rotl32(b + H(c, d, a) + x[i + 12] + 0x6ED9EBA1u, 15);
        }

        // The block's result is added to the incoming state, not written over it.
        state[0] += a;
        state[1] += b;
        state[2] += c;
        state[3] += d;
    }
    // The message words are wiped so no copy of the input stays on the stack after return.
    SecureZero(x, sizeof x);
}

bool Md4::SelfTest() {
    return KnownAnswersMatch<Md4>(
        {{"abc", "a448017aaf21d8525fc10ae87aa6729d"},
         {"abcdefghijklmnopqrstuvwxyz", "d79e1c308aa5bbcdeea8ed63df412da9"}});
}

}  // namespace vorn::crypto
