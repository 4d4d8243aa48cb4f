// SHA-384/512 for CPUs with AVX2 but without AVX-512: the message schedule runs in vector
// registers, two words at a time and eight pairs ahead of the scalar rounds, which rotate
// with rorx. The code also serves two blocks side by side in 256-bit registers, as the
// SHA-1 and SHA-256 kernels do; for the 64-bit words that measured slower than one block in
// 128-bit registers, so the kernel uses the latter.
#include "crypto/Sha512.h"

#include "crypto/Sha2Constants.h"
#include "crypto/Sha512Round.h"

#if defined(__x86_64__)
#include "crypto/HashVector.h"
#endif

namespace vorn::crypto {

using namespace hash_detail;

#if defined(__x86_64__)
namespace {

template <class V>
VORN_HASH_VECTOR V SmallSigma0(V x) {
    return Rotr<1>(x) ^ Rotr<8>(x) ^ (x >> 7);
}
template <class V>
VORN_HASH_VECTOR V SmallSigma1(V x) {
    return Rotr<19>(x) ^ Rotr<61>(x) ^ (x >> 6);
}

// Words 2p and 2p+1 of the schedule from the ring x of the last eight pairs, where
// x[p & 7] is pair p; no word of the pair depends on the other.
template <class V>
VORN_HASH_VECTOR V NextPair(const V (&x)[8], int p) {
    const V& minus16 = x[(p - 8) & 7];
    return minus16 + SmallSigma0(Pick<1, 2>(minus16, x[(p - 7) & 7])) +
           Pick<1, 2>(x[(p - 4) & 7], x[(p - 3) & 7]) + SmallSigma1(x[(p - 1) & 7]);
}

// The 80 rounds of one block whose words plus constants sit in pairs, `stride` words
// apart. With kSchedule the pairs from 8 on are worked out on the way, each sixteen
// rounds before it is needed.
struct Sha512Schedule {
    using Word = std::uint64_t;
    static constexpr std::size_t kRounds = 80;
    static constexpr std::size_t kRing = 8;

    template <class V>
    VORN_HASH_VECTOR static V Constants(int pair) {
        return RepeatInLanes<V>(kSha512Round + 2 * pair);
    }

    template <class V, bool kSchedule>
    VORN_HASH_VECTOR static void Rounds(Word state[8], Word* wk, std::size_t stride, V (&x)[8]) {
        Word a = state[0], b = state[1], c = state[2], d = state[3];
        Word e = state[4], f = state[5], g = state[6], h = state[7];
        auto schedule = [&x, wk, stride](int p) {
            if (kSchedule && p < 40) {
                x[p & 7] = NextPair(x, p);
                StoreWords(wk + stride * static_cast<std::size_t>(p), x[p & 7] + Constants<V>(p));
            }
        };
#pragma GCC unroll 10
        for (int q = 0; q < 40; q += 4) {
            const Word* kw = wk + stride * static_cast<std::size_t>(q);
            schedule(q + 8);
            Sha512Round(a, b, c, d, e, f, g, h, LoadWord(kw + 0));
            Sha512Round(h, a, b, c, d, e, f, g, LoadWord(kw + 1));
            schedule(q + 9);
            Sha512Round(g, h, a, b, c, d, e, f, LoadWord(kw + stride));
            Sha512Round(f, g, h, a, b, c, d, e, LoadWord(kw + stride + 1));
            schedule(q + 10);
            Sha512Round(e, f, g, h, a, b, c, d, LoadWord(kw + 2 * stride));
            Sha512Round(d, e, f, g, h, a, b, c, LoadWord(kw + 2 * stride + 1));
            schedule(q + 11);
            Sha512Round(c, d, e, f, g, h, a, b, LoadWord(kw + 3 * stride));
            Sha512Round(b, c, d, e, f, g, h, a, LoadWord(kw + 3 * stride + 1));
        }
        AddToState(state, a, b, c, d, e, f, g, h);
    }
};

}  // namespace

[[gnu::target("avx2,bmi,bmi2")]] void Sha512Base::CompressAvx2(std::uint64_t state[8],
                                                               const std::uint8_t* blocks,
                                                               std::size_t count) {
    CompressInPasses<Sha512Schedule, U64x2>(state, blocks, count);
}
#else
void Sha512Base::CompressAvx2(std::uint64_t state[8], const std::uint8_t* blocks,
                              std::size_t count) {
    CompressPortable(state, blocks, count);
}
#endif

}  // namespace vorn::crypto
