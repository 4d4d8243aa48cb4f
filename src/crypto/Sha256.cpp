// SHA-256 block compression (portable and SHA-NI) and the padding of FIPS 180-2.
#include "crypto/Sha256.h"

#include "crypto/CpuFeatures.h"
#include "crypto/Sha2Constants.h"
#include "crypto/Wipe.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Set only for x86 targets, where the SHA-NI intrinsics exist. Elsewhere CompressShaNi falls back
// to the portable code.
#define VORN_SHA256_HAVE_SHANI 1
#endif

namespace vorn::crypto {

using namespace hash_detail;

namespace {

inline std::uint32_t BigSigma0(std::uint32_t x) {
    return Rotr32(x, 2) ^ Rotr32(x, 13) ^ Rotr32(x, 22);
}
inline std::uint32_t BigSigma1(std::uint32_t x) {
    return Rotr32(x, 6) ^ Rotr32(x, 11) ^ Rotr32(x, 25);
}
inline std::uint32_t SmallSigma0(std::uint32_t x) {
    return Rotr32(x, 7) ^ Rotr32(x, 18) ^ (x >> 3);
}
inline std::uint32_t SmallSigma1(std::uint32_t x) {
    return Rotr32(x, 17) ^ Rotr32(x, 19) ^ (x >> 10);
}
// Same as (e & f) | (~e & g): where e has a 1 the bit comes from f, otherwise from g, with one
// fewer operation.
inline std::uint32_t Choose(std::uint32_t e, std::uint32_t f, std::uint32_t g) {
    return g ^ (e & (f ^ g));
}
// Gives 1 where at least two of a, b and c have a 1.
inline std::uint32_t Majority(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    return (a & b) | (c & (a | b));
}

// One round with the roles of the eight working variables given by position, so that
// eight calls in a row bring every variable back to its own role without any moves.
inline void Round(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t& d,
                  std::uint32_t e, std::uint32_t f, std::uint32_t g, std::uint32_t& h,
                  std::uint32_t kw) {
    // h gathers T1 and adds it into d, which becomes the next e. h then adds T2 and becomes the
    // next a. Only d and h change, so the caller rotates roles by passing the variables one place
    // along.
    h += BigSigma1(e) + Choose(e, f, g) + kw;
    d += h;
    h += BigSigma0(a) + Majority(a, b, c);
}

}  // namespace

// For each 64-byte block it loads 16 big-endian words, runs 64 rounds and adds the result into
// state. A count of 0 leaves state untouched.
void Sha256::CompressPortable(std::uint32_t state[8], const std::uint8_t* blocks,
                              std::size_t count) {
    std::uint32_t w[16];
    for (; count != 0; --count, blocks += kBlockSize) {
        std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
        std::uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
#pragma GCC unroll 16
        for (int i = 0; i < 16; ++i)
            w[i] = LoadBe32(blocks + 4 * i);
        // The schedule lives in a 16-word ring and is extended just before it is used.
        auto word = [&w](int i) {
            // i & 15 equals (i - 16) & 15, so word i overwrites word i - 16, which no later step
            // reads. For i = 16 this is w[0] += SmallSigma1(w[14]) + w[9] + SmallSigma0(w[1]).
            if (i >= 16) {
                w[i & 15] +=
                    SmallSigma1(w[(i - 2) & 15]) + w[(i - 7) & 15] + SmallSigma0(w[(i - 15) & 15]);
            }
            return w[i & 15] + kSha256Round[i];
        };
#pragma GCC unroll 8
        // Each call passes the variables one position on. After eight calls every name holds its
        // own role again, so the loop body repeats unchanged.
        for (int i = 0; i < 64; i += 8) {
            Round(a, b, c, d, e, f, g, h, word(i));
            Round(h, a, b, c, d, e, f, g, word(i + 1));
            Round(g, h, a, b, c, d, e, f, word(i + 2));
            Round(f, g, h, a, b, c, d, e, word(i + 3));
            Round(e, f, g, h, a, b, c, d, word(i + 4));
            Round(d, e, f, g, h, a, b, c, word(i + 5));
            Round(c, d, e, f, g, h, a, b, word(i + 6));
            Round(b, c, d, e, f, g, h, a, word(i + 7));
        }
        state[0] += a;
        state[1] += b;
        state[2] += c;
        state[3] += d;
        state[4] += e;
        state[5] += f;
        state[6] += g;
        state[7] += h;
    }
    SecureZero(w, sizeof w);
}

#ifdef VORN_SHA256_HAVE_SHANI
// The helpers carry the same target as CompressShaNi so they can be inlined into it.
#define VORN_SHANI_INLINE __attribute__((target("sha,sse4.1"), always_inline)) inline

namespace {

VORN_SHANI_INLINE __m128i RoundKeys(int i) {
    // _mm_load_si128 needs a 16-byte aligned address. Every i passed is a multiple of 4, which is
    // a 16-byte step through the table.
    return _mm_load_si128(reinterpret_cast<const __m128i*>(kSha256Round + i));
}

VORN_SHANI_INLINE __m128i LoadWords(const std::uint8_t* p) {
    // Reverses the bytes within each 32-bit lane, turning big-endian message words into native
    // ones.
    const __m128i byteSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
    return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), byteSwap);
}

// Four rounds on words that already carry their round constants.
VORN_SHANI_INLINE void FourRounds(__m128i& state0, __m128i& state1, __m128i words) {
    // Each sha256rnds2 does two rounds with the low two words of its third operand. The 0x0E
    // shuffle moves the high two words down for the second pair.
    state1 = _mm_sha256rnds2_epu32(state1, state0, words);
    state0 = _mm_sha256rnds2_epu32(state0, state1, _mm_shuffle_epi32(words, 0x0E));
}

// Four rounds on cur while finishing the schedule of next and, when asked, starting prev's.
VORN_SHANI_INLINE void FourRoundsScheduling(__m128i& state0, __m128i& state1, int i, __m128i cur,
                                            __m128i& prev, __m128i& next, bool startPrev) {
    const __m128i words = _mm_add_epi32(cur, RoundKeys(i));
    state1 = _mm_sha256rnds2_epu32(state1, state0, words);
    // next already holds the msg1 part of its words. This adds the words seven back, taken across
    // prev and cur by alignr, and msg2 then adds the SmallSigma1 part.
    next = _mm_add_epi32(next, _mm_alignr_epi8(cur, prev, 4));
    next = _mm_sha256msg2_epu32(next, cur);
    state0 = _mm_sha256rnds2_epu32(state0, state1, _mm_shuffle_epi32(words, 0x0E));
    if (startPrev)
        prev = _mm_sha256msg1_epu32(prev, cur);
}

}  // namespace

// Three plain groups, twelve scheduling groups and a final plain group make sixteen groups of four
// rounds, the 64 rounds of each block.
__attribute__((target("sha,sse4.1"))) void Sha256::CompressShaNi(std::uint32_t state[8],
                                                                 const std::uint8_t* blocks,
                                                                 std::size_t count) {
    // The instructions want the state as ABEF and CDGH.
    __m128i tmp = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0xB1);
    __m128i state1 =
        _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state + 4)), 0x1B);
    __m128i state0 = _mm_alignr_epi8(tmp, state1, 8);
    state1 = _mm_blend_epi16(state1, tmp, 0xF0);

    for (; count != 0; --count, blocks += kBlockSize) {
        const __m128i abefSave = state0;
        const __m128i cdghSave = state1;
        __m128i m0 = LoadWords(blocks), m1 = LoadWords(blocks + 16);
        __m128i m2 = LoadWords(blocks + 32), m3 = LoadWords(blocks + 48);

        FourRounds(state0, state1, _mm_add_epi32(m0, RoundKeys(0)));
        FourRounds(state0, state1, _mm_add_epi32(m1, RoundKeys(4)));
        // msg1 starts the words for rounds 16 to 19 from m0 and m1 before they are needed.
        m0 = _mm_sha256msg1_epu32(m0, m1);
        FourRounds(state0, state1, _mm_add_epi32(m2, RoundKeys(8)));
        m1 = _mm_sha256msg1_epu32(m1, m2);
        FourRoundsScheduling(state0, state1, 12, m3, m2, m0, true);
        FourRoundsScheduling(state0, state1, 16, m0, m3, m1, true);
        FourRoundsScheduling(state0, state1, 20, m1, m0, m2, true);
        FourRoundsScheduling(state0, state1, 24, m2, m1, m3, true);
        FourRoundsScheduling(state0, state1, 28, m3, m2, m0, true);
        FourRoundsScheduling(state0, state1, 32, m0, m3, m1, true);
        FourRoundsScheduling(state0, state1, 36, m1, m0, m2, true);
        FourRoundsScheduling(state0, state1, 40, m2, m1, m3, true);
        FourRoundsScheduling(state0, state1, 44, m3, m2, m0, true);
        FourRoundsScheduling(state0, state1, 48, m0, m3, m1, true);
        FourRoundsScheduling(state0, state1, 52, m1, m0, m2, false);
        FourRoundsScheduling(state0, state1, 56, m2, m1, m3, false);
        FourRounds(state0, state1, _mm_add_epi32(m3, RoundKeys(60)));

        state0 = _mm_add_epi32(state0, abefSave);
        state1 = _mm_add_epi32(state1, cdghSave);
    }

    // Undoes the ABEF/CDGH packing so state is back in A..H order.
    tmp = _mm_shuffle_epi32(state0, 0x1B);
    state1 = _mm_shuffle_epi32(state1, 0xB1);
    state0 = _mm_blend_epi16(tmp, state1, 0xF0);
    state1 = _mm_alignr_epi8(state1, tmp, 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), state0);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), state1);
}
#else
// On non-x86 builds this name still exists for the kernel table and gives the same result through
// CompressPortable.
void Sha256::CompressShaNi(std::uint32_t state[8], const std::uint8_t* blocks, std::size_t count) {
    CompressPortable(state, blocks, count);
}
#endif

const std::uint32_t Sha256::kInitialState[8] = {0x6a09e667u, 0xbb67ae85u, 0x3c6ef372u, 0xa54ff53au,
                                                0x510e527fu, 0x9b05688cu, 0x1f83d9abu, 0x5be0cd19u};

// The portable entry needs no features, and CryptoFeaturesAllow(0) is always true because 0 &
// anything is 0, so at least one entry always qualifies.
std::span<const CompressKernel<std::uint32_t>> Sha256::Kernels() {
    static constexpr CompressKernel<std::uint32_t> kKernels[] = {
        {"shani", kCpuShaNi, &CompressShaNi},
        {"avx2", kCpuAvx2 | kCpuBmi2, &CompressAvx2},
        {"ssse3", kCpuSsse3, &CompressSsse3},
        {"portable", 0, &CompressPortable},
    };
    return kKernels;
}

const CompressKernel<std::uint32_t>& Sha256::ActiveKernel() {
    return ChooseKernel(Kernels());
}

// The kernel is looked up on every call, not fixed when the object is made.
void Sha256::Compress(std::uint32_t* state, const std::uint8_t* blocks, std::size_t count) {
    ActiveKernel().compress(state, blocks, count);
}

// The 56-byte message needs two blocks once padded (56 + 1 + 8 > 64), so the two-block path and
// padding that spills into a second block are checked alongside the one-block case.
bool Sha256::SelfTest() {
    return KnownAnswersMatch<Sha256>(
        {{"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
         {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
          "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"}});
}

}  // namespace vorn::crypto
