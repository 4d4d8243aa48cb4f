// SHA-1 for CPUs without the SHA extensions: the message schedule runs in vector
// registers, four words at a time (SSSE3) or for two blocks side by side (AVX2), one pass
// ahead of the scalar rounds that run beside it.
#include "crypto/hash/Sha1.h"

#if defined(__x86_64__)
#include "crypto/hash/HashVector.h"
#endif

namespace vorn::crypto {

using namespace hash_detail;

#if defined(__x86_64__)
namespace {

// Each round constant four times over, as one group of words adds it: loaded whole, not
// put together a word at a time.
alignas(16) constexpr std::uint32_t kRoundConstants[4][4] = {
    {0x5A827999u, 0x5A827999u, 0x5A827999u, 0x5A827999u},
    {0x6ED9EBA1u, 0x6ED9EBA1u, 0x6ED9EBA1u, 0x6ED9EBA1u},
    {0x8F1BBCDCu, 0x8F1BBCDCu, 0x8F1BBCDCu, 0x8F1BBCDCu},
    {0xCA62C1D6u, 0xCA62C1D6u, 0xCA62C1D6u, 0xCA62C1D6u}};

// Words t..t+3 for 16 <= t < 32 from the sixteen before them (x0 the oldest four):
// W[t] = rol1(W[t-3] ^ W[t-8] ^ W[t-14] ^ W[t-16]). Word t+3 needs word t of this same
// step; it is left out at first and its share, rol1(W[t]), mixed in after.
template <class V>
VORN_HASH_VECTOR V EarlyFourWords(V x0, V x1, V x2, V x3) {
    V w = Rotl<1>(x0 ^ Pick<2, 3, 4, 5>(x0, x1) ^ x2 ^ Pick<1, 2, 3, 4>(x3, V{}));
    return w ^ Rotl<1>(Pick<4, 4, 4, 0>(w, V{}));
}

// Words t..t+3 for t >= 32 by the equivalent recurrence
// W[t] = rol2(W[t-6] ^ W[t-16] ^ W[t-28] ^ W[t-32]), which reaches no word of its own step.
// y is the ring of the last eight groups of four; y[(g) & 7] is group g.
template <class V>
VORN_HASH_VECTOR V LateFourWords(const V (&y)[8], int group) {
    return Rotl<2>(Pick<2, 3, 4, 5>(y[(group - 2) & 7], y[(group - 1) & 7]) ^ y[(group - 4) & 7] ^
                   y[(group - 7) & 7] ^ y[(group - 8) & 7]);
}

// Choose with c ^ d worked out before b is ready: three operations, none of them a not.
VORN_HASH_VECTOR std::uint32_t Choose(std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    return d ^ (b & (c ^ d));
}
VORN_HASH_VECTOR std::uint32_t Parity(std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    return b ^ c ^ d;
}
VORN_HASH_VECTOR std::uint32_t Majority(std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    return (b & c) + (d & (b ^ c));
}

struct Sha1Schedule {
    using Word = std::uint32_t;
    static constexpr std::size_t kRounds = 80;
    static constexpr std::size_t kRing = 8;
    static constexpr int kSlots = 20;

    template <class V>
    VORN_HASH_VECTOR static V Constants(int group) {
        return RepeatInLanes<V>(kRoundConstants[group / 5]);
    }

    // The ring y holds the last eight groups of four words, y[g & 7] group g.
    template <class V>
    VORN_HASH_VECTOR static V NextGroup(V (&y)[8], int g) {
        y[g & 7] =
            g < 8 ? EarlyFourWords(y[(g - 4) & 7], y[(g - 3) & 7], y[(g - 2) & 7], y[(g - 1) & 7])
                  : LateFourWords(y, g);
        return y[g & 7];
    }

    template <class V, class Schedule>
    VORN_HASH_VECTOR static void Rounds(Word state[5], const Word* wk, std::size_t stride,
                                        Schedule schedule) {
        Word a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
#pragma GCC unroll 20
        for (int q = 0; q < 20; ++q) {
            schedule(q);
#pragma GCC unroll 4
            for (int r = 0; r < 4; ++r) {
                const int t = 4 * q + r;
                const Word f = t < 20   ? Choose(b, c, d)
                               : t < 40 ? Parity(b, c, d)
                               : t < 60 ? Majority(b, c, d)
                                        : Parity(b, c, d);
                // Renaming instead of moving: the unrolled rounds keep every value in place.
                const Word next = Pin(AddFrom(e, wk + stride * q + r) + f) + Rotl32(a, 5);
                e = d;
                d = c;
                c = Rotl32(b, 30);
                b = a;
                a = next;
            }
        }
        AddToState(state, a, b, c, d, e);
    }
};

}  // namespace

[[gnu::target("ssse3")]] void Sha1::CompressSsse3(std::uint32_t state[5],
                                                  const std::uint8_t* blocks, std::size_t count) {
    ClearUpperHalvesForSse();
    CompressInPasses<Sha1Schedule, U32x4>(state, blocks, count);
}

[[gnu::target("avx2,bmi,bmi2")]] void Sha1::CompressAvx2(std::uint32_t state[5],
                                                         const std::uint8_t* blocks,
                                                         std::size_t count) {
    CompressInPasses<Sha1Schedule, U32x8>(state, blocks, count);
}
#else
void Sha1::CompressSsse3(std::uint32_t state[5], const std::uint8_t* blocks, std::size_t count) {
    CompressPortable(state, blocks, count);
}
void Sha1::CompressAvx2(std::uint32_t state[5], const std::uint8_t* blocks, std::size_t count) {
    CompressPortable(state, blocks, count);
}
#endif

}  // namespace vorn::crypto
