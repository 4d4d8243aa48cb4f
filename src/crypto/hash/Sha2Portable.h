// The portable block compression that SHA-256 and SHA-384/512 share: the same rounds and
// schedule over 32-bit or 64-bit words.
#pragma once

#include <cstddef>
#include <cstdint>

#include "crypto/Wipe.h"
#include "crypto/hash/HashKernel.h"
#include "crypto/hash/Sha2Round.h"

namespace vorn::crypto::hash_detail {

// Kind supplies Word, kRounds, kRoundConstants, LoadWord(bytes), SmallSigma0, SmallSigma1
// and Sigmas (Big0, Big1) for Sha2LeanRound.
//
// The rounds run sixteen at a time in a loop rather than all unrolled: the whole compression
// unrolled is some 14 KB of code, so large that where the linker happens to place it can
// make it run at a third of its speed; sixteen rounds are a few KB and run the same wherever
// they land. Sixteen is the least that keeps every index into the schedule ring fixed.
template <class Kind>
[[gnu::always_inline]] inline void CompressSha2Portable(typename Kind::Word* state,
                                                        const std::uint8_t* blocks,
                                                        std::size_t count) {
    using Word = typename Kind::Word;
    using Sigmas = typename Kind::Sigmas;
    constexpr std::size_t kBlockBytes = 16 * sizeof(Word);
    Word w[16];
    for (; count != 0; --count, blocks += kBlockBytes) {
        Word a = state[0], b = state[1], c = state[2], d = state[3];
        Word e = state[4], f = state[5], g = state[6], h = state[7];
        Word bc = b ^ c;
        // Sixteen rounds; word(j) gives word j of the ring plus its round constant. The
        // roles of the working variables are given by position, so that every eight rounds
        // bring each variable back to its own role without any moves.
        auto sixteenRounds = [&](auto word) __attribute__((always_inline)) {
#pragma GCC unroll 2
            for (int j = 0; j < 16; j += 8) {
                h += word(j);
                Sha2LeanRound<Sigmas>(a, b, c, d, e, f, g, h, bc);
                g += word(j + 1);
                Sha2LeanRound<Sigmas>(h, a, b, c, d, e, f, g, bc);
                f += word(j + 2);
                Sha2LeanRound<Sigmas>(g, h, a, b, c, d, e, f, bc);
                e += word(j + 3);
                Sha2LeanRound<Sigmas>(f, g, h, a, b, c, d, e, bc);
                d += word(j + 4);
                Sha2LeanRound<Sigmas>(e, f, g, h, a, b, c, d, bc);
                c += word(j + 5);
                Sha2LeanRound<Sigmas>(d, e, f, g, h, a, b, c, bc);
                b += word(j + 6);
                Sha2LeanRound<Sigmas>(c, d, e, f, g, h, a, b, bc);
                a += word(j + 7);
                Sha2LeanRound<Sigmas>(b, c, d, e, f, g, h, a, bc);
            }
        };
        sixteenRounds([&](int j) __attribute__((always_inline)) {
            w[j] = Kind::LoadWord(blocks + sizeof(Word) * static_cast<std::size_t>(j));
            return w[j] + Kind::kRoundConstants[j];
        });
        // The schedule lives in a 16-word ring and is extended just before it is used.
        for (std::size_t first = 16; first < Kind::kRounds; first += 16) {
            const Word* k = Kind::kRoundConstants + first;
            sixteenRounds([&](int j) __attribute__((always_inline)) {
                w[j] += Kind::SmallSigma1(w[(j - 2) & 15]) + w[(j - 7) & 15] +
                        Kind::SmallSigma0(w[(j - 15) & 15]);
                return w[j] + k[j];
            });
        }
        AddToState(state, a, b, c, d, e, f, g, h);
    }
    SecureZero(w, sizeof w);
}

}  // namespace vorn::crypto::hash_detail
