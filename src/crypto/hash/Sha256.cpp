// SHA-256 block compression (portable and SHA-NI) and the padding of FIPS 180-2.
#include "crypto/hash/Sha256.h"

#include "crypto/CpuFeatures.h"
#include "crypto/Wipe.h"
#include "crypto/hash/Sha2Constants.h"
#include "crypto/hash/Sha2Portable.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Defined only for x86 targets; elsewhere CompressShaNi below simply runs the portable kernel.
#define VORN_SHA256_HAVE_SHANI 1
#endif

namespace vorn::crypto {

using namespace hash_detail;

namespace {

// Traits that CompressSha2Portable reads: word type, 64 rounds, round constants, big-endian loads
// and the sigmas. Both Big0 and the schedule sigmas follow kRotationsOverwrite, so on x86 without
// BMI2 they take the nested form, which copies the word once instead of three times.
struct Sha256Portable {
    using Word = std::uint32_t;
    using Sigmas = Sha2Sigmas<2, 13, 22, 6, 11, 25, kRotationsOverwrite>;
    static constexpr std::size_t kRounds = 64;
    static constexpr const Word* kRoundConstants = kSha256Round;

    [[gnu::always_inline]] static Word LoadWord(const std::uint8_t* p) { return LoadBe32(p); }
    [[gnu::always_inline]] static Word SmallSigma0(Word x) {
        return SmallSigma<7, 18, 3, kRotationsOverwrite>(x);
    }
    [[gnu::always_inline]] static Word SmallSigma1(Word x) {
        return SmallSigma<17, 19, 10, kRotationsOverwrite>(x);
    }
};

}  // namespace

void Sha256::CompressPortable(std::uint32_t state[8], const std::uint8_t* blocks,
                              std::size_t count) {
    CompressSha2Portable<Sha256Portable>(state, blocks, count);
}

#ifdef VORN_SHA256_HAVE_SHANI
#define VORN_SHANI_INLINE __attribute__((target("sha,sse4.1"), always_inline)) inline

namespace {

// _mm_load_si128 needs a 16-byte aligned address, so kSha256Round must be aligned and i a multiple
// of four; every call here passes 0, 4, …, 60.
VORN_SHANI_INLINE __m128i RoundKeys(int i) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(kSha256Round + i));
}

VORN_SHANI_INLINE __m128i LoadWords(const std::uint8_t* p) {
    // Reverses the bytes inside each 32-bit lane: the low selector lists source bytes 3,2,1,0 then
    // 7,6,5,4, turning the block's big-endian words into native ones.
    const __m128i byteSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
    return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), byteSwap);
}

// Four rounds on words that already carry their round constants.
VORN_SHANI_INLINE void FourRounds(__m128i& state0, __m128i& state1, __m128i words) {
    // sha256rnds2 runs two rounds on the low two words of its third operand and returns the new
    // ABEF. Storing it in state1 lets the old ABEF in state0 serve as CDGH for the next call. The
    // shuffle brings the upper two words down, and after both calls state0 holds ABEF again.
    state1 = _mm_sha256rnds2_epu32(state1, state0, words);
    state0 = _mm_sha256rnds2_epu32(state0, state1, _mm_shuffle_epi32(words, 0x0E));
}

// Four rounds on cur while finishing the schedule of next and, when asked, starting prev's.
VORN_SHANI_INLINE void FourRoundsScheduling(__m128i& state0, __m128i& state1, int i, __m128i cur,
                                            __m128i& prev, __m128i& next, bool startPrev) {
    // Each call finishes one group of four schedule words while the rounds run. It adds W[t-7] to
    // next (the align takes prev's upper three words and cur's first), and msg2 adds the sigma1
    // terms from cur. msg1 then starts W[t-16] + sigma0(W[t-15]) for the group after that.
    const __m128i words = _mm_add_epi32(cur, RoundKeys(i));
    state1 = _mm_sha256rnds2_epu32(state1, state0, words);
    next = _mm_add_epi32(next, _mm_alignr_epi8(cur, prev, 4));
    next = _mm_sha256msg2_epu32(next, cur);
    state0 = _mm_sha256rnds2_epu32(state0, state1, _mm_shuffle_epi32(words, 0x0E));
    if (startPrev)
        prev = _mm_sha256msg1_epu32(prev, cur);
}

}  // namespace

__attribute__((target("sha,sse4.1"))) void Sha256::CompressShaNi(std::uint32_t state[8],
                                                                 const std::uint8_t* blocks,
                                                                 std::size_t count) {
    ClearUpperHalvesForSse();
    // The instructions want the state as ABEF and CDGH.
    __m128i tmp = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0xB1);
    __m128i state1 =
        _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state + 4)), 0x1B);
    // Listing lanes low to high, tmp is B,A,D,C and state1 H,G,F,E. The align takes F,E then B,A,
    // giving ABEF; the blend keeps H,G and takes D,C, giving CDGH.
    __m128i state0 = _mm_alignr_epi8(tmp, state1, 8);
    state1 = _mm_blend_epi16(state1, tmp, 0xF0);

    // With count zero the loop never runs and the state is stored back unchanged.
    for (; count != 0; --count, blocks += kBlockSize) {
        const __m128i abefSave = state0;
        const __m128i cdghSave = state1;
        __m128i m0 = LoadWords(blocks), m1 = LoadWords(blocks + 16);
        __m128i m2 = LoadWords(blocks + 32), m3 = LoadWords(blocks + 48);

        FourRounds(state0, state1, _mm_add_epi32(m0, RoundKeys(0)));
        FourRounds(state0, state1, _mm_add_epi32(m1, RoundKeys(4)));
        // msg1 begins the sigma0 halves of words 16–19 and 20–23 before the scheduling calls need
        // them.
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
        // By now every word through 63 is under way, so these two calls start no further group.
        FourRoundsScheduling(state0, state1, 52, m1, m0, m2, false);
        FourRoundsScheduling(state0, state1, 56, m2, m1, m3, false);
        FourRounds(state0, state1, _mm_add_epi32(m3, RoundKeys(60)));

        // Feed-forward: this block's input state is added to its output.
        state0 = _mm_add_epi32(state0, abefSave);
        state1 = _mm_add_epi32(state1, cdghSave);
    }

    // Undoes the ABEF/CDGH packing so the stores write A..D and E..H in order.
    tmp = _mm_shuffle_epi32(state0, 0x1B);
    state1 = _mm_shuffle_epi32(state1, 0xB1);
    state0 = _mm_blend_epi16(tmp, state1, 0xF0);
    state1 = _mm_alignr_epi8(state1, tmp, 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), state0);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), state1);
}
#else
void Sha256::CompressShaNi(std::uint32_t state[8], const std::uint8_t* blocks, std::size_t count) {
    CompressPortable(state, blocks, count);
}
#endif

const std::uint32_t Sha256::kInitialState[8] = {0x6a09e667u, 0xbb67ae85u, 0x3c6ef372u, 0xa54ff53au,
                                                0x510e527fu, 0x9b05688cu, 0x1f83d9abu, 0x5be0cd19u};

std::span<const CompressKernel<std::uint32_t>> Sha256::Kernels() {
    return kShaNiAndVectorKernels<Sha256, std::uint32_t>;
}

const CompressKernel<std::uint32_t>& Sha256::ActiveKernel() {
    return ChooseKernel(Kernels());
}

// Looks up the kernel on every call and hands it the whole run of blocks.
void Sha256::Compress(std::uint32_t* state, const std::uint8_t* blocks, std::size_t count) {
    ActiveKernel().compress(state, blocks, count);
}

// "abc" fills one block. The 56-byte message plus 0x80 and an 8-byte length comes to 65 bytes, so
// it spills into a second block and also tests the padding path.
bool Sha256::SelfTest() {
    return KnownAnswersMatch<Sha256>(
        {{"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
         {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
          "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"}});
}

}  // namespace vorn::crypto
