// Vector-permutation Rijndael: the S-box as inversion in GF(2^8) built on GF(2^4), where
// every table has 16 entries and is looked up with pshufb, so no memory address depends on
// the key or the data.
//
// A byte x is held in a tower field K = GF(16)[b]/(b^2 + b + n) instead of Rijndael's basis.
// Written as x = i*b + j*b^16 (b and b^16 are conjugate), the high nibble holds i and the low
// nibble k = i + j. Then, with 1/0 taken as "infinity" (a byte with its top bit set, which
// pshufb turns into 0 on the next lookup),
//     io = j + 1/(1/i + 1/(n*k)),   jo = i + 1/(1/j + 1/(n*k))
// are N(x)/(n*k + i) and N(x)/(n*k + j) for the norm N(x) = n*k^2 + i*j, so 1/io and 1/jo
// are two independent GF(16)-linear combinations of the coordinates of 1/x. Everything
// after the inversion up to the next round's inversion (the S-box's affine map, MixColumns,
// the round key) is linear, so each output table maps 1/io or 1/jo straight into the next
// round's tower basis, already multiplied by the MixColumns coefficient it stands for.
//
// ShiftRows is never done as such: round r keeps the state permuted by ShiftRows^-r, the
// MixColumns rotations are conjugated to match, the round keys are stored permuted the same
// way, and the last round puts the bytes in place.
#include "crypto/cipher/RijndaelVperm.h"

#if defined(__x86_64__) || defined(__i386__)

#include <tmmintrin.h>

#include <array>

#include "crypto/CpuFeatures.h"
#include "crypto/cipher/GaloisField.h"

#define VORN_SSSE3 __attribute__((target("ssse3")))

namespace vorn::crypto::vperm {

namespace {

using Table = std::array<std::uint8_t, 16>;
// A table pair looked up by the low and the high nibble, or by io and jo.
using Pair = std::array<Table, 2>;

constexpr std::uint8_t Mul16(std::uint8_t a, std::uint8_t b) {
    return gf::Mul(a, b, 0x13, 4);
}

constexpr std::uint8_t Inv16(std::uint8_t a) {
    for (std::uint8_t x = 1; x < 16; ++x)
        if (Mul16(a, x) == 1)
            return x;
    return 0;
}

// Elements of K as u + v*b, with u in the low and v in the high nibble.
struct Tower {
    std::uint8_t n;  // b^2 = b + n

    constexpr std::uint8_t Mul(std::uint8_t x, std::uint8_t y) const {
        const std::uint8_t u1 = x & 15, v1 = x >> 4, u2 = y & 15, v2 = y >> 4;
        const std::uint8_t vv = Mul16(v1, v2);
        const std::uint8_t u = Mul16(u1, u2) ^ Mul16(vv, n);
        const std::uint8_t v = Mul16(u1, v2) ^ Mul16(v1, u2) ^ vv;
        return static_cast<std::uint8_t>(u | v << 4);
    }
    // u + v*b = j + k*b in the coordinates above (j = u, k = v, i = u + v): the vector form
    // keeps i in the high nibble and k in the low one.
    static constexpr std::uint8_t Encode(std::uint8_t x) {
        const std::uint8_t u = x & 15, v = x >> 4;
        return static_cast<std::uint8_t>((u ^ v) << 4 | v);
    }
};

struct Tables {
    Table inv, nk;  // 1/t and 1/(n*t), with infinity for 0
    Pair encIn, decIn;
    Pair sb1, sb2, sbo;           // encryption: S-box times 1, times 2, and the last round
    Pair d9, db, dd, de, dsbo;    // decryption: inverse S-box times 9, 11, 13, 14, last round
    std::array<Table, 4> q1, q3;  // MixColumns rotations by one and three rows, per round mod 4
    std::array<Table, 4> qd1;     // InvMixColumns rotation by one row, per round mod 4
    std::array<Table, 4> shiftRows, invShiftRows;  // ShiftRows^m and ShiftRows^-m
    std::uint8_t encConst, decConst;  // the S-box constants 0x63 and 0x05 in tower form
};

constexpr std::uint8_t kInfinity = 0x80;

using Perm = std::array<std::uint8_t, 16>;

// (f o g)(v) = f(g(v)) for byte permutations applied as pshufb masks (out[b] = in[mask[b]]).
constexpr Perm Compose(const Perm& f, const Perm& g) {
    Perm r{};
    for (int b = 0; b < 16; ++b)
        r[b] = g[f[b]];
    return r;
}

constexpr Perm Power(const Perm& p, int e) {
    Perm r{};
    for (int b = 0; b < 16; ++b)
        r[b] = static_cast<std::uint8_t>(b);
    for (int i = 0; i < e; ++i)
        r = Compose(p, r);
    return r;
}

constexpr Tables MakeTables() {
    Tables t{};
    // n: the first element of GF(16) whose trace is 1, so that b^2 + b + n is irreducible.
    std::uint8_t n = 0;
    for (std::uint8_t c = 1; c < 16 && n == 0; ++c) {
        std::uint8_t s = c, trace = c;
        for (int k = 0; k < 3; ++k) {
            s = Mul16(s, s);
            trace ^= s;
        }
        if (trace == 1)
            n = c;
    }
    const Tower k{n};
    // A root of Rijndael's polynomial x^8 + x^4 + x^3 + x + 1 in K gives the isomorphism.
    std::uint8_t powers[8] = {};
    for (unsigned r = 2; r < 256; ++r) {
        std::uint8_t p[9] = {1};
        for (int e = 1; e <= 8; ++e)
            p[e] = k.Mul(p[e - 1], static_cast<std::uint8_t>(r));
        if ((p[8] ^ p[4] ^ p[3] ^ p[1] ^ p[0]) == 0) {
            for (int e = 0; e < 8; ++e)
                powers[e] = p[e];
            break;
        }
    }
    std::uint8_t fromTower[256] = {}, toTower[256] = {}, linInv[256] = {};
    for (int x = 0; x < 256; ++x) {
        std::uint8_t y = 0;
        for (int e = 0; e < 8; ++e)
            if (x >> e & 1)
                y ^= powers[e];
        toTower[x] = Tower::Encode(y);
        fromTower[toTower[x]] = static_cast<std::uint8_t>(x);
        linInv[gf::AffineLinear(static_cast<std::uint8_t>(x))] = static_cast<std::uint8_t>(x);
    }
    // Decryption's state is kept as toTower(AffineLinear^-1(y)), ready for the inversion
    // once the S-box constant (folded into the round keys) is added.
    auto toDecTower = [&](std::uint8_t y) { return toTower[linInv[y]]; };

    for (std::uint8_t c = 0; c < 16; ++c) {
        t.inv[c] = c == 0 ? kInfinity : Inv16(c);
        t.nk[c] = c == 0 ? kInfinity : Inv16(Mul16(n, c));
        t.encIn[0][c] = toTower[c];
        t.encIn[1][c] = toTower[c << 4];
        t.decIn[0][c] = toDecTower(c);
        t.decIn[1][c] = toDecTower(static_cast<std::uint8_t>(c << 4));
    }
    // 1/x = (1/io)*g1 + (1/jo)*g2 with g1 = (n + 1) + b and g2 = n + b.
    const std::uint8_t g[2] = {static_cast<std::uint8_t>((n ^ 1) | 1 << 4),
                               static_cast<std::uint8_t>(n | 1 << 4)};
    auto fill = [&](Pair& pair, auto map) {
        for (int side = 0; side < 2; ++side) {
            pair[side][0] = 0;  // io = jo = 0 only arises for x = 0, and then as infinity
            for (std::uint8_t c = 1; c < 16; ++c) {
                const std::uint8_t inverse = fromTower[Tower::Encode(k.Mul(Inv16(c), g[side]))];
                pair[side][c] = map(inverse);
            }
        }
    };
    fill(t.sb1, [&](std::uint8_t z) { return toTower[gf::AffineLinear(z)]; });
    fill(t.sb2, [&](std::uint8_t z) { return toTower[gf::Mul(2, gf::AffineLinear(z))]; });
    fill(t.sbo, [&](std::uint8_t z) { return gf::AffineLinear(z); });
    fill(t.d9, [&](std::uint8_t z) { return toDecTower(gf::Mul(9, z)); });
    fill(t.db, [&](std::uint8_t z) { return toDecTower(gf::Mul(11, z)); });
    fill(t.dd, [&](std::uint8_t z) { return toDecTower(gf::Mul(13, z)); });
    fill(t.de, [&](std::uint8_t z) { return toDecTower(gf::Mul(14, z)); });
    fill(t.dsbo, [&](std::uint8_t z) { return z; });
    t.encConst = toTower[0x63];
    t.decConst = toTower[0x05];  // AffineLinear^-1(0x63)

    // Byte 4c + r is row r of column c.
    Perm shift{}, shiftInv{}, rot1{}, rot3{};
    for (int b = 0; b < 16; ++b) {
        const int c = b / 4, r = b % 4;
        shift[b] = static_cast<std::uint8_t>(4 * ((c + r) % 4) + r);
        shiftInv[shift[b]] = static_cast<std::uint8_t>(b);
        rot1[b] = static_cast<std::uint8_t>(4 * c + (r + 1) % 4);
        rot3[b] = static_cast<std::uint8_t>(4 * c + (r + 3) % 4);
    }
    for (int m = 0; m < 4; ++m) {
        const Perm fwd = Power(shift, m), back = Power(shiftInv, m);
        t.shiftRows[m] = fwd;
        t.invShiftRows[m] = back;
        t.q1[m] = Compose(back, Compose(rot1, fwd));
        t.q3[m] = Compose(back, Compose(rot3, fwd));
        t.qd1[m] = Compose(fwd, Compose(rot1, back));
    }
    return t;
}

alignas(64) constexpr Tables kT = MakeTables();

VORN_SSSE3 inline __m128i Load(const std::uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

VORN_SSSE3 inline void Store(std::uint8_t* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

VORN_SSSE3 inline __m128i Look(const Table& table, __m128i index) {
    return _mm_shuffle_epi8(Load(table.data()), index);
}

VORN_SSSE3 inline __m128i LowNibbles(__m128i x) {
    return _mm_and_si128(x, _mm_set1_epi8(0x0F));
}

VORN_SSSE3 inline __m128i HighNibbles(__m128i x) {
    return _mm_and_si128(_mm_srli_epi16(x, 4), _mm_set1_epi8(0x0F));
}

// A linear map of each byte, by its two nibbles.
VORN_SSSE3 inline __m128i Transform(const Pair& pair, __m128i x) {
    return _mm_xor_si128(Look(pair[0], LowNibbles(x)), Look(pair[1], HighNibbles(x)));
}

// The inversion in K, leaving io and jo for the output tables.
struct Inverse {
    __m128i io, jo;
};

VORN_SSSE3 inline Inverse Invert(__m128i x) {
    const __m128i k = LowNibbles(x), i = HighNibbles(x);
    const __m128i nk = Look(kT.nk, k);
    const __m128i j = _mm_xor_si128(i, k);
    const __m128i iak = _mm_xor_si128(Look(kT.inv, i), nk);
    const __m128i jak = _mm_xor_si128(Look(kT.inv, j), nk);
    return {_mm_xor_si128(Look(kT.inv, iak), j), _mm_xor_si128(Look(kT.inv, jak), i)};
}

VORN_SSSE3 inline __m128i Output(const Pair& pair, const Inverse& v) {
    return _mm_xor_si128(Look(pair[0], v.io), Look(pair[1], v.jo));
}

template <int R, int N>
VORN_SSSE3 inline void EncryptLanes(const std::uint8_t* keys, __m128i* x) {
    const __m128i k0 = Load(keys);
#pragma GCC unroll 8
    for (int l = 0; l < N; ++l)
        x[l] = _mm_xor_si128(Transform(kT.encIn, x[l]), k0);
#pragma GCC unroll 14
    for (int r = 1; r < R; ++r) {
        const __m128i key = Load(keys + 16 * r);
        const __m128i q1 = Load(kT.q1[r & 3].data()), q3 = Load(kT.q3[r & 3].data());
#pragma GCC unroll 8
        for (int l = 0; l < N; ++l) {
            const Inverse v = Invert(x[l]);
            const __m128i a = Output(kT.sb1, v), a2 = Output(kT.sb2, v);
            // 2a + 3*rot1(a) + rot2(a) + rot3(a), as X + rot1(X) + rot3(a), X = 2a + rot1(a).
            const __m128i m = _mm_xor_si128(a2, _mm_shuffle_epi8(a, q1));
            x[l] = _mm_xor_si128(_mm_xor_si128(m, _mm_shuffle_epi8(m, q1)),
                                 _mm_xor_si128(_mm_shuffle_epi8(a, q3), key));
        }
    }
    const __m128i last = Load(keys + 16 * R), shift = Load(kT.shiftRows[R & 3].data());
#pragma GCC unroll 8
    for (int l = 0; l < N; ++l)
        x[l] = _mm_xor_si128(_mm_shuffle_epi8(Output(kT.sbo, Invert(x[l])), shift), last);
}

template <int R, int N>
VORN_SSSE3 inline void DecryptLanes(const std::uint8_t* keys, __m128i* x) {
    const __m128i k0 = Load(keys);
#pragma GCC unroll 8
    for (int l = 0; l < N; ++l)
        x[l] = _mm_xor_si128(Transform(kT.decIn, x[l]), k0);
#pragma GCC unroll 14
    for (int r = 1; r < R; ++r) {
        const __m128i key = Load(keys + 16 * r);
        const __m128i q = Load(kT.qd1[r & 3].data());
#pragma GCC unroll 8
        for (int l = 0; l < N; ++l) {
            const Inverse v = Invert(x[l]);
            // 14a + 11*rot1(a) + 13*rot2(a) + 9*rot3(a), rotating as Horner's rule does.
            __m128i t = Output(kT.d9, v);
            t = _mm_xor_si128(Output(kT.dd, v), _mm_shuffle_epi8(t, q));
            t = _mm_xor_si128(Output(kT.db, v), _mm_shuffle_epi8(t, q));
            t = _mm_xor_si128(Output(kT.de, v), _mm_shuffle_epi8(t, q));
            x[l] = _mm_xor_si128(t, key);
        }
    }
    const __m128i last = Load(keys + 16 * R), shift = Load(kT.invShiftRows[R & 3].data());
#pragma GCC unroll 8
    for (int l = 0; l < N; ++l)
        x[l] = _mm_xor_si128(_mm_shuffle_epi8(Output(kT.dsbo, Invert(x[l])), shift), last);
}

// Independent blocks run this many abreast, so one block's lookups fill the others' waits.
constexpr int kLanes = 4;

template <int R, bool Encrypt>
VORN_SSSE3 void Ecb(const std::uint8_t* keys, const std::uint8_t* in, std::uint8_t* out,
                    std::size_t blocks) {
    __m128i x[kLanes];
    for (; blocks >= kLanes; blocks -= kLanes, in += 16 * kLanes, out += 16 * kLanes) {
        for (int l = 0; l < kLanes; ++l)
            x[l] = Load(in + 16 * l);
        if constexpr (Encrypt)
            EncryptLanes<R, kLanes>(keys, x);
        else
            DecryptLanes<R, kLanes>(keys, x);
        for (int l = 0; l < kLanes; ++l)
            Store(out + 16 * l, x[l]);
    }
    for (; blocks != 0; --blocks, in += 16, out += 16) {
        x[0] = Load(in);
        if constexpr (Encrypt)
            EncryptLanes<R, 1>(keys, x);
        else
            DecryptLanes<R, 1>(keys, x);
        Store(out, x[0]);
    }
}

template <int R>
VORN_SSSE3 void CbcEncrypt(const std::uint8_t* keys, const std::uint8_t* in, std::uint8_t* out,
                           std::size_t blocks, std::uint8_t* cv) {
    __m128i c = Load(cv);
    for (; blocks != 0; --blocks, in += 16, out += 16) {
        c = _mm_xor_si128(c, Load(in));
        EncryptLanes<R, 1>(keys, &c);
        Store(out, c);
    }
    Store(cv, c);
}

template <int R>
VORN_SSSE3 void CbcDecrypt(const std::uint8_t* keys, const std::uint8_t* in, std::uint8_t* out,
                           std::size_t blocks, std::uint8_t* cv) {
    __m128i prev = Load(cv);
    __m128i x[kLanes], c[kLanes];
    for (; blocks >= kLanes; blocks -= kLanes, in += 16 * kLanes, out += 16 * kLanes) {
        // All ciphertexts are read before anything is written: in and out may coincide.
        for (int l = 0; l < kLanes; ++l)
            x[l] = c[l] = Load(in + 16 * l);
        DecryptLanes<R, kLanes>(keys, x);
        Store(out, _mm_xor_si128(x[0], prev));
        for (int l = 1; l < kLanes; ++l)
            Store(out + 16 * l, _mm_xor_si128(x[l], c[l - 1]));
        prev = c[kLanes - 1];
    }
    for (; blocks != 0; --blocks, in += 16, out += 16) {
        x[0] = c[0] = Load(in);
        DecryptLanes<R, 1>(keys, x);
        Store(out, _mm_xor_si128(x[0], prev));
        prev = c[0];
    }
    Store(cv, prev);
}

// Calls f.template operator()<R>() for the round count.
template <class F>
void ByRounds(int rounds, F&& f) {
    if (rounds == 10)
        return f.template operator()<10>();
    if (rounds == 12)
        return f.template operator()<12>();
    f.template operator()<14>();
}

}  // namespace

VORN_SSSE3 void PrepareKeys(const std::uint32_t* ek, const std::uint32_t* dk, int rounds,
                            std::uint8_t* encKeys, std::uint8_t* decKeys) {
    auto key = [](const std::uint32_t* words, int r) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(words + 4 * r));
    };
    const __m128i encConst = _mm_set1_epi8(static_cast<char>(kT.encConst));
    const __m128i decConst = _mm_set1_epi8(static_cast<char>(kT.decConst));
    Store(encKeys, Transform(kT.encIn, key(ek, 0)));
    Store(decKeys, _mm_xor_si128(Transform(kT.decIn, key(dk, 0)), decConst));
    for (int r = 1; r < rounds; ++r) {
        const __m128i e = Transform(kT.encIn, key(ek, r));
        Store(encKeys + 16 * r,
              _mm_xor_si128(_mm_shuffle_epi8(e, Load(kT.invShiftRows[r & 3].data())), encConst));
        const __m128i d = Transform(kT.decIn, key(dk, r));
        Store(decKeys + 16 * r,
              _mm_xor_si128(_mm_shuffle_epi8(d, Load(kT.shiftRows[r & 3].data())), decConst));
    }
    Store(encKeys + 16 * rounds, _mm_xor_si128(key(ek, rounds), _mm_set1_epi8(0x63)));
    Store(decKeys + 16 * rounds, key(dk, rounds));
}

void EncryptBlocks(const std::uint8_t* encKeys, int rounds, const std::uint8_t* in,
                   std::uint8_t* out, std::size_t blocks) {
    ClearUpperHalvesForSse();
    ByRounds(rounds, [&]<int R>() { Ecb<R, true>(encKeys, in, out, blocks); });
}

void DecryptBlocks(const std::uint8_t* decKeys, int rounds, const std::uint8_t* in,
                   std::uint8_t* out, std::size_t blocks) {
    ClearUpperHalvesForSse();
    ByRounds(rounds, [&]<int R>() { Ecb<R, false>(decKeys, in, out, blocks); });
}

void EncryptCbc(const std::uint8_t* encKeys, int rounds, const std::uint8_t* in, std::uint8_t* out,
                std::size_t blocks, std::uint8_t* cv) {
    ClearUpperHalvesForSse();
    ByRounds(rounds, [&]<int R>() { CbcEncrypt<R>(encKeys, in, out, blocks, cv); });
}

void DecryptCbc(const std::uint8_t* decKeys, int rounds, const std::uint8_t* in, std::uint8_t* out,
                std::size_t blocks, std::uint8_t* cv) {
    ClearUpperHalvesForSse();
    ByRounds(rounds, [&]<int R>() { CbcDecrypt<R>(decKeys, in, out, blocks, cv); });
}

}  // namespace vorn::crypto::vperm

#endif  // x86
