// SHA-1 block compression (portable and SHA-NI) and the padding of FIPS 180-2.
#include "crypto/hash/Sha1.h"

#include "crypto/CpuFeatures.h"
#include "crypto/Wipe.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Defined only on x86 targets; on other targets CompressShaNi falls back to the portable code.
#define VORN_SHA1_HAVE_SHANI 1
#endif

namespace vorn::crypto {

using namespace hash_detail;

namespace {

// Each bit comes from c where b is 1 and from d where b is 0.
inline std::uint32_t Choose(std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    return d ^ (b & (c ^ d));
}
inline std::uint32_t Parity(std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    return b ^ c ^ d;
}
inline std::uint32_t Majority(std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    // A bit is set when at least two of b, c and d have it set.
    return (b & c) | (d & (b | c));
}

}  // namespace

// Reads big-endian words and updates state in place for count 64-byte blocks.
void Sha1::CompressPortable(std::uint32_t state[5], const std::uint8_t* blocks, std::size_t count) {
    std::uint32_t w[16];
    for (; count != 0; --count, blocks += kBlockSize) {
        std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
#pragma GCC unroll 16
        for (int i = 0; i < 16; ++i)
            w[i] = LoadBe32(blocks + 4 * i);

        // The schedule runs in a 16-word ring; each round's word is made just in time.
        auto next = [&w](int i) {
            // The offsets i+13, i+8 and i+2 taken mod 16 are i-3, i-8 and i-14. At i = 16 this
            // reads w[13], w[8], w[2] and w[0], then overwrites w[0], which no later round needs.
            const std::uint32_t v =
                Rotl32(w[(i + 13) & 15] ^ w[(i + 8) & 15] ^ w[(i + 2) & 15] ^ w[i & 15], 1);
            w[i & 15] = v;
            return v;
        };
        // Five rounds rotate the roles of a..e back to where they started, so the
        // variables never move.
#define VORN_SHA1_ROUND(f, k, a, b, c, d, e, word)     \
    do {                                               \
        e += Rotl32(a, 5) + f(b, c, d) + (k) + (word); \
        b = Rotl32(b, 30);                             \
    } while (0)
// Each of the five rounds shifts the roles by one place, so after five rounds a to e are back in
// their own roles.
#define VORN_SHA1_FIVE(f, k, i, W)                  \
    VORN_SHA1_ROUND(f, k, a, b, c, d, e, W(i));     \
    VORN_SHA1_ROUND(f, k, e, a, b, c, d, W(i + 1)); \
    VORN_SHA1_ROUND(f, k, d, e, a, b, c, W(i + 2)); \
    VORN_SHA1_ROUND(f, k, c, d, e, a, b, W(i + 3)); \
    VORN_SHA1_ROUND(f, k, b, c, d, e, a, W(i + 4))
// W reads the loaded words directly, while N runs the schedule; rounds 16 and later need N.
#define VORN_SHA1_W(i) w[i]
#define VORN_SHA1_N(i) next(i)
        VORN_SHA1_FIVE(Choose, 0x5A827999u, 0, VORN_SHA1_W);
        VORN_SHA1_FIVE(Choose, 0x5A827999u, 5, VORN_SHA1_W);
        VORN_SHA1_FIVE(Choose, 0x5A827999u, 10, VORN_SHA1_W);
        // Round 15 is the last round that reads a loaded word and round 16 is the first that needs
        // the schedule, so rounds 15 to 19 are written out one by one.
        VORN_SHA1_ROUND(Choose, 0x5A827999u, a, b, c, d, e, w[15]);
        VORN_SHA1_ROUND(Choose, 0x5A827999u, e, a, b, c, d, next(16));
        VORN_SHA1_ROUND(Choose, 0x5A827999u, d, e, a, b, c, next(17));
        VORN_SHA1_ROUND(Choose, 0x5A827999u, c, d, e, a, b, next(18));
        VORN_SHA1_ROUND(Choose, 0x5A827999u, b, c, d, e, a, next(19));
        // The function and constant change every twenty rounds: Parity for 20-39, Majority for
        // 40-59, and Parity with a new constant for 60-79.
        VORN_SHA1_FIVE(Parity, 0x6ED9EBA1u, 20, VORN_SHA1_N);
        VORN_SHA1_FIVE(Parity, 0x6ED9EBA1u, 25, VORN_SHA1_N);
        VORN_SHA1_FIVE(Parity, 0x6ED9EBA1u, 30, VORN_SHA1_N);
        VORN_SHA1_FIVE(Parity, 0x6ED9EBA1u, 35, VORN_SHA1_N);
        VORN_SHA1_FIVE(Majority, 0x8F1BBCDCu, 40, VORN_SHA1_N);
        VORN_SHA1_FIVE(Majority, 0x8F1BBCDCu, 45, VORN_SHA1_N);
        VORN_SHA1_FIVE(Majority, 0x8F1BBCDCu, 50, VORN_SHA1_N);
        VORN_SHA1_FIVE(Majority, 0x8F1BBCDCu, 55, VORN_SHA1_N);
        VORN_SHA1_FIVE(Parity, 0xCA62C1D6u, 60, VORN_SHA1_N);
        VORN_SHA1_FIVE(Parity, 0xCA62C1D6u, 65, VORN_SHA1_N);
        VORN_SHA1_FIVE(Parity, 0xCA62C1D6u, 70, VORN_SHA1_N);
        VORN_SHA1_FIVE(Parity, 0xCA62C1D6u, 75, VORN_SHA1_N);
#undef VORN_SHA1_N
#undef VORN_SHA1_W
#undef VORN_SHA1_FIVE
#undef VORN_SHA1_ROUND

        AddToState(state, a, b, c, d, e);
    }
    // The schedule ring is wiped before return.
    SecureZero(w, sizeof w);
}

#ifdef VORN_SHA1_HAVE_SHANI
// The target attribute allows the SHA and SSE4.1 intrinsics in this function only; running it on a
// CPU without those features stops the program with an illegal instruction.
__attribute__((target("sha,sse4.1"))) void Sha1::CompressShaNi(std::uint32_t state[5],
                                                               const std::uint8_t* blocks,
                                                               std::size_t count) {
    ClearUpperHalvesForSse();
    // Words are big-endian in the message and the state sits reversed in the register.
    const __m128i byteSwap = _mm_set_epi64x(0x0001020304050607LL, 0x08090a0b0c0d0e0fLL);
    // Shuffle 0x1B reverses the four lanes, which puts a in the top lane as the SHA instructions
    // expect.
    __m128i abcd = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state));
    // e sits in the top lane with the other lanes zero.
    __m128i e0 = _mm_set_epi32(static_cast<int>(state[4]), 0, 0, 0);
    abcd = _mm_shuffle_epi32(abcd, 0x1B);

    for (; count != 0; --count, blocks += kBlockSize) {
        // Saved for adding back after the block, as in the portable code.
        const __m128i abcdSave = abcd;
        const __m128i eSave = e0;
        __m128i e1;
        __m128i m0 =
            _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks)), byteSwap);
        __m128i m1 = _mm_shuffle_epi8(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks + 16)), byteSwap);
        __m128i m2 = _mm_shuffle_epi8(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks + 32)), byteSwap);
        __m128i m3 = _mm_shuffle_epi8(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks + 48)), byteSwap);

        // Rounds 0-3
        e0 = _mm_add_epi32(e0, m0);
        e1 = abcd;
        // The immediate selects the function and constant: 0 for rounds 0-19, 1 for 20-39, 2 for
        // 40-59 and 3 for 60-79. Only this first group adds e directly; every later group gets it
        // from sha1nexte on the saved a.
        abcd = _mm_sha1rnds4_epu32(abcd, e0, 0);
        // Rounds 4-7
        e1 = _mm_sha1nexte_epu32(e1, m1);
        e0 = abcd;
        abcd = _mm_sha1rnds4_epu32(abcd, e1, 0);
        // msg1 and the xor begin the schedule for words that are finished by a later msg2.
        m0 = _mm_sha1msg1_epu32(m0, m1);
        // Rounds 8-11
        e0 = _mm_sha1nexte_epu32(e0, m2);
        e1 = abcd;
        abcd = _mm_sha1rnds4_epu32(abcd, e0, 0);
        m1 = _mm_sha1msg1_epu32(m1, m2);
        m0 = _mm_xor_si128(m0, m2);

        // Each four-round group from here on has one of four shapes; the message words
        // rotate through m0..m3 so the same sequence repeats.
#define VORN_SHA1NI_STEP(func, ea, eb, mA, mB, mC, mD) \
    eb = _mm_sha1nexte_epu32(eb, mA);                  \
    ea = abcd;                                         \
    mB = _mm_sha1msg2_epu32(mB, mA);                   \
    abcd = _mm_sha1rnds4_epu32(abcd, eb, func);        \
    mC = _mm_sha1msg1_epu32(mC, mA);                   \
    mD = _mm_xor_si128(mD, mA)

        // The immediates follow the twenty-round boundaries: groups 12-19 use 0, 20-39 use 1,
        // 40-59 use 2 and 60-67 use 3.
        VORN_SHA1NI_STEP(0, e0, e1, m3, m0, m2, m1);  // 12-15
        VORN_SHA1NI_STEP(0, e1, e0, m0, m1, m3, m2);  // 16-19
        VORN_SHA1NI_STEP(1, e0, e1, m1, m2, m0, m3);  // 20-23
        VORN_SHA1NI_STEP(1, e1, e0, m2, m3, m1, m0);  // 24-27
        VORN_SHA1NI_STEP(1, e0, e1, m3, m0, m2, m1);  // 28-31
        VORN_SHA1NI_STEP(1, e1, e0, m0, m1, m3, m2);  // 32-35
        VORN_SHA1NI_STEP(1, e0, e1, m1, m2, m0, m3);  // 36-39
        VORN_SHA1NI_STEP(2, e1, e0, m2, m3, m1, m0);  // 40-43
        VORN_SHA1NI_STEP(2, e0, e1, m3, m0, m2, m1);  // 44-47
        VORN_SHA1NI_STEP(2, e1, e0, m0, m1, m3, m2);  // 48-51
        VORN_SHA1NI_STEP(2, e0, e1, m1, m2, m0, m3);  // 52-55
        VORN_SHA1NI_STEP(2, e1, e0, m2, m3, m1, m0);  // 56-59
        VORN_SHA1NI_STEP(3, e0, e1, m3, m0, m2, m1);  // 60-63
        VORN_SHA1NI_STEP(3, e1, e0, m0, m1, m3, m2);  // 64-67
#undef VORN_SHA1NI_STEP
        // Rounds 68-71
        e1 = _mm_sha1nexte_epu32(e1, m1);
        e0 = abcd;
        m2 = _mm_sha1msg2_epu32(m2, m1);
        abcd = _mm_sha1rnds4_epu32(abcd, e1, 3);
        m3 = _mm_xor_si128(m3, m1);
        // Rounds 72-75
        e0 = _mm_sha1nexte_epu32(e0, m2);
        e1 = abcd;
        m3 = _mm_sha1msg2_epu32(m3, m2);
        abcd = _mm_sha1rnds4_epu32(abcd, e0, 3);
        // Rounds 76-79
        e1 = _mm_sha1nexte_epu32(e1, m3);
        e0 = abcd;
        abcd = _mm_sha1rnds4_epu32(abcd, e1, 3);

        // e0 holds a from before the last four rounds, which is where e comes from.
        e0 = _mm_sha1nexte_epu32(e0, eSave);
        // The saved a to d are added back here; e was added back by the sha1nexte above with
        // eSave.
        abcd = _mm_add_epi32(abcd, abcdSave);
    }

    // The lanes are put back in memory order before the store.
    abcd = _mm_shuffle_epi32(abcd, 0x1B);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), abcd);
    // e is read from the top lane, where the loop keeps it.
    state[4] = static_cast<std::uint32_t>(_mm_extract_epi32(e0, 3));
}
#else
// On targets other than x86 this name runs the portable code.
void Sha1::CompressShaNi(std::uint32_t state[5], const std::uint8_t* blocks, std::size_t count) {
    CompressPortable(state, blocks, count);
}
#endif

const std::uint32_t Sha1::kInitialState[5] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u,
                                              0xC3D2E1F0u};

std::span<const CompressKernel<std::uint32_t>> Sha1::Kernels() {
    return kShaNiAndVectorKernels<Sha1, std::uint32_t>;
}

const CompressKernel<std::uint32_t>& Sha1::ActiveKernel() {
    return ChooseKernel(Kernels());
}

// The kernel chosen by ActiveKernel is called on every call.
void Sha1::Compress(std::uint32_t* state, const std::uint8_t* blocks, std::size_t count) {
    ActiveKernel().compress(state, blocks, count);
}

// Compares the digests of two inputs against stored hex strings; the second input is longer than
// one block, so it also exercises the schedule across blocks.
bool Sha1::SelfTest() {
    return KnownAnswersMatch<Sha1>({{"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
                                    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
                                     "84983e441c3bd26ebaae4aa1f95129e5e54670f1"}});
}

}  // namespace vorn::crypto
