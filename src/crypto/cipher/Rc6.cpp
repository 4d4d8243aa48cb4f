// RC6-32/20/b key schedule and block functions, unrolled so the round keys stay in registers.
#include "crypto/cipher/Rc6.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "crypto/ByteOrder.h"
#include "crypto/CpuFeatures.h"
#include "crypto/Wipe.h"
#include "crypto/cipher/Rc6Avx2.h"

namespace vorn::crypto {

namespace {

// In the key schedule, S[0] starts as kP32 and each later word adds kQ32, before the key is mixed
// in.
constexpr std::uint32_t kP32 = 0xB7E15163;
constexpr std::uint32_t kQ32 = 0x9E3779B9;

// Rotation amounts come from data, and only their low five bits count, so Rotl(x, 37) equals
// Rotl(x, 5).
inline std::uint32_t Rotl(std::uint32_t x, std::uint32_t n) {
    return std::rotl(x, static_cast<int>(n & 31));
}
inline std::uint32_t Rotr(std::uint32_t x, std::uint32_t n) {
    return std::rotr(x, static_cast<int>(n & 31));
}

// Computes x * (2x + 1) modulo 2^32, rotated left by 5. For example, F(1) = rotl(3, 5) = 96.
inline std::uint32_t F(std::uint32_t x) {
    return std::rotl(x * (2 * x + 1), 5);
}

// Round i on words named as that round sees them; the caller rotates the names instead of
// moving the words.
inline void Round(std::uint32_t& a, std::uint32_t b, std::uint32_t& c, std::uint32_t d,
                  const std::uint32_t* s, int i) {
    // t and u are taken from b and d, which this round leaves unchanged. t sets the rotation of c
    // and u sets the rotation of a.
    const std::uint32_t t = F(b);
    const std::uint32_t u = F(d);
    a = Rotl(a ^ t, u) + s[2 * i];
    c = Rotl(c ^ u, t) + s[2 * i + 1];
}

// Undoes Round: c and a are handled in the opposite order. Each subtracts its round key, rotates
// right by the same amount, then xors. t and u match Round's because b and d are unchanged.
inline void InvRound(std::uint32_t& a, std::uint32_t b, std::uint32_t& c, std::uint32_t d,
                     const std::uint32_t* s, int i) {
    const std::uint32_t u = F(d);
    const std::uint32_t t = F(b);
    c = Rotr(c - s[2 * i + 1], t) ^ u;
    a = Rotr(a - s[2 * i], u) ^ t;
}

// Whitening adds S[0] and S[1] to b and d. Each loop pass runs four rounds, with the names rotated
// one place per round, so the names are back in place after four. This needs kRounds to be a
// multiple of four. The words used are S[0] to S[2*kRounds+3].
inline void EncryptWords(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c, std::uint32_t& d,
                         const std::uint32_t* s) {
    b += s[0];
    d += s[1];
    for (int i = 1; i <= Rc6::kRounds; i += 4) {
        Round(a, b, c, d, s, i);
        Round(b, c, d, a, s, i + 1);
        Round(c, d, a, b, s, i + 2);
        Round(d, a, b, c, s, i + 3);
    }
    a += s[2 * Rc6::kRounds + 2];
    c += s[2 * Rc6::kRounds + 3];
}

// Runs EncryptWords backwards. The last encryption round used the names (d, a, b, c), so
// decryption starts with them at round kRounds.
inline void DecryptWords(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c, std::uint32_t& d,
                         const std::uint32_t* s) {
    c -= s[2 * Rc6::kRounds + 3];
    a -= s[2 * Rc6::kRounds + 2];
    for (int i = Rc6::kRounds; i >= 1; i -= 4) {
        InvRound(d, a, b, c, s, i);
        InvRound(c, d, a, b, s, i - 1);
        InvRound(b, c, d, a, s, i - 2);
        InvRound(a, b, c, d, s, i - 3);
    }
    d -= s[1];
    b -= s[0];
}

// Several independent blocks side by side: one block's rounds are a chain of dependent
// multiplies and rotations, so interleaving blocks fills the CPU's idle units.
template <int N>
struct Lanes {
    // The words are stored as separate arrays per position: index j of each array belongs to block
    // j.
    std::uint32_t a[N], b[N], c[N], d[N];

    // Loads N consecutive 16-byte blocks as little-endian words, in the same layout EncryptRaw
    // uses.
    void Load(const std::uint8_t* p) {
        for (int j = 0; j < N; ++j, p += 16) {
            a[j] = LoadLe32(p);
            b[j] = LoadLe32(p + 4);
            c[j] = LoadLe32(p + 8);
            d[j] = LoadLe32(p + 12);
        }
    }
    void Store(std::uint8_t* p) const {
        for (int j = 0; j < N; ++j, p += 16) {
            StoreLe32(p, a[j]);
            StoreLe32(p + 4, b[j]);
            StoreLe32(p + 8, c[j]);
            StoreLe32(p + 12, d[j]);
        }
    }
};

// Applies one round to every lane. The lanes share no data, so their multiply-and-rotate chains
// can overlap.
template <int N>
inline void RoundN(std::uint32_t* a, const std::uint32_t* b, std::uint32_t* c,
                   const std::uint32_t* d, const std::uint32_t* s, int i) {
#pragma GCC unroll 8
    for (int j = 0; j < N; ++j)
        Round(a[j], b[j], c[j], d[j], s, i);
}

template <int N>
inline void InvRoundN(std::uint32_t* a, const std::uint32_t* b, std::uint32_t* c,
                      const std::uint32_t* d, const std::uint32_t* s, int i) {
#pragma GCC unroll 8
    for (int j = 0; j < N; ++j)
        InvRound(a[j], b[j], c[j], d[j], s, i);
}

// The same steps as EncryptWords, applied lane by lane, so each lane gives the same bytes
// EncryptRaw would.
template <int N>
inline void EncryptLanes(Lanes<N>& x, const std::uint32_t* s) {
    for (int j = 0; j < N; ++j) {
        x.b[j] += s[0];
        x.d[j] += s[1];
    }
#pragma GCC unroll 5
    for (int i = 1; i <= Rc6::kRounds; i += 4) {
        RoundN<N>(x.a, x.b, x.c, x.d, s, i);
        RoundN<N>(x.b, x.c, x.d, x.a, s, i + 1);
        RoundN<N>(x.c, x.d, x.a, x.b, s, i + 2);
        RoundN<N>(x.d, x.a, x.b, x.c, s, i + 3);
    }
    for (int j = 0; j < N; ++j) {
        x.a[j] += s[2 * Rc6::kRounds + 2];
        x.c[j] += s[2 * Rc6::kRounds + 3];
    }
}

template <int N>
inline void DecryptLanes(Lanes<N>& x, const std::uint32_t* s) {
    for (int j = 0; j < N; ++j) {
        x.c[j] -= s[2 * Rc6::kRounds + 3];
        x.a[j] -= s[2 * Rc6::kRounds + 2];
    }
#pragma GCC unroll 5
    for (int i = Rc6::kRounds; i >= 1; i -= 4) {
        InvRoundN<N>(x.d, x.a, x.b, x.c, s, i);
        InvRoundN<N>(x.c, x.d, x.a, x.b, s, i - 1);
        InvRoundN<N>(x.b, x.c, x.d, x.a, s, i - 2);
        InvRoundN<N>(x.a, x.b, x.c, x.d, s, i - 3);
    }
    for (int j = 0; j < N; ++j) {
        x.d[j] -= s[1];
        x.b[j] -= s[0];
    }
}

// The group size for the portable multi-block paths; the prev buffer in DecryptCbcBlocks is sized
// from it.
constexpr int kLanes = 4;

}  // namespace

// s_ holds 0xFF bytes until ScheduleKey runs, which matches the state after Wipe.
Rc6::Rc6() {
    SecureFill(s_.data(), sizeof s_, 0xFF);
}

Rc6::~Rc6() {
    SecureFill(s_.data(), sizeof s_, 0xFF);
}

// The round keys are cleared first. The base class then clears IV and CV and marks the object as
// not keyed.
void Rc6::Wipe() {
    SecureFill(s_.data(), sizeof s_, 0xFF);
    BlockCipher128::Wipe();
}

// The key size was checked before this call, and l has room for 256 bytes. Bytes are packed
// little-endian: byte i lands in bits 8*(i%4) of word i/4, so bytes 01 23 45 67 make word
// 0x67452301. A sizeBits of 4 arrives here as keyBytes 0.
void Rc6::ScheduleKey(const std::uint8_t* key, std::size_t keyBytes) {
    constexpr std::size_t kWords = 2 * kRounds + 4;
    std::uint32_t l[64] = {};
    for (std::size_t i = 0; i < keyBytes; ++i)
        l[i / 4] |= static_cast<std::uint32_t>(key[i]) << (8 * (i % 4));
    // An empty key still has one (zero) key word, as the algorithm defines.
    const std::size_t c = std::max<std::size_t>(1, (keyBytes + 3) / 4);
    s_[0] = kP32;
    for (std::size_t i = 1; i < kWords; ++i)
        s_[i] = s_[i - 1] + kQ32;
    std::uint32_t a = 0, b = 0;
    std::size_t i = 0, j = 0;
    // The mixing runs 3 * max(c, kWords) steps. i wraps over S and j wraps over L, so every word
    // of the longer array is mixed three times.
    const std::size_t steps = 3 * std::max(c, kWords);
    for (std::size_t k = 0; k < steps; ++k) {
        // a and b carry each new S word and L word into the next step, which chains the whole
        // schedule together.
        a = s_[i] = std::rotl(s_[i] + a + b, 3);
        b = l[j] = Rotl(l[j] + a + b, a + b);
        i = (i + 1) % kWords;
        j = (j + 1) % c;
    }
    // l held words derived from the key and is zeroed before returning.
    SecureZero(l, sizeof l);
    a = b = 0;
}

// Words are read little-endian: in[0..3] forms a, with in[0] as its lowest byte.
void Rc6::EncryptRaw(const std::uint8_t* in, std::uint8_t* out) const {
    std::uint32_t a = LoadLe32(in), b = LoadLe32(in + 4), c = LoadLe32(in + 8),
                  d = LoadLe32(in + 12);
    EncryptWords(a, b, c, d, s_.data());
    StoreLe32(out, a);
    StoreLe32(out + 4, b);
    StoreLe32(out + 8, c);
    StoreLe32(out + 12, d);
}

void Rc6::DecryptRaw(const std::uint8_t* in, std::uint8_t* out) const {
    std::uint32_t a = LoadLe32(in), b = LoadLe32(in + 4), c = LoadLe32(in + 8),
                  d = LoadLe32(in + 12);
    DecryptWords(a, b, c, d, s_.data());
    StoreLe32(out, a);
    StoreLe32(out + 4, b);
    StoreLe32(out + 8, c);
    StoreLe32(out + 12, d);
}

// a to d hold the running chaining value. Each plaintext block is xored into it and then
// encrypted. The input is read before the output is written, so in == out works. cv ends as the
// last ciphertext block, or is unchanged when blocks is 0.
void Rc6::EncryptCbcBlocks(const std::uint8_t* in, std::uint8_t* out, std::size_t blocks,
                           std::uint8_t* cv) const {
    // The chaining value stays in registers from block to block.
    std::uint32_t a = LoadLe32(cv), b = LoadLe32(cv + 4), c = LoadLe32(cv + 8),
                  d = LoadLe32(cv + 12);
    const std::uint32_t* s = s_.data();
    for (std::size_t n = 0; n < blocks; ++n, in += 16, out += 16) {
        a ^= LoadLe32(in);
        b ^= LoadLe32(in + 4);
        c ^= LoadLe32(in + 8);
        d ^= LoadLe32(in + 12);
        EncryptWords(a, b, c, d, s);
        StoreLe32(out, a);
        StoreLe32(out + 4, b);
        StoreLe32(out + 8, c);
        StoreLe32(out + 12, d);
    }
    StoreLe32(cv, a);
    StoreLe32(cv + 4, b);
    StoreLe32(cv + 8, c);
    StoreLe32(cv + 12, d);
}

void Rc6::DecryptCbcBlocks(const std::uint8_t* in, std::uint8_t* out, std::size_t blocks,
                           std::uint8_t* cv) const {
    const std::uint32_t* s = s_.data();
#if defined(__x86_64__)
    // The vector kernels run only for 8 or more blocks with AVX2, and the AVX-512 kernel is
    // preferred when that is also present. They take whole groups of eight. The code below
    // continues from cv, so they must leave the last ciphertext they used in cv. For example, 13
    // blocks with AVX2 means 8 by the kernel, then one group of four and one single block; without
    // AVX2 it means three groups of four and one single block.
    if (blocks >= 8 && (CryptoFeatures() & kCpuAvx2) != 0) {
        const std::size_t eights = blocks / 8;
        if ((CryptoFeatures() & kCpuAvx512) != 0) {
            rc6_detail::DecryptCbcEightsAvx512(s, in, out, eights, cv);
        } else {
            rc6_detail::DecryptCbcEights(s, in, out, eights, cv);
        }
        in += 128 * eights;
        out += 128 * eights;
        blocks -= 8 * eights;
    }
#endif
    // prev[0..16) holds the ciphertext just before the group, and prev[16..80) holds the group's
    // own ciphertext. So out block k is xored with prev[16k..16k+16), which is its predecessor.
    std::uint8_t prev[16 * (kLanes + 1)];
    std::memcpy(prev, cv, 16);
    for (; blocks >= kLanes; blocks -= kLanes, in += 16 * kLanes, out += 16 * kLanes) {
        // Keep the ciphertext: in may be out, and it chains into the next group.
        std::memcpy(prev + 16, in, 16 * kLanes);
        Lanes<kLanes> x;
        x.Load(prev + 16);
        DecryptLanes(x, s);
        x.Store(out);
        for (int k = 0; k < 16 * kLanes; ++k)
            out[k] ^= prev[k];
        // Moves the group's last ciphertext block to the front; the two ranges do not overlap.
        std::memcpy(prev, prev + 16 * kLanes, 16);
    }
    for (; blocks != 0; --blocks, in += 16, out += 16) {
        std::memcpy(prev + 16, in, 16);
        Lanes<1> x;
        x.Load(prev + 16);
        DecryptLanes(x, s);
        x.Store(out);
        for (int k = 0; k < 16; ++k)
            out[k] ^= prev[k];
        std::memcpy(prev, prev + 16, 16);
    }
    // cv becomes the last ciphertext block used, or stays as it was when there were no blocks.
    std::memcpy(cv, prev, 16);
}

// Counter blocks are independent of each other. They go in groups of four lanes, then any
// leftovers one at a time; a 32-block batch from Ctr makes eight groups.
void Rc6::EncryptBlocks(const std::uint8_t* in, std::uint8_t* out, std::size_t blocks) const {
    const std::uint32_t* s = s_.data();
    for (; blocks >= kLanes; blocks -= kLanes, in += 16 * kLanes, out += 16 * kLanes) {
        Lanes<kLanes> x;
        x.Load(in);
        EncryptLanes(x, s);
        x.Store(out);
    }
    for (; blocks != 0; --blocks, in += 16, out += 16)
        EncryptRaw(in, out);
}

// Two vectors with the same plaintext, one with a 128-bit key and one with a 256-bit key. Each
// goes through EncryptBlock and DecryptBlock, which means through EncryptWords and DecryptWords.
bool Rc6::SelfTest() {
    return KnownBlocksMatch<Rc6>({
        {{0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef, 0x01, 0x12, 0x23, 0x34, 0x45, 0x56, 0x67,
          0x78},
         128,
         {0x02, 0x13, 0x24, 0x35, 0x46, 0x57, 0x68, 0x79, 0x8a, 0x9b, 0xac, 0xbd, 0xce, 0xdf, 0xe0,
          0xf1},
         {0x52, 0x4e, 0x19, 0x2f, 0x47, 0x15, 0xc6, 0x23, 0x1f, 0x51, 0xf6, 0x36, 0x7e, 0xa4, 0x3f,
          0x18}},
        {{0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef, 0x01, 0x12, 0x23,
          0x34, 0x45, 0x56, 0x67, 0x78, 0x89, 0x9a, 0xab, 0xbc, 0xcd, 0xde,
          0xef, 0xf0, 0x10, 0x32, 0x54, 0x76, 0x98, 0xba, 0xdc, 0xfe},
         256,
         {0x02, 0x13, 0x24, 0x35, 0x46, 0x57, 0x68, 0x79, 0x8a, 0x9b, 0xac, 0xbd, 0xce, 0xdf, 0xe0,
          0xf1},
         {0xc8, 0x24, 0x18, 0x16, 0xf0, 0xd7, 0xe4, 0x89, 0x20, 0xad, 0x16, 0xa1, 0x67, 0x4e, 0x5d,
          0x48}},
    });
}

}  // namespace vorn::crypto
