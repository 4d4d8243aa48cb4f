// RIPEMD-160 block compression and padding: two lines of five rounds, joined at the end.
#include "crypto/hash/Ripemd160.h"

#include "crypto/Wipe.h"

namespace vorn::crypto {

using namespace hash_detail;
using namespace ripemd_detail;

// Five words; the first four are the same as in RIPEMD-128.
const std::uint32_t Ripemd160::kInitialState[5] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu,
                                                   0x10325476u, 0xC3D2E1F0u};

// Has the same structure as RIPEMD-128, but with five words, 80 steps, e added after the rotation,
// and c rotated by 10 as it moves into d.
void Ripemd160::Compress(std::uint32_t* state, const std::uint8_t* blocks, std::size_t count) {
    // Per-round constants. The left line's first and the right line's last are zero.
    constexpr std::uint32_t kLeft[5] = {0x00000000u, 0x5A827999u, 0x6ED9EBA1u, 0x8F1BBCDCu,
                                        0xA953FD4Eu};
    constexpr std::uint32_t kRight[5] = {0x50A28BE6u, 0x5C4DD124u, 0x6D703EF3u, 0x7A6D76E9u,
                                         0x00000000u};
    std::uint32_t x[16];
    for (; count != 0; --count, blocks += kBlockSize) {
#pragma GCC unroll 16
        for (int i = 0; i < 16; ++i)
            x[i] = LoadLe32(blocks + 4 * i);
        std::uint32_t al = state[0], bl = state[1], cl = state[2], dl = state[3], el = state[4];
        std::uint32_t ar = al, br = bl, cr = cl, dr = dl, er = el;
        // Fully unrolled, every table entry becomes a constant and the variable renaming
        // costs no moves.
#pragma GCC unroll 80
        for (int j = 0; j < 80; ++j) {
            // round runs 0 to 4. The left line uses F1 to F5 and the right line F5 to F1; at j =
            // 79, round 4, the left line uses F5 and the right line F1.
            const int round = j / 16;
            std::uint32_t t =
                Rotl32(al + Select(round + 1, bl, cl, dl) + x[kWordLeft[j]] + kLeft[round],
                       kShiftLeft[j]) +
                el;
            al = el;
            el = dl;
            // The rotation by 10 is part of the step itself, and it applies only to the word that
            // moves from c into d.
            dl = Rotl32(cl, 10);
            cl = bl;
            bl = t;
            t = Rotl32(ar + Select(5 - round, br, cr, dr) + x[kWordRight[j]] + kRight[round],
                       kShiftRight[j]) +
                er;
            ar = er;
            er = dr;
            dr = Rotl32(cr, 10);
            cr = br;
            br = t;
        }
        // The combination is rotated by one position across five words. t holds the new state[0]
        // because state[1] is overwritten next, and state[0] is assigned last because state[4]
        // still reads it.
        const std::uint32_t t = state[1] + cl + dr;
        state[1] = state[2] + dl + er;
        state[2] = state[3] + el + ar;
        state[3] = state[4] + al + br;
        state[4] = state[0] + bl + cr;
        state[0] = t;
    }
    // The message words are wiped before return.
    SecureZero(x, sizeof x);
}

// Compares the digests of two short inputs against stored hex strings.
bool Ripemd160::SelfTest() {
    return KnownAnswersMatch<Ripemd160>(
        {{"a", "0bdc9d2d256b3ee9daae347be6f4dc835a467ffe"},
         {"abcdefghijklmnopqrstuvwxyz", "f71c27109c692c1b56bbdceb5b9d2865b3708dbc"}});
}

}  // namespace vorn::crypto
