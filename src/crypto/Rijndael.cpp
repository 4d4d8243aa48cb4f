// Rijndael key schedule, the table-driven block functions, and the choice of kernel per call.
#include "crypto/Rijndael.h"

#include <bit>
#include <cstring>

#include "crypto/CpuFeatures.h"
#include "crypto/RijndaelAesNi.h"
#include "crypto/Wipe.h"

namespace vorn::crypto {

namespace {

// Tables are derived from GF(2^8) arithmetic at compile time rather than typed in, so a
// mistyped entry cannot hide in them.
struct Tables {
    std::uint8_t sbox[256];
    // The inverse S-box: MakeTables sets inv[sbox[v]] = v, so inv[sbox[x]] == x for every byte.
    std::uint8_t inv[256];
    // te[k][v] is te[0][v] rotated left by 8k bits, so each table already puts its column in the
    // byte position of the state byte it is indexed with. td works the same way for decryption.
    std::uint32_t te[4][256];
    std::uint32_t td[4][256];
};

// Multiplies in GF(2^8) by shift-and-add over the 8 bits of b, XORing in 0x1B whenever a carries
// out of bit 7. For Mul(0x80, 2), the first pass shifts 0x80 out and leaves a = 0x1B, and the
// second pass adds it, so the result is 0x1B.
constexpr std::uint8_t Mul(std::uint8_t a, std::uint8_t b) {
    std::uint8_t p = 0;
    for (int i = 0; i < 8; ++i) {
        if (b & 1)
            p ^= a;
        const bool hi = (a & 0x80) != 0;
        a = static_cast<std::uint8_t>(a << 1);
        if (hi)
            a ^= 0x1B;
        b >>= 1;
    }
    return p;
}

// r0 is the low byte, matching Load32, so byte 0 of a block is byte 0 of its column word.
constexpr std::uint32_t Column(std::uint8_t r0, std::uint8_t r1, std::uint8_t r2, std::uint8_t r3) {
    return std::uint32_t{r0} | std::uint32_t{r1} << 8 | std::uint32_t{r2} << 16 |
           std::uint32_t{r3} << 24;
}

constexpr Tables MakeTables() {
    Tables t{};
    // Powers of the generator 3 give logarithms, and through them inverses.
    std::uint8_t exp[256] = {}, log[256] = {};
    std::uint8_t x = 1;
    // 3 generates all 255 nonzero bytes, so log is filled for each of them. log[0] is never read,
    // because the inverse of 0 is taken as 0.
    for (int i = 0; i < 255; ++i) {
        exp[i] = x;
        log[x] = static_cast<std::uint8_t>(i);
        x = Mul(x, 3);
    }
    for (int v = 0; v < 256; ++v) {
        // The % 255 sends log 0 (v = 1) back to exp[0] = 1.
        const std::uint8_t inverse = v == 0 ? 0 : exp[(255 - log[v]) % 255];
        std::uint8_t s = inverse;
        // The affine step XORs the inverse with its rotations left by 1 to 4 bits, then with 0x63.
        // For v = 0 this gives sbox[0] = 0x63 and inv[0x63] = 0.
        for (int k = 1; k <= 4; ++k)
            s ^= static_cast<std::uint8_t>((inverse << k) | (inverse >> (8 - k)));
        s ^= 0x63;
        t.sbox[v] = s;
        t.inv[s] = static_cast<std::uint8_t>(v);
    }
    for (int v = 0; v < 256; ++v) {
        const std::uint8_t s = t.sbox[v];
        const std::uint8_t i = t.inv[v];
        // The encryption column bytes, low to high, are 2s, s, s, 3s: one MixColumns column times
        // s. Decryption uses 14, 9, 13, 11 on the inverse S-box output.
        const std::uint32_t e = Column(Mul(s, 2), s, s, Mul(s, 3));
        const std::uint32_t d = Column(Mul(i, 14), Mul(i, 9), Mul(i, 13), Mul(i, 11));
        for (int k = 0; k < 4; ++k) {
            t.te[k][v] = std::rotl(e, 8 * k);
            t.td[k][v] = std::rotl(d, 8 * k);
        }
    }
    return t;
}

constexpr Tables kT = MakeTables();

// Reads the four bytes as little-endian on every host, swapping on big-endian ones. Store32 is its
// mirror.
inline std::uint32_t Load32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    if constexpr (std::endian::native == std::endian::big)
        v = __builtin_bswap32(v);
    return v;
}

inline void Store32(std::uint8_t* p, std::uint32_t v) {
    if constexpr (std::endian::native == std::endian::big)
        v = __builtin_bswap32(v);
    std::memcpy(p, &v, 4);
}

inline std::uint8_t B(std::uint32_t w, int k) {
    return static_cast<std::uint8_t>(w >> (8 * k));
}

inline std::uint32_t SubWord(std::uint32_t w) {
    return Column(kT.sbox[B(w, 0)], kT.sbox[B(w, 1)], kT.sbox[B(w, 2)], kT.sbox[B(w, 3)]);
}

// InvMixColumns of one column: the decryption tables undo the S-box they contain.
inline std::uint32_t InvMixColumn(std::uint32_t w) {
    return kT.td[0][kT.sbox[B(w, 0)]] ^ kT.td[1][kT.sbox[B(w, 1)]] ^ kT.td[2][kT.sbox[B(w, 2)]] ^
           kT.td[3][kT.sbox[B(w, 3)]];
}

// Runs rounds - 1 table rounds, then a last round with the bare S-box and no MixColumns. rk moves
// 4 words per round, so 4 * (rounds + 1) words are read: 44 for 10 rounds.
void PortableEncrypt(const std::uint32_t* rk, int rounds, const std::uint8_t* in,
                     std::uint8_t* out) {
    std::uint32_t s0 = Load32(in) ^ rk[0], s1 = Load32(in + 4) ^ rk[1], s2 = Load32(in + 8) ^ rk[2],
                  s3 = Load32(in + 12) ^ rk[3];
    const auto& te = kT.te;
    for (int r = 1; r < rounds; ++r) {
        rk += 4;
        // Taking byte k from state word (column + k) mod 4 performs ShiftRows inside the lookups.
        const std::uint32_t t0 =
            te[0][B(s0, 0)] ^ te[1][B(s1, 1)] ^ te[2][B(s2, 2)] ^ te[3][B(s3, 3)] ^ rk[0];
        const std::uint32_t t1 =
            te[0][B(s1, 0)] ^ te[1][B(s2, 1)] ^ te[2][B(s3, 2)] ^ te[3][B(s0, 3)] ^ rk[1];
        const std::uint32_t t2 =
            te[0][B(s2, 0)] ^ te[1][B(s3, 1)] ^ te[2][B(s0, 2)] ^ te[3][B(s1, 3)] ^ rk[2];
        const std::uint32_t t3 =
            te[0][B(s3, 0)] ^ te[1][B(s0, 1)] ^ te[2][B(s1, 2)] ^ te[3][B(s2, 3)] ^ rk[3];
        s0 = t0;
        s1 = t1;
        s2 = t2;
        s3 = t3;
    }
    rk += 4;
    const auto* s = kT.sbox;
    Store32(out, Column(s[B(s0, 0)], s[B(s1, 1)], s[B(s2, 2)], s[B(s3, 3)]) ^ rk[0]);
    Store32(out + 4, Column(s[B(s1, 0)], s[B(s2, 1)], s[B(s3, 2)], s[B(s0, 3)]) ^ rk[1]);
    Store32(out + 8, Column(s[B(s2, 0)], s[B(s3, 1)], s[B(s0, 2)], s[B(s1, 3)]) ^ rk[2]);
    Store32(out + 12, Column(s[B(s3, 0)], s[B(s0, 1)], s[B(s1, 2)], s[B(s2, 3)]) ^ rk[3]);
}

// Same shape as PortableEncrypt, but it runs on dk_, the equivalent inverse schedule, so no
// separate InvMixColumns step is needed. Byte k comes from word (column - k) mod 4, which undoes
// ShiftRows.
void PortableDecrypt(const std::uint32_t* rk, int rounds, const std::uint8_t* in,
                     std::uint8_t* out) {
    std::uint32_t s0 = Load32(in) ^ rk[0], s1 = Load32(in + 4) ^ rk[1], s2 = Load32(in + 8) ^ rk[2],
                  s3 = Load32(in + 12) ^ rk[3];
    const auto& td = kT.td;
    for (int r = 1; r < rounds; ++r) {
        rk += 4;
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
    Store32(out, Column(v[B(s0, 0)], v[B(s3, 1)], v[B(s2, 2)], v[B(s1, 3)]) ^ rk[0]);
    Store32(out + 4, Column(v[B(s1, 0)], v[B(s0, 1)], v[B(s3, 2)], v[B(s2, 3)]) ^ rk[1]);
    Store32(out + 8, Column(v[B(s2, 0)], v[B(s1, 1)], v[B(s0, 2)], v[B(s3, 3)]) ^ rk[2]);
    Store32(out + 12, Column(v[B(s3, 0)], v[B(s2, 1)], v[B(s1, 2)], v[B(s0, 3)]) ^ rk[3]);
}

}  // namespace

Rijndael::Rijndael() {
    SecureZero(ek_.data(), sizeof ek_);
    SecureZero(dk_.data(), sizeof dk_);
}

Rijndael::~Rijndael() {
    rounds_ = 0;
    SecureZero(ek_.data(), sizeof ek_);
    SecureZero(dk_.data(), sizeof dk_);
}

// Clears both schedules and rounds_ before the base class's own Wipe.
void Rijndael::Wipe() {
    rounds_ = 0;
    SecureZero(ek_.data(), sizeof ek_);
    SecureZero(dk_.data(), sizeof dk_);
    BlockCipher128::Wipe();
}

// A key of up to 32 bytes is zero-padded to 16, 24 or 32 bytes. For example, 20 bytes give nk = 6,
// 12 rounds and 52 schedule words, with the last 4 padded bytes zero.
void Rijndael::ScheduleKey(const std::uint8_t* key, std::size_t keyBytes) {
    std::uint8_t padded[32] = {};
    if (keyBytes != 0)
        std::memcpy(padded, key, keyBytes);  // at most 32: the size was checked
    const int nk = keyBytes <= 16 ? 4 : keyBytes <= 24 ? 6 : 8;
    rounds_ = nk + 6;
    const int words = 4 * (rounds_ + 1);
    std::uint32_t* w = ek_.data();
    for (int i = 0; i < nk; ++i)
        w[i] = Load32(padded + 4 * i);
    std::uint8_t rcon = 1;
    // rotr by 8 moves byte 1 to byte 0, which is RotWord in this byte order, and rcon lands in the
    // low byte. rcon doubles on each use (1, 2, ... 0x80, then 0x1B, 0x36), so a 128-bit key's ten
    // uses end at 0x36.
    for (int i = nk; i < words; ++i) {
        std::uint32_t t = w[i - 1];
        if (i % nk == 0) {
            t = SubWord(std::rotr(t, 8)) ^ rcon;
            rcon = Mul(rcon, 2);
        } else if (nk > 6 && i % nk == 4) {
            t = SubWord(t);
        }
        w[i] = w[i - nk] ^ t;
    }
    // Equivalent inverse cipher: round keys in reverse, the inner ones through InvMixColumns.
    for (int r = 0; r <= rounds_; ++r) {
        for (int j = 0; j < 4; ++j) {
            const std::uint32_t k = w[4 * (rounds_ - r) + j];
            // dk_ round r is ek_ round rounds - r. The first and last round keys stay as they are
            // because no MixColumns sits next to those key additions.
            dk_[4 * r + j] = (r == 0 || r == rounds_) ? k : InvMixColumn(k);
        }
    }
    // Wipes the padded copy so the key does not stay on the stack.
    SecureZero(padded, sizeof padded);
}

// The kernel is chosen on every call. Both paths take the same ek_ and rounds_, so one schedule
// serves either path.
void Rijndael::EncryptRaw(const std::uint8_t* in, std::uint8_t* out) const {
    if (UseAesNi())
        return aesni::EncryptBlocks(ek_.data(), rounds_, in, out, 1);
    PortableEncrypt(ek_.data(), rounds_, in, out);
}

// AES-NI decryption is also given dk_, so it runs from the same equivalent inverse schedule as
// PortableDecrypt.
void Rijndael::DecryptRaw(const std::uint8_t* in, std::uint8_t* out) const {
    if (UseAesNi())
        return aesni::DecryptBlocks(dk_.data(), rounds_, in, out, 1);
    PortableDecrypt(dk_.data(), rounds_, in, out);
}

void Rijndael::EncryptCbcBlocks(const std::uint8_t* in, std::uint8_t* out, std::size_t blocks,
                                std::uint8_t* cv) const {
    if (UseAesNi())
        return aesni::EncryptCbc(ek_.data(), rounds_, in, out, blocks, cv);
    BlockCipher128::EncryptCbcBlocks(in, out, blocks, cv);
}

void Rijndael::DecryptCbcBlocks(const std::uint8_t* in, std::uint8_t* out, std::size_t blocks,
                                std::uint8_t* cv) const {
    if (UseAesNi())
        return aesni::DecryptCbc(dk_.data(), rounds_, in, out, blocks, cv);
    BlockCipher128::DecryptCbcBlocks(in, out, blocks, cv);
}

// Blocks are independent: block n is read and written at offset 16 * n, and zero blocks does
// nothing on the portable path.
void Rijndael::EncryptBlocks(const std::uint8_t* in, std::uint8_t* out, std::size_t blocks) const {
    if (UseAesNi())
        return aesni::EncryptBlocks(ek_.data(), rounds_, in, out, blocks);
    for (std::size_t n = 0; n < blocks; ++n)
        PortableEncrypt(ek_.data(), rounds_, in + 16 * n, out + 16 * n);
}

// One known answer for each key size (128, 192 and 256 bits) makes nk = 4, 6 and 8 all run through
// ScheduleKey, including the extra SubWord of the 256-bit case.
bool Rijndael::SelfTest() {
    return KnownBlocksMatch<Rijndael>({
        {{0x00, 0x01, 0x02, 0x03, 0x05, 0x06, 0x07, 0x08, 0x0a, 0x0b, 0x0c, 0x0d, 0x0f, 0x10, 0x11,
          0x12},
         128,
         {0x50, 0x68, 0x12, 0xa4, 0x5f, 0x08, 0xc8, 0x89, 0xb9, 0x7f, 0x59, 0x80, 0x03, 0x8b, 0x83,
          0x59},
         {0xd8, 0xf5, 0x32, 0x53, 0x82, 0x89, 0xef, 0x7d, 0x06, 0xb5, 0x06, 0xa4, 0xfd, 0x5b, 0xe9,
          0xc9}},
        {{0xa0, 0xa1, 0xa2, 0xa3, 0xa5, 0xa6, 0xa7, 0xa8, 0xaa, 0xab, 0xac, 0xad,
          0xaf, 0xb0, 0xb1, 0xb2, 0xb4, 0xb5, 0xb6, 0xb7, 0xb9, 0xba, 0xbb, 0xbc},
         192,
         {0x4f, 0x1c, 0x76, 0x9d, 0x1e, 0x5b, 0x05, 0x52, 0xc7, 0xec, 0xa8, 0x4d, 0xea, 0x26, 0xa5,
          0x49},
         {0xf3, 0x84, 0x72, 0x10, 0xd5, 0x39, 0x1e, 0x23, 0x60, 0x60, 0x8e, 0x5a, 0xcb, 0x56, 0x05,
          0x81}},
        {{0x00, 0x01, 0x02, 0x03, 0x05, 0x06, 0x07, 0x08, 0x0a, 0x0b, 0x0c,
          0x0d, 0x0f, 0x10, 0x11, 0x12, 0x14, 0x15, 0x16, 0x17, 0x19, 0x1a,
          0x1b, 0x1c, 0x1e, 0x1f, 0x20, 0x21, 0x23, 0x24, 0x25, 0x26},
         256,
         {0x5e, 0x25, 0xca, 0x78, 0xf0, 0xde, 0x55, 0x80, 0x25, 0x24, 0xd3, 0x8d, 0xa3, 0xfe, 0x44,
          0x56},
         {0xe8, 0xb7, 0x2b, 0x4e, 0x8b, 0xe2, 0x43, 0x43, 0x8c, 0x9f, 0xff, 0x1f, 0x0e, 0x20, 0x58,
          0x72}},
    });
}

}  // namespace vorn::crypto
