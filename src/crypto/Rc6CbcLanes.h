// The body of the RC6 CBC decryption kernels that keep eight blocks in the eight lanes of
// 256-bit registers: CBC decryption has no chain between blocks, so every operation of a
// round (multiply, variable rotation) is one vector instruction for eight blocks, and four
// such groups run side by side. Included once per instruction set, inside
// vorn::crypto::rc6_detail on x86-64, with
//   VORN_RC6_TARGET    the target attribute's text ("avx2", ...)
//   VORN_RC6_ROTR      (x, n): right rotation of each lane of x by the lane of n, modulo 32
//   VORN_RC6_ENTRY     the name of the entry point, declared in Rc6Avx2.h
// and <cstring>, crypto/ByteOrder.h and crypto/Wipe.h included before that namespace opens.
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

// G groups of eight blocks at a time: one group's rounds are a chain of dependent multiplies
// and rotations, the other groups' fill the time it waits.
template <int G>
VORN_RC6_VECTOR void DecryptGroups(const std::uint32_t* s, const std::uint8_t* in,
                                   std::uint8_t* out, std::uint8_t* prev,
                                   std::uint32_t (&w)[4][8 * G]) {
    constexpr int kRounds = 20;
    constexpr int kBytes = 128 * G;
    // Keep the ciphertext: in may be out, and it chains into the next groups.
    std::memcpy(prev + 16, in, kBytes);
    for (int j = 0; j < 8 * G; ++j)
        for (int k = 0; k < 4; ++k)
            w[k][j] = LoadLe32(prev + 16 + 16 * j + 4 * k);
    U32x8 a[G], b[G], c[G], d[G];
    for (int g = 0; g < G; ++g) {
        std::memcpy(&a[g], w[0] + 8 * g, 32);
        std::memcpy(&b[g], w[1] + 8 * g, 32);
        std::memcpy(&c[g], w[2] + 8 * g, 32);
        std::memcpy(&d[g], w[3] + 8 * g, 32);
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
        std::memcpy(w[0] + 8 * g, &a[g], 32);
        std::memcpy(w[1] + 8 * g, &b[g], 32);
        std::memcpy(w[2] + 8 * g, &c[g], 32);
        std::memcpy(w[3] + 8 * g, &d[g], 32);
    }
    for (int j = 0; j < 8 * G; ++j)
        for (int k = 0; k < 4; ++k)
            StoreLe32(out + 16 * j + 4 * k, w[k][j] ^ LoadLe32(prev + 16 * j + 4 * k));
    std::memcpy(prev, prev + kBytes, 16);
}

}  // namespace

[[gnu::target(VORN_RC6_TARGET)]] void VORN_RC6_ENTRY(const std::uint32_t* s, const std::uint8_t* in,
                                                     std::uint8_t* out, std::size_t eights,
                                                     std::uint8_t* cv) {
    constexpr int kGroups = 4;
    alignas(32) std::uint8_t prev[16 + 128 * kGroups];
    alignas(32) std::uint32_t w[4][8 * kGroups];
    alignas(32) std::uint32_t one[4][8];
    std::memcpy(prev, cv, 16);
    for (; eights >= kGroups; eights -= kGroups, in += 128 * kGroups, out += 128 * kGroups)
        DecryptGroups<kGroups>(s, in, out, prev, w);
    for (; eights != 0; --eights, in += 128, out += 128)
        DecryptGroups<1>(s, in, out, prev, one);
    std::memcpy(cv, prev, 16);
    SecureZero(w, sizeof w);
    SecureZero(one, sizeof one);
}

#undef VORN_RC6_VECTOR
