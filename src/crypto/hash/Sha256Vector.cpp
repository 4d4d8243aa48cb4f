// SHA-256 for CPUs without the SHA extensions: the message schedule runs in vector
// registers, four words at a time (SSSE3) or for two blocks side by side (AVX2), one pass
// ahead of the scalar rounds that run beside it.
#include "crypto/hash/Sha256.h"

#include "crypto/hash/Sha2Constants.h"

#if defined(__x86_64__)
#include "crypto/hash/HashVector.h"
#include "crypto/hash/Sha2LeanRound.h"
#endif

namespace vorn::crypto {

using namespace hash_detail;

#if defined(__x86_64__)
namespace {

template <class V>
VORN_HASH_VECTOR V SmallSigma0(V x) {
    return Rotr<7>(x) ^ Rotr<18>(x) ^ (x >> 3);
}
template <class V>
VORN_HASH_VECTOR V SmallSigma1(V x) {
    return Rotr<17>(x) ^ Rotr<19>(x) ^ (x >> 10);
}

// Words t..t+3 of the schedule from the sixteen before them (x0 the oldest four). Words
// t+2 and t+3 need t and t+1 of this same step, so sigma1 runs a second time.
template <class V>
VORN_HASH_VECTOR V NextFourWords(V x0, V x1, V x2, V x3) {
    V w = x0 + SmallSigma0(Pick<1, 2, 3, 4>(x0, x1)) + Pick<1, 2, 3, 4>(x2, x3);
    w += Pick<2, 3, 4, 4>(SmallSigma1(x3), V{});
    w += Pick<4, 4, 0, 1>(SmallSigma1(w), V{});
    return w;
}

VORN_HASH_VECTOR void FourRounds(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c,
                                 std::uint32_t& d, std::uint32_t& e, std::uint32_t& f,
                                 std::uint32_t& g, std::uint32_t& h, const std::uint32_t* kw,
                                 std::uint32_t& bc) {
    Sha2LeanRound<Sha256Sigmas>(a, b, c, d, e, f, g, h, kw, bc);
    Sha2LeanRound<Sha256Sigmas>(h, a, b, c, d, e, f, g, kw + 1, bc);
    Sha2LeanRound<Sha256Sigmas>(g, h, a, b, c, d, e, f, kw + 2, bc);
    Sha2LeanRound<Sha256Sigmas>(f, g, h, a, b, c, d, e, kw + 3, bc);
}

struct Sha256Schedule {
    using Word = std::uint32_t;
    static constexpr std::size_t kRounds = 64;
    static constexpr std::size_t kRing = 4;
    static constexpr int kSlots = 16;

    template <class V>
    VORN_HASH_VECTOR static V Constants(int group) {
        return RepeatInLanes<V>(kSha256Round + 4 * group);
    }

    // The ring x holds the last sixteen words, x[g & 3] the oldest four.
    template <class V>
    VORN_HASH_VECTOR static V NextGroup(V (&x)[4], int g) {
        x[g & 3] = NextFourWords(x[g & 3], x[(g + 1) & 3], x[(g + 2) & 3], x[(g + 3) & 3]);
        return x[g & 3];
    }

    template <class V, class Schedule>
    VORN_HASH_VECTOR static void Rounds(Word state[8], const Word* wk, std::size_t stride,
                                        Schedule schedule) {
        Word a = state[0], b = state[1], c = state[2], d = state[3];
        Word e = state[4], f = state[5], g = state[6], h = state[7];
        Word bc = b ^ c;
#pragma GCC unroll 8
        for (int q = 0; q < 16; q += 2) {
            schedule(q);
            FourRounds(a, b, c, d, e, f, g, h, wk + stride * q, bc);
            schedule(q + 1);
            FourRounds(e, f, g, h, a, b, c, d, wk + stride * (q + 1), bc);
        }
        AddToState(state, a, b, c, d, e, f, g, h);
    }
};

}  // namespace

[[gnu::target("ssse3")]] void Sha256::CompressSsse3(std::uint32_t state[8],
                                                    const std::uint8_t* blocks, std::size_t count) {
    ClearUpperHalvesForSse();
    CompressInPasses<Sha256Schedule, U32x4>(state, blocks, count);
}

[[gnu::target("avx2,bmi,bmi2")]] void Sha256::CompressAvx2(std::uint32_t state[8],
                                                           const std::uint8_t* blocks,
                                                           std::size_t count) {
    CompressInPasses<Sha256Schedule, U32x8>(state, blocks, count);
}
#else
void Sha256::CompressSsse3(std::uint32_t state[8], const std::uint8_t* blocks, std::size_t count) {
    CompressPortable(state, blocks, count);
}
void Sha256::CompressAvx2(std::uint32_t state[8], const std::uint8_t* blocks, std::size_t count) {
    CompressPortable(state, blocks, count);
}
#endif

}  // namespace vorn::crypto
