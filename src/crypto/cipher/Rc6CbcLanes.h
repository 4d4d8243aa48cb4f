// The body of the RC6 CBC decryption kernels that keep eight blocks in the eight lanes of
// 256-bit registers: CBC decryption has no chain between blocks, so every operation of a
// round (multiply, variable rotation) is one vector instruction for eight blocks, and four
// such groups run side by side. Included once per instruction set, inside
// vorn::crypto::rc6_detail on x86-64, with
//   VORN_RC6_TARGET    the target attribute's text ("avx2", ...)
//   VORN_RC6_ROTR      (x, n): right rotation of each lane of x by the lane of n, modulo 32
//   VORN_RC6_ENTRY     the name of the entry point, declared in Rc6Avx2.h
// and <cstring> and <immintrin.h> included before that namespace opens.
// No include guard: each including file stamps out its own copy.

namespace {

using U32x8 = std::uint32_t __attribute__((vector_size(32)));

#define VORN_RC6_VECTOR [[gnu::always_inline, gnu::target(VORN_RC6_TARGET)]] inline

VORN_RC6_VECTOR U32x8 F(U32x8 x) {
    const U32x8 y = x * (x + x + 1);
    return (y << 5) | (y >> 27);
}

// Right rotation of every lane by its own count (modulo 32).
VORN_RC6_VECTOR U32x8 Rotr(U32x8 x, U32x8 n) {
    return VORN_RC6_ROTR(x, n);
}

VORN_RC6_VECTOR void InvRound(U32x8& a, U32x8 b, U32x8& c, U32x8 d, const std::uint32_t* s, int i) {
    const U32x8 u = F(d);
    const U32x8 t = F(b);
    c = Rotr(c - s[2 * i + 1], t) ^ u;
    a = Rotr(a - s[2 * i], u) ^ t;
}

// Eight blocks (four registers of two) to the four words of each, and back: 4x4 transposes
// within each 128-bit half. The lanes come out in the order 0 2 4 6 1 3 5 7, the same for
// all four words, which the lane-wise rounds do not mind; ToBlocks undoes it exactly.
VORN_RC6_VECTOR void ToWords(const std::uint8_t* in, U32x8& a, U32x8& b, U32x8& c, U32x8& d) {
    const __m256i r0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
    const __m256i r1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 32));
    const __m256i r2 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 64));
    const __m256i r3 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 96));
    const __m256i t0 = _mm256_unpacklo_epi32(r0, r1);
    const __m256i t1 = _mm256_unpackhi_epi32(r0, r1);
    const __m256i t2 = _mm256_unpacklo_epi32(r2, r3);
    const __m256i t3 = _mm256_unpackhi_epi32(r2, r3);
    a = (U32x8)_mm256_unpacklo_epi64(t0, t2);
    b = (U32x8)_mm256_unpackhi_epi64(t0, t2);
    c = (U32x8)_mm256_unpacklo_epi64(t1, t3);
    d = (U32x8)_mm256_unpackhi_epi64(t1, t3);
}

// The eight blocks back, each XORed with the 16 bytes before it in `chain` (CBC).
VORN_RC6_VECTOR void ToBlocks(U32x8 a, U32x8 b, U32x8 c, U32x8 d, const std::uint8_t* chain,
                              std::uint8_t* out) {
    const __m256i t0 = _mm256_unpacklo_epi32((__m256i)a, (__m256i)b);
    const __m256i t1 = _mm256_unpackhi_epi32((__m256i)a, (__m256i)b);
    const __m256i t2 = _mm256_unpacklo_epi32((__m256i)c, (__m256i)d);
    const __m256i t3 = _mm256_unpackhi_epi32((__m256i)c, (__m256i)d);
    const __m256i r[4] = {_mm256_unpacklo_epi64(t0, t2), _mm256_unpackhi_epi64(t0, t2),
                          _mm256_unpacklo_epi64(t1, t3), _mm256_unpackhi_epi64(t1, t3)};
    for (int k = 0; k < 4; ++k) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(chain + 32 * k));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32 * k), _mm256_xor_si256(r[k], x));
    }
}

// G groups of eight blocks at a time: one group's rounds are a chain of dependent multiplies
// and rotations, the other groups' fill the time it waits.
template <int G>
VORN_RC6_VECTOR void DecryptGroups(const std::uint32_t* s, const std::uint8_t* in,
                                   std::uint8_t* out, std::uint8_t* prev) {
    constexpr int kRounds = 20;
    constexpr int kBytes = 128 * G;
    // Keep the ciphertext: in may be out, and it chains into the next groups.
    std::memcpy(prev + 16, in, kBytes);
    U32x8 a[G], b[G], c[G], d[G];
    for (int g = 0; g < G; ++g) {
        ToWords(prev + 16 + 128 * g, a[g], b[g], c[g], d[g]);
        c[g] -= s[2 * kRounds + 3];
        a[g] -= s[2 * kRounds + 2];
    }
#pragma GCC unroll 5
    for (int i = kRounds; i >= 1; i -= 4) {
#pragma GCC unroll 4
        for (int g = 0; g < G; ++g)
            InvRound(d[g], a[g], b[g], c[g], s, i);
#pragma GCC unroll 4
        for (int g = 0; g < G; ++g)
            InvRound(c[g], d[g], a[g], b[g], s, i - 1);
#pragma GCC unroll 4
        for (int g = 0; g < G; ++g)
            InvRound(b[g], c[g], d[g], a[g], s, i - 2);
#pragma GCC unroll 4
        for (int g = 0; g < G; ++g)
            InvRound(a[g], b[g], c[g], d[g], s, i - 3);
    }
    for (int g = 0; g < G; ++g) {
        d[g] -= s[1];
        b[g] -= s[0];
        ToBlocks(a[g], b[g], c[g], d[g], prev + 128 * g, out + 128 * g);
    }
    std::memcpy(prev, prev + kBytes, 16);
}

}  // namespace

[[gnu::target(VORN_RC6_TARGET)]] void VORN_RC6_ENTRY(const std::uint32_t* s, const std::uint8_t* in,
                                                     std::uint8_t* out, std::size_t eights,
                                                     std::uint8_t* cv) {
    constexpr int kGroups = 4;
    alignas(32) std::uint8_t prev[16 + 128 * kGroups];
    std::memcpy(prev, cv, 16);
    for (; eights >= kGroups; eights -= kGroups, in += 128 * kGroups, out += 128 * kGroups)
        DecryptGroups<kGroups>(s, in, out, prev);
    for (; eights != 0; --eights, in += 128, out += 128)
        DecryptGroups<1>(s, in, out, prev);
    std::memcpy(cv, prev, 16);
}

#undef VORN_RC6_VECTOR
