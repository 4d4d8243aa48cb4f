// SHA-384/512 for CPUs with AVX2 but without AVX-512: the message schedule of the next block
// runs in vector registers, two words at a time, while the scalar rounds of this one rotate
// with rorx. The code also serves two blocks side by side in 256-bit registers, as the
// SHA-1 and SHA-256 kernels do; for the 64-bit words that measured no faster than one block
// in 128-bit registers, so the kernel uses the smaller latter.
#include "crypto/hash/Sha512.h"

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

struct Sha512Schedule {
    using Word = std::uint64_t;
    static constexpr std::size_t kRounds = 80;
    static constexpr std::size_t kRing = 8;
    static constexpr int kSlots = 40;

    template <class V>
    VORN_HASH_VECTOR static V Constants(int pair) {
        return RepeatInLanes<V>(kSha512Round + 2 * pair);
    }

    template <class V>
    VORN_HASH_VECTOR static V NextGroup(V (&x)[8], int p) {
        x[p & 7] = NextPair(x, p);
        return x[p & 7];
    }

    template <class V, class Schedule>
    VORN_HASH_VECTOR static void Rounds(Word state[8], const Word* wk, std::size_t stride,
                                        Schedule schedule) {
        Word a = state[0], b = state[1], c = state[2], d = state[3];
        Word e = state[4], f = state[5], g = state[6], h = state[7];
        Word bc = b ^ c;
#pragma GCC unroll 10
        for (int q = 0; q < 40; q += 4) {
            const Word* kw = wk + stride * static_cast<std::size_t>(q);
            schedule(q);
            Sha2LeanRound<Sha512Sigmas>(a, b, c, d, e, f, g, h, kw, bc);
            Sha2LeanRound<Sha512Sigmas>(h, a, b, c, d, e, f, g, kw + 1, bc);
            schedule(q + 1);
            Sha2LeanRound<Sha512Sigmas>(g, h, a, b, c, d, e, f, kw + stride, bc);
            Sha2LeanRound<Sha512Sigmas>(f, g, h, a, b, c, d, e, kw + stride + 1, bc);
            schedule(q + 2);
            Sha2LeanRound<Sha512Sigmas>(e, f, g, h, a, b, c, d, kw + 2 * stride, bc);
            Sha2LeanRound<Sha512Sigmas>(d, e, f, g, h, a, b, c, kw + 2 * stride + 1, bc);
            schedule(q + 3);
            Sha2LeanRound<Sha512Sigmas>(c, d, e, f, g, h, a, b, kw + 3 * stride, bc);
            Sha2LeanRound<Sha512Sigmas>(b, c, d, e, f, g, h, a, kw + 3 * stride + 1, bc);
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
