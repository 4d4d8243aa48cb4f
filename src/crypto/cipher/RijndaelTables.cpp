// The table-driven Rijndael block functions: the reference path where no vector kernel runs.
#include "crypto/cipher/RijndaelTables.h"

#include <bit>

#include "crypto/ByteOrder.h"
#include "crypto/cipher/GaloisField.h"

namespace vorn::crypto::tables {

namespace {

// Tables are derived from GF(2^8) arithmetic at compile time rather than typed in, so a
// mistyped entry cannot hide in them.
struct Tables {
    std::uint8_t sbox[256];
    // inv is the inverse permutation of sbox: inv[sbox[v]] == v for every v.
    std::uint8_t inv[256];
    // te[k] and td[k] are the k = 0 tables rotated left by 8k bits, one table per row the input
    // byte comes from.
    std::uint32_t te[4][256];
    std::uint32_t td[4][256];
};

using gf::Mul;

// Packs row 0 into the low byte, matching LoadLe32, so byte 4c + r of a block is row r of column
// c.
constexpr std::uint32_t Column(std::uint8_t r0, std::uint8_t r1, std::uint8_t r2, std::uint8_t r3) {
    return std::uint32_t{r0} | std::uint32_t{r1} << 8 | std::uint32_t{r2} << 16 |
           std::uint32_t{r3} << 24;
}

constexpr Tables MakeTables() {
    Tables t{};
    // Powers of the generator 3 give logarithms, and through them inverses.
    std::uint8_t exp[256] = {}, log[256] = {};
    std::uint8_t x = 1;
    // 3 generates all 255 nonzero elements, so exp covers indices 0..254 and log[1] == 0; log[0]
    // is never set, but v == 0 is handled separately.
    for (int i = 0; i < 255; ++i) {
        exp[i] = x;
        log[x] = static_cast<std::uint8_t>(i);
        x = Mul(x, 3);
    }
    for (int v = 0; v < 256; ++v) {
        // 1/v = 3^(255 - log v); the % 255 maps v = 1 (log 0) to exp[0] = 1 instead of the unset
        // exp[255]. Zero is given inverse 0, so sbox[0] becomes 0x63.
        const std::uint8_t inverse = v == 0 ? 0 : exp[(255 - log[v]) % 255];
        const auto s = static_cast<std::uint8_t>(gf::AffineLinear(inverse) ^ 0x63);
        t.sbox[v] = s;
        t.inv[s] = static_cast<std::uint8_t>(v);
    }
    for (int v = 0; v < 256; ++v) {
        const std::uint8_t s = t.sbox[v];
        const std::uint8_t i = t.inv[v];
        // A row-0 byte s contributes 2s, s, s, 3s to rows 0..3 of the MixColumns output, and 14i,
        // 9i, 13i, 11i to InvMixColumns.
        const std::uint32_t e = Column(Mul(s, 2), s, s, Mul(s, 3));
        const std::uint32_t d = Column(Mul(i, 14), Mul(i, 9), Mul(i, 13), Mul(i, 11));
        for (int k = 0; k < 4; ++k) {
            t.te[k][v] = std::rotl(e, 8 * k);
            t.td[k][v] = std::rotl(d, 8 * k);
        }
    }
    return t;
}

// Built during compilation, so no run-time initialisation or ordering is involved.
constexpr Tables kT = MakeTables();

inline std::uint8_t B(std::uint32_t w, int k) {
    return static_cast<std::uint8_t>(w >> (8 * k));
}

}  // namespace

void EncryptBlock(const std::uint32_t* rk, int rounds, const std::uint8_t* in, std::uint8_t* out) {
    // Initial AddRoundKey with round key 0 (words 0..3).
    std::uint32_t s0 = LoadLe32(in) ^ rk[0], s1 = LoadLe32(in + 4) ^ rk[1],
                  s2 = LoadLe32(in + 8) ^ rk[2], s3 = LoadLe32(in + 12) ^ rk[3];
    const auto& te = kT.te;
    // Runs rounds - 1 full rounds, advancing rk by one 4-word key per round; the last round
    // follows without MixColumns. For rounds = 10 this uses keys 1..9, then key 10.
    for (int r = 1; r < rounds; ++r) {
        rk += 4;
        // ShiftRows is folded into the indexes: new column c takes row r from old column (c + r)
        // mod 4, e.g. t0 takes row 1 from s1 and row 3 from s3.
        const std::uint32_t t0 =
            te[0][B(s0, 0)] ^ te[1][B(s1, 1)] ^ te[2][B(s2, 2)] ^ te[3][B(s3, 3)] ^ rk[0];
        const std::uint32_t t1 =
            te[0][B(s1, 0)] ^ te[1][B(s2, 1)] ^ te[2][B(s3, 2)] ^ te[3][B(s0, 3)] ^ rk[1];
        const std::uint32_t t2 =
            te[0][B(s2, 0)] ^ te[1][B(s3, 1)] ^ te[2][B(s0, 2)] ^ te[3][B(s1, 3)] ^ rk[2];
        const std::uint32_t t3 =
            te[0][B(s3, 0)] ^ te[1][B(s0, 1)] ^ te[2][B(s1, 2)] ^ te[3][B(s2, 3)] ^ rk[3];
        // Temporaries are needed because every new column reads all four old columns.
        s0 = t0;
        s1 = t1;
        s2 = t2;
        s3 = t3;
    }
    rk += 4;
    const auto* s = kT.sbox;
    // Final round: plain S-box bytes placed in the same shifted pattern, then the last key; there
    // is no MixColumns.
    StoreLe32(out, Column(s[B(s0, 0)], s[B(s1, 1)], s[B(s2, 2)], s[B(s3, 3)]) ^ rk[0]);
    StoreLe32(out + 4, Column(s[B(s1, 0)], s[B(s2, 1)], s[B(s3, 2)], s[B(s0, 3)]) ^ rk[1]);
    StoreLe32(out + 8, Column(s[B(s2, 0)], s[B(s3, 1)], s[B(s0, 2)], s[B(s1, 3)]) ^ rk[2]);
    StoreLe32(out + 12, Column(s[B(s3, 0)], s[B(s0, 1)], s[B(s1, 2)], s[B(s2, 3)]) ^ rk[3]);
}

void DecryptBlock(const std::uint32_t* rk, int rounds, const std::uint8_t* in, std::uint8_t* out) {
    std::uint32_t s0 = LoadLe32(in) ^ rk[0], s1 = LoadLe32(in + 4) ^ rk[1],
                  s2 = LoadLe32(in + 8) ^ rk[2], s3 = LoadLe32(in + 12) ^ rk[3];
    const auto& td = kT.td;
    for (int r = 1; r < rounds; ++r) {
        rk += 4;
        // InvShiftRows takes row r from column (c - r) mod 4, so t0's row 1 comes from s3. With
        // equivalent-inverse keys, the key is added after the td mix.
        const std::uint32_t t0 =
            td[0][B(s0, 0)] ^ td[1][B(s3, 1)] ^ td[2][B(s2, 2)] ^ td[3][B(s1, 3)] ^ rk[0];
        const std::uint32_t t1 =
            td[0][B(s1, 0)] ^ td[1][B(s0, 1)] ^ td[2][B(s3, 2)] ^ td[3][B(s2, 3)] ^ rk[1];
        const std::uint32_t t2 =
            td[0][B(s2, 0)] ^ td[1][B(s1, 1)] ^ td[2][B(s0, 2)] ^ td[3][B(s3, 3)] ^ rk[2];
        const std::uint32_t t3 =
            td[0][B(s3, 0)] ^ td[1][B(s2, 1)] ^ td[2][B(s1, 2)] ^ td[3][B(s0, 3)] ^ rk[3];
        s0 = t0;
        s1 = t1;
        s2 = t2;
        s3 = t3;
    }
    rk += 4;
    const auto* v = kT.inv;
    // Final round: inverse S-box with the inverse shift pattern, then the last key.
    StoreLe32(out, Column(v[B(s0, 0)], v[B(s3, 1)], v[B(s2, 2)], v[B(s1, 3)]) ^ rk[0]);
    StoreLe32(out + 4, Column(v[B(s1, 0)], v[B(s0, 1)], v[B(s3, 2)], v[B(s2, 3)]) ^ rk[1]);
    StoreLe32(out + 8, Column(v[B(s2, 0)], v[B(s1, 1)], v[B(s0, 2)], v[B(s3, 3)]) ^ rk[2]);
    StoreLe32(out + 12, Column(v[B(s3, 0)], v[B(s2, 1)], v[B(s1, 2)], v[B(s0, 3)]) ^ rk[3]);
}

}  // namespace vorn::crypto::tables
