// SHA-512 block compression and padding (FIPS 180-2), shared with SHA-384.
#include "crypto/Sha512.h"

#include "crypto/Wipe.h"

#if defined(__x86_64__)
#include <immintrin.h>
// Defined on every x86-64 build, so the AVX-512 code is always compiled there; whether it runs is
// decided at run time by HasAvx512.
#define VORN_SHA512_HAVE_AVX512 1
#endif

namespace vorn::crypto {

using namespace hash_detail;

namespace {

// One constant per round, indexed by round number. The 64-byte alignment matters because LoadPairs
// and NextPair read pairs at kRound + 2 * i with aligned 16-byte loads.
alignas(64) constexpr std::uint64_t kRound[80] = {
    0x428a2f98d728ae22ull, 0x7137449123ef65cdull, 0xb5c0fbcfec4d3b2full, 0xe9b5dba58189dbbcull,
    0x3956c25bf348b538ull, 0x59f111f1b605d019ull, 0x923f82a4af194f9bull, 0xab1c5ed5da6d8118ull,
    0xd807aa98a3030242ull, 0x12835b0145706fbeull, 0x243185be4ee4b28cull, 0x550c7dc3d5ffb4e2ull,
    0x72be5d74f27b896full, 0x80deb1fe3b1696b1ull, 0x9bdc06a725c71235ull, 0xc19bf174cf692694ull,
    0xe49b69c19ef14ad2ull, 0xefbe4786384f25e3ull, 0x0fc19dc68b8cd5b5ull, 0x240ca1cc77ac9c65ull,
    0x2de92c6f592b0275ull, 0x4a7484aa6ea6e483ull, 0x5cb0a9dcbd41fbd4ull, 0x76f988da831153b5ull,
    0x983e5152ee66dfabull, 0xa831c66d2db43210ull, 0xb00327c898fb213full, 0xbf597fc7beef0ee4ull,
    0xc6e00bf33da88fc2ull, 0xd5a79147930aa725ull, 0x06ca6351e003826full, 0x142929670a0e6e70ull,
    0x27b70a8546d22ffcull, 0x2e1b21385c26c926ull, 0x4d2c6dfc5ac42aedull, 0x53380d139d95b3dfull,
    0x650a73548baf63deull, 0x766a0abb3c77b2a8ull, 0x81c2c92e47edaee6ull, 0x92722c851482353bull,
    0xa2bfe8a14cf10364ull, 0xa81a664bbc423001ull, 0xc24b8b70d0f89791ull, 0xc76c51a30654be30ull,
    0xd192e819d6ef5218ull, 0xd69906245565a910ull, 0xf40e35855771202aull, 0x106aa07032bbd1b8ull,
    0x19a4c116b8d2d0c8ull, 0x1e376c085141ab53ull, 0x2748774cdf8eeb99ull, 0x34b0bcb5e19b48a8ull,
    0x391c0cb3c5c95a63ull, 0x4ed8aa4ae3418acbull, 0x5b9cca4f7763e373ull, 0x682e6ff3d6b2b8a3ull,
    0x748f82ee5defb2fcull, 0x78a5636f43172f60ull, 0x84c87814a1f0ab72ull, 0x8cc702081a6439ecull,
    0x90befffa23631e28ull, 0xa4506cebde82bde9ull, 0xbef9a3f7b2c67915ull, 0xc67178f2e372532bull,
    0xca273eceea26619cull, 0xd186b8c721c0c207ull, 0xeada7dd6cde0eb1eull, 0xf57d4f7fee6ed178ull,
    0x06f067aa72176fbaull, 0x0a637dc5a2c898a6ull, 0x113f9804bef90daeull, 0x1b710b35131c471bull,
    0x28db77f523047d84ull, 0x32caab7b40c72493ull, 0x3c9ebe0a15c9bebcull, 0x431d67c49c100d4cull,
    0x4cc5d4becb3e42b6ull, 0x597f299cfc657e2aull, 0x5fcb6fab3ad6faecull, 0x6c44198c4a475817ull,
};

inline std::uint64_t BigSigma0(std::uint64_t x) {
    return Rotr64(x, 28) ^ Rotr64(x, 34) ^ Rotr64(x, 39);
}
inline std::uint64_t BigSigma1(std::uint64_t x) {
    return Rotr64(x, 14) ^ Rotr64(x, 18) ^ Rotr64(x, 41);
}
inline std::uint64_t SmallSigma0(std::uint64_t x) {
    return Rotr64(x, 1) ^ Rotr64(x, 8) ^ (x >> 7);
}
inline std::uint64_t SmallSigma1(std::uint64_t x) {
    return Rotr64(x, 19) ^ Rotr64(x, 61) ^ (x >> 6);
}
// Per bit, e chooses: where e is 1, g ^ (f ^ g) gives f; where e is 0 the AND is 0 and g passes.
inline std::uint64_t Choose(std::uint64_t e, std::uint64_t f, std::uint64_t g) {
    return g ^ (e & (f ^ g));
}
// Per bit, 1 when at least two inputs are 1; a=1, b=0, c=1 gives 0 | (1 & 1) = 1.
inline std::uint64_t Majority(std::uint64_t a, std::uint64_t b, std::uint64_t c) {
    return (a & b) | (c & (a | b));
}

// Roles by position: eight calls in a row bring every variable back to its own role.
[[gnu::always_inline]] inline void Round(std::uint64_t a, std::uint64_t b, std::uint64_t c,
                                         std::uint64_t& d, std::uint64_t e, std::uint64_t f,
                                         std::uint64_t g, std::uint64_t& h, std::uint64_t kw) {
    // After this h holds T1. Adding it into d gives the value the next call receives in the e
    // position.
    h += BigSigma1(e) + Choose(e, f, g) + kw;
    d += h;
    // Adding T2 turns h into the new a, which the next call receives in the a position.
    h += BigSigma0(a) + Majority(a, b, c);
}

// The kernel is written once and compiled twice: plainly, and with BMI2 so that every
// rotation becomes one rorx; that alone is worth about a tenth more speed.
[[gnu::always_inline]] inline void CompressBlocks(std::uint64_t state[8],
                                                  const std::uint8_t* blocks, std::size_t count) {
    // A 16-word ring: word i of the 80-word schedule lives in w[i & 15].
    std::uint64_t w[16];
    for (; count != 0; --count, blocks += Sha512Base::kBlockSize) {
        std::uint64_t a = state[0], b = state[1], c = state[2], d = state[3];
        std::uint64_t e = state[4], f = state[5], g = state[6], h = state[7];
#pragma GCC unroll 16
        for (int i = 0; i < 16; ++i)
            w[i] = LoadBe64(blocks + 8 * i);
        // Must be called with i rising by one, once each. For i >= 16 the slot still holds word i
        // - 16, and the += turns it into word i; for i = 16, w[0] gains SmallSigma1(word 14) +
        // word 9 + SmallSigma0(word 1).
        auto word = [&w](int i) {
            if (i >= 16) {
                w[i & 15] +=
                    SmallSigma1(w[(i - 2) & 15]) + w[(i - 7) & 15] + SmallSigma0(w[(i - 15) & 15]);
            }
            return w[i & 15] + kRound[i];
        };
#pragma GCC unroll 10
        for (int i = 0; i < 80; i += 8) {
            Round(a, b, c, d, e, f, g, h, word(i));
            Round(h, a, b, c, d, e, f, g, word(i + 1));
            Round(g, h, a, b, c, d, e, f, word(i + 2));
            Round(f, g, h, a, b, c, d, e, word(i + 3));
            Round(e, f, g, h, a, b, c, d, word(i + 4));
            Round(d, e, f, g, h, a, b, c, word(i + 5));
            Round(c, d, e, f, g, h, a, b, word(i + 6));
            Round(b, c, d, e, f, g, h, a, word(i + 7));
        }
        // The working variables are added into the chaining state, not stored over it; the next
        // block starts from these sums.
        state[0] += a;
        state[1] += b;
        state[2] += c;
        state[3] += d;
        state[4] += e;
        state[5] += f;
        state[6] += g;
        state[7] += h;
    }
    // Clears the message-derived schedule from the stack once every block is done.
    SecureZero(w, sizeof w);
}

}  // namespace

void Sha512Base::CompressPortable(std::uint64_t state[8], const std::uint8_t* blocks,
                                  std::size_t count) {
    CompressBlocks(state, blocks, count);
}

#if defined(__x86_64__)
// The target attribute compiles the always-inline CompressBlocks body again with BMI2 enabled;
// Compress calls it only when CpuHasBmi2() is true.
[[gnu::target("bmi2")]] void Sha512Base::CompressBmi2(std::uint64_t state[8],
                                                      const std::uint8_t* blocks,
                                                      std::size_t count) {
    CompressBlocks(state, blocks, count);
}
#else
void Sha512Base::CompressBmi2(std::uint64_t state[8], const std::uint8_t* blocks,
                              std::size_t count) {
    CompressBlocks(state, blocks, count);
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
    // _mm_set_epi8 lists bytes from the top down, so this mask reverses the byte order inside each
    // 8-byte half, turning big-endian words into native ones as LoadBe64 does.
    const __m128i byteSwap = _mm_set_epi8(8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7);
    for (int i = 0; i < 8; ++i) {
        // The input may be unaligned, hence loadu; the store into wk is aligned, which alignas(64)
        // on wk provides.
        w[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * i)),
                                byteSwap);
        _mm_store_si128(
            reinterpret_cast<__m128i*>(wk + 2 * i),
            _mm_add_epi64(w[i], _mm_load_si128(reinterpret_cast<const __m128i*>(kRound + 2 * i))));
    }
}

// Words 2t and 2t+1 of the schedule, from the ring of the last eight pairs.
VORN_SHA512_VECTOR void NextPair(int t, __m128i w[8], std::uint64_t* wk) {
    // w[t & 7] holds pair t - 8. For t = 8, minus16 is words 0,1, minus14 words 2,3, minus8 words
    // 8,9, minus6 words 10,11 and minus2 words 14,15.
    const __m128i minus16 = w[t & 7], minus14 = w[(t + 1) & 7];
    const __m128i minus8 = w[(t + 4) & 7], minus6 = w[(t + 5) & 7], minus2 = w[(t + 7) & 7];
    // Shifting the concatenation by 8 bytes gives the high word of minus16 and the low word of
    // minus14, which is words 1,2 for t = 8; minus7 likewise is words 9,10.
    const __m128i minus15 = _mm_alignr_epi8(minus14, minus16, 8);
    const __m128i minus7 = _mm_alignr_epi8(minus6, minus8, 8);
    // For example, word 16 = word 0 + SmallSigma0(word 1) + word 9 + SmallSigma1(word 14). Word 17
    // needs word 15, not word 16, so neither lane waits on the other.
    const __m128i next = _mm_add_epi64(_mm_add_epi64(minus16, SmallSigma0x2(minus15)),
                                       _mm_add_epi64(minus7, SmallSigma1x2(minus2)));
    // Overwrites pair t - 8, which no later pair reads.
    w[t & 7] = next;
    _mm_store_si128(
        reinterpret_cast<__m128i*>(wk + 2 * t),
        _mm_add_epi64(next, _mm_load_si128(reinterpret_cast<const __m128i*>(kRound + 2 * t))));
}

}  // namespace

[[gnu::target("bmi,bmi2,avx2,avx512f,avx512vl")]] void Sha512Base::CompressAvx512(
    std::uint64_t state[8], const std::uint8_t* blocks, std::size_t count) {
    // Returning here keeps LoadPairs from reading a first block that is not there.
    if (count == 0)
        return;
    // Schedule words plus round constants of this block and of the next, in turn.
    alignas(64) std::uint64_t wk[2][80];
    __m128i w[8];
    // Primes block 0 before any round runs: pairs 0 to 7 are loaded and pairs 8 to 39 computed, 80
    // words in all.
    LoadPairs(blocks, w, wk[0]);
#pragma GCC unroll 32
    for (int t = 8; t < 40; ++t)
        NextPair(t, w, wk[0]);

    int now = 0;
    for (; count != 0; --count, blocks += kBlockSize) {
        const std::uint64_t* kw = wk[now];
        // By now wk[now] is complete, so the ring w may be overwritten with the next block's first
        // eight pairs.
        std::uint64_t* next = wk[now ^ 1];
        // The last block schedules itself again rather than read past the input.
        LoadPairs(count > 1 ? blocks + kBlockSize : blocks, w, next);
        std::uint64_t a = state[0], b = state[1], c = state[2], d = state[3];
        std::uint64_t e = state[4], f = state[5], g = state[6], h = state[7];
#pragma GCC unroll 10
        // Pairs 8 + i / 2 to 11 + i / 2 of the next block are computed between rounds: 8 to 11 at
        // i = 0, up to 36 to 39 at i = 56. At i = 64 and i = 72 all 40 pairs are already done.
        for (int i = 0; i < 80; i += 8) {
            Round(a, b, c, d, e, f, g, h, kw[i]);
            Round(h, a, b, c, d, e, f, g, kw[i + 1]);
            if (i < 64)
                NextPair(8 + i / 2, w, next);
            Round(g, h, a, b, c, d, e, f, kw[i + 2]);
            Round(f, g, h, a, b, c, d, e, kw[i + 3]);
            if (i < 64)
                NextPair(9 + i / 2, w, next);
            Round(e, f, g, h, a, b, c, d, kw[i + 4]);
            Round(d, e, f, g, h, a, b, c, kw[i + 5]);
            if (i < 64)
                NextPair(10 + i / 2, w, next);
            Round(c, d, e, f, g, h, a, b, kw[i + 6]);
            Round(b, c, d, e, f, g, h, a, kw[i + 7]);
            if (i < 64)
                NextPair(11 + i / 2, w, next);
        }
        state[0] += a;
        state[1] += b;
        state[2] += c;
        state[3] += d;
        state[4] += e;
        state[5] += f;
        state[6] += g;
        state[7] += h;
        // Swaps buffers, so the schedule just built is read in the next iteration.
        now ^= 1;
    }
    // Clears both buffers of message-derived words from the stack.
    SecureZero(wk, sizeof wk);
}
#undef VORN_SHA512_VECTOR

bool Sha512Base::HasAvx512() {
    // The static local is set once, on the first call, with thread-safe initialisation. The comma
    // operator runs __builtin_cpu_init before the feature queries, and both AVX-512F and AVX-512VL
    // must be present.
    static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("avx512f") &&
                                                       __builtin_cpu_supports("avx512vl"));
    return has;
}
#else
void Sha512Base::CompressAvx512(std::uint64_t state[8], const std::uint8_t* blocks,
                                std::size_t count) {
    CompressPortable(state, blocks, count);
}

bool Sha512Base::HasAvx512() {
    return false;
}
#endif

void Sha512Base::Compress(std::uint64_t* state, const std::uint8_t* blocks, std::size_t count) {
    // Tried in order: AVX-512, then BMI2, then the portable kernel.
    if (HasAvx512())
        CompressAvx512(state, blocks, count);
    else if (CpuHasBmi2())
        CompressBmi2(state, blocks, count);
    else
        CompressPortable(state, blocks, count);
}

// This is a static array, so it outlives every object; Sha512Base keeps only a reference to its
// initial words, in initial_.
const std::uint64_t Sha512::kInitialState[8] = {
    0x6a09e667f3bcc908ull, 0xbb67ae8584caa73bull, 0x3c6ef372fe94f82bull, 0xa54ff53a5f1d36f1ull,
    0x510e527fade682d1ull, 0x9b05688c2b3e6c1full, 0x1f83d9abfb41bd6bull, 0x5be0cd19137e2179ull};

// Gives each message and its expected hex digest to KnownAnswersMatch and returns the result.
// "abc" fits in one 128-byte block. The second message is 112 bytes, too long to share a block
// with the padding byte and the 16-byte length.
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
