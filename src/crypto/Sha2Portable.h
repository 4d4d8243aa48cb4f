// The portable block compression that SHA-256 and SHA-384/512 share: the same rounds and
// schedule over 32-bit or 64-bit words.
#pragma once

#include <cstddef>
#include <cstdint>

#include "crypto/HashKernel.h"
#include "crypto/Wipe.h"

namespace vorn::crypto::hash_detail {

// Kind supplies Word, kRounds, kRoundConstants, LoadWord(bytes), SmallSigma0, SmallSigma1
// and Round(a, b, c, d, e, f, g, h, word plus constant), the last with the roles of the
// working variables given by position so that eight calls in a row bring every variable
// back to its own role without any moves.
template <class Kind>
[[gnu::always_inline]] inline void CompressSha2Portable(typename Kind::Word* state,
                                                        const std::uint8_t* blocks,
                                                        std::size_t count) {
    using Word = typename Kind::Word;
    constexpr std::size_t kBlockBytes = 16 * sizeof(Word);
    Word w[16];
    for (; count != 0; --count, blocks += kBlockBytes) {
        Word a = state[0], b = state[1], c = state[2], d = state[3];
        Word e = state[4], f = state[5], g = state[6], h = state[7];
#pragma GCC unroll 16
        for (std::size_t i = 0; i < 16; ++i)
            w[i] = Kind::LoadWord(blocks + sizeof(Word) * i);
        // The schedule lives in a 16-word ring and is extended just before it is used.
        auto word = [&w](int i) {
            if (i >= 16) {
                w[i & 15] += Kind::SmallSigma1(w[(i - 2) & 15]) + w[(i - 7) & 15] +
                             Kind::SmallSigma0(w[(i - 15) & 15]);
            }
            return w[i & 15] + Kind::kRoundConstants[i];
        };
#pragma GCC unroll 10
        for (int i = 0; i < static_cast<int>(Kind::kRounds); i += 8) {
            Kind::Round(a, b, c, d, e, f, g, h, word(i));
            Kind::Round(h, a, b, c, d, e, f, g, word(i + 1));
            Kind::Round(g, h, a, b, c, d, e, f, word(i + 2));
            Kind::Round(f, g, h, a, b, c, d, e, word(i + 3));
            Kind::Round(e, f, g, h, a, b, c, d, word(i + 4));
            Kind::Round(d, e, f, g, h, a, b, c, word(i + 5));
            Kind::Round(c, d, e, f, g, h, a, b, word(i + 6));
            Kind::Round(b, c, d, e, f, g, h, a, word(i + 7));
        }
        AddToState(state, a, b, c, d, e, f, g, h);
    }
    SecureZero(w, sizeof w);
}

}  // namespace vorn::crypto::hash_detail
