// SHA-512 block compression and padding (FIPS 180-2), shared with SHA-384.
#include "crypto/hash/Sha512.h"

#include "crypto/Wipe.h"
#include "crypto/hash/Sha2Constants.h"
#include "crypto/hash/Sha2Portable.h"
#include "crypto/hash/Sha512Round.h"

#if defined(__x86_64__)
#include <immintrin.h>
#define VORN_SHA512_HAVE_AVX512 1
#endif

namespace vorn::crypto {

using namespace hash_detail;

namespace {

// kNested: the rotations overwrite their operand (no BMI2), so Sigma0 and the schedule's
// sigmas take the nested form, which needs one copy of the word instead of three.
template <bool kNested>
struct Sha512Portable {
    using Word = std::uint64_t;
    using Sigmas = Sha2Sigmas<28, 34, 39, 14, 18, 41, kNested>;
    static constexpr std::size_t kRounds = 80;
    static constexpr const Word* kRoundConstants = kSha512Round;

    [[gnu::always_inline]] static Word LoadWord(const std::uint8_t* p) { return LoadBe64(p); }
    [[gnu::always_inline]] static Word SmallSigma0(Word x) {
        return SmallSigma<1, 8, 7, kNested>(x);
    }
    [[gnu::always_inline]] static Word SmallSigma1(Word x) {
        return SmallSigma<19, 61, 6, kNested>(x);
    }
};

}  // namespace

// The kernel is written once and compiled twice: plainly, and with BMI2 so that every
// rotation becomes one rorx that leaves its operand alone.
void Sha512Base::CompressPortable(std::uint64_t state[8], const std::uint8_t* blocks,
                                  std::size_t count) {
    CompressSha2Portable<Sha512Portable<kRotationsOverwrite>>(state, blocks, count);
}

#if defined(__x86_64__)
[[gnu::target("bmi2")]] void Sha512Base::CompressBmi2(std::uint64_t state[8],
                                                      const std::uint8_t* blocks,
                                                      std::size_t count) {
    CompressSha2Portable<Sha512Portable<false>>(state, blocks, count);
}
#else
void Sha512Base::CompressBmi2(std::uint64_t state[8], const std::uint8_t* blocks,
                              std::size_t count) {
    CompressPortable(state, blocks, count);
}
#endif

#ifdef VORN_SHA512_HAVE_AVX512
// With AVX-512VL the message schedule runs two words at a time in vector registers, one
// rotate instruction per rotation, and is worked out for the next block while the scalar
// rounds of this one run, so the two kinds of work overlap instead of taking turns.
#define VORN_SHA512_VECTOR \
    [[gnu::target("bmi,bmi2,avx2,avx512f,avx512vl"), gnu::always_inline]] inline

namespace {

VORN_SHA512_VECTOR __m128i SmallSigma0x2(__m128i x) {
    return _mm_ternarylogic_epi64(_mm_ror_epi64(x, 1), _mm_ror_epi64(x, 8), _mm_srli_epi64(x, 7),
                                  0x96);
}
VORN_SHA512_VECTOR __m128i SmallSigma1x2(__m128i x) {
    return _mm_ternarylogic_epi64(_mm_ror_epi64(x, 19), _mm_ror_epi64(x, 61), _mm_srli_epi64(x, 6),
                                  0x96);
}

// Loads a block's sixteen words as eight pairs and stores them with their round constants.
VORN_SHA512_VECTOR void LoadPairs(const std::uint8_t* block, __m128i w[8], std::uint64_t* wk) {
    const __m128i byteSwap = _mm_set_epi8(8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7);
    for (int i = 0; i < 8; ++i) {
        w[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * i)),
                                byteSwap);
        _mm_store_si128(
            reinterpret_cast<__m128i*>(wk + 2 * i),
            _mm_add_epi64(w[i],
                          _mm_load_si128(reinterpret_cast<const __m128i*>(kSha512Round + 2 * i))));
    }
}

// Words 2t and 2t+1 of the schedule, from the ring of the last eight pairs.
VORN_SHA512_VECTOR void NextPair(int t, __m128i w[8], std::uint64_t* wk) {
    const __m128i minus16 = w[t & 7], minus14 = w[(t + 1) & 7];
    const __m128i minus8 = w[(t + 4) & 7], minus6 = w[(t + 5) & 7], minus2 = w[(t + 7) & 7];
    const __m128i minus15 = _mm_alignr_epi8(minus14, minus16, 8);
    const __m128i minus7 = _mm_alignr_epi8(minus6, minus8, 8);
    const __m128i next = _mm_add_epi64(_mm_add_epi64(minus16, SmallSigma0x2(minus15)),
                                       _mm_add_epi64(minus7, SmallSigma1x2(minus2)));
    w[t & 7] = next;
    _mm_store_si128(
        reinterpret_cast<__m128i*>(wk + 2 * t),
        _mm_add_epi64(next,
                      _mm_load_si128(reinterpret_cast<const __m128i*>(kSha512Round + 2 * t))));
}

}  // namespace

[[gnu::target("bmi,bmi2,avx2,avx512f,avx512vl")]] void Sha512Base::CompressAvx512(
    std::uint64_t state[8], const std::uint8_t* blocks, std::size_t count) {
    if (count == 0)
        return;
    // Schedule words plus round constants of this block and of the next, in turn.
    alignas(64) std::uint64_t wk[2][80];
    __m128i w[8];
    LoadPairs(blocks, w, wk[0]);
#pragma GCC unroll 32
    for (int t = 8; t < 40; ++t)
        NextPair(t, w, wk[0]);

    int now = 0;
    for (; count != 0; --count, blocks += kBlockSize) {
        const std::uint64_t* kw = wk[now];
        std::uint64_t* next = wk[now ^ 1];
        // The last block schedules itself again rather than read past the input.
        LoadPairs(count > 1 ? blocks + kBlockSize : blocks, w, next);
        std::uint64_t a = state[0], b = state[1], c = state[2], d = state[3];
        std::uint64_t e = state[4], f = state[5], g = state[6], h = state[7];
#pragma GCC unroll 10
        for (int i = 0; i < 80; i += 8) {
            Sha512Round(a, b, c, d, e, f, g, h, kw[i]);
            Sha512Round(h, a, b, c, d, e, f, g, kw[i + 1]);
            if (i < 64)
                NextPair(8 + i / 2, w, next);
            Sha512Round(g, h, a, b, c, d, e, f, kw[i + 2]);
            Sha512Round(f, g, h, a, b, c, d, e, kw[i + 3]);
            if (i < 64)
                NextPair(9 + i / 2, w, next);
            Sha512Round(e, f, g, h, a, b, c, d, kw[i + 4]);
            Sha512Round(d, e, f, g, h, a, b, c, kw[i + 5]);
            if (i < 64)
                NextPair(10 + i / 2, w, next);
            Sha512Round(c, d, e, f, g, h, a, b, kw[i + 6]);
            Sha512Round(b, c, d, e, f, g, h, a, kw[i + 7]);
            if (i < 64)
                NextPair(11 + i / 2, w, next);
        }
        AddToState(state, a, b, c, d, e, f, g, h);
        now ^= 1;
    }
    SecureZero(wk, sizeof wk);
}
#undef VORN_SHA512_VECTOR

#else
void Sha512Base::CompressAvx512(std::uint64_t state[8], const std::uint8_t* blocks,
                                std::size_t count) {
    CompressPortable(state, blocks, count);
}
#endif

std::span<const CompressKernel<std::uint64_t>> Sha512Base::Kernels() {
    static constexpr CompressKernel<std::uint64_t> kKernels[] = {
        {"avx512", kCpuAvx512 | kCpuBmi2, &CompressAvx512},
        {"avx2", kCpuAvx2 | kCpuBmi2, &CompressAvx2},
        {"bmi2", kCpuBmi2, &CompressBmi2},
        {"portable", 0, &CompressPortable},
    };
    return kKernels;
}

const CompressKernel<std::uint64_t>& Sha512Base::ActiveKernel() {
    return ChooseKernel(Kernels());
}

void Sha512Base::Compress(std::uint64_t* state, const std::uint8_t* blocks, std::size_t count) {
    ActiveKernel().compress(state, blocks, count);
}

const std::uint64_t Sha512::kInitialState[8] = {
    0x6a09e667f3bcc908ull, 0xbb67ae8584caa73bull, 0x3c6ef372fe94f82bull, 0xa54ff53a5f1d36f1ull,
    0x510e527fade682d1ull, 0x9b05688c2b3e6c1full, 0x1f83d9abfb41bd6bull, 0x5be0cd19137e2179ull};

bool Sha512::SelfTest() {
    return KnownAnswersMatch<Sha512>(
        {{"abc",
          "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c2"
          "3a3feebbd454d4423643ce80e2a9ac94fa54ca49f"},
         {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnop"
          "qrlmnopqrsmnopqrstnopqrstu",
          "8e959b75dae313da8cf4f72814fc143f8f7779c6eb9f7fa17299aeadb6889018501d289e4900f7e4331b99d"
          "ec4b5433ac7d329eeb6dd26545e96e55b874be909"}});
}

}  // namespace vorn::crypto
