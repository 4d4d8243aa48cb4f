// RIPEMD-128 block compression and padding: two lines of four rounds, joined at the end.
#include "crypto/hash/Ripemd128.h"

#include "crypto/hash/Ripemd160.h"

#include "crypto/Wipe.h"

namespace vorn::crypto {

using namespace hash_detail;
using namespace ripemd_detail;

// The same starting words as MD4 and MD5.
const std::uint32_t Ripemd128::kInitialState[4] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu,
                                                   0x10325476u};

// Both lines start from the same state and read the same block, but they use their own word order,
// rotations, constants and Boolean functions, and they meet only at the end.
void Ripemd128::Compress(std::uint32_t* state, const std::uint8_t* blocks, std::size_t count) {
    // Per-round constants. The left line's first and the right line's last are zero, so those
    // rounds add nothing.
    constexpr std::uint32_t kLeft[4] = {0x00000000u, 0x5A827999u, 0x6ED9EBA1u, 0x8F1BBCDCu};
    constexpr std::uint32_t kRight[4] = {0x50A28BE6u, 0x5C4DD124u, 0x6D703EF3u, 0x00000000u};
    std::uint32_t x[16];
    for (; count != 0; --count, blocks += kBlockSize) {
#pragma GCC unroll 16
        for (int i = 0; i < 16; ++i)
            x[i] = LoadLe32(blocks + 4 * i);
        std::uint32_t al = state[0], bl = state[1], cl = state[2], dl = state[3];
        std::uint32_t ar = al, br = bl, cr = cl, dr = dl;
        // Fully unrolled, every table entry becomes a constant and the variable renaming
        // costs no moves.
#pragma GCC unroll 64
        for (int j = 0; j < 64; ++j) {
            // round runs 0 to 3. The left line uses F1 to F4 and the right line F4 to F1; at j =
            // 20, round 1, the left line uses F2 and the right line F3.
            const int round = j / 16;
            std::uint32_t t = Rotl32(
                al + Select(round + 1, bl, cl, dl) + x[kWordLeft[j]] + kLeft[round], kShiftLeft[j]);
            al = dl;
            dl = cl;
            cl = bl;
            bl = t;
            t = Rotl32(ar + Select(4 - round, br, cr, dr) + x[kWordRight[j]] + kRight[round],
                       kShiftRight[j]);
            ar = dr;
            dr = cr;
            cr = br;
            br = t;
        }
        // Each new word adds words from other positions of both lines. The new state[0] is kept in
        // t because state[1] is overwritten on the next line, and state[0] is assigned last
        // because state[3] still reads it.
        const std::uint32_t t = state[1] + cl + dr;
        state[1] = state[2] + dl + ar;
        state[2] = state[3] + al + br;
        state[3] = state[0] + bl + cr;
        state[0] = t;
    }
    // The message words are wiped before return.
    SecureZero(x, sizeof x);
}

bool Ripemd128::SelfTest() {
    return KnownAnswersMatch<Ripemd128>(
        {{"a", "86be7afa339d0fc7cfc785e72f578d33"},
         {"abcdefghijklmnopqrstuvwxyz", "fd2aa607f71dc8f510714922b371834e"}});
}

}  // namespace vorn::crypto
