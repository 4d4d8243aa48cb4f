// Rijndael's constant-time key schedule and the choice of block kernel per call.
#include "crypto/cipher/Rijndael.h"

#include <bit>
#include <cstring>

#include "crypto/ByteOrder.h"
#include "crypto/CpuFeatures.h"
#include "crypto/Wipe.h"
#include "crypto/cipher/GaloisField.h"
#include "crypto/cipher/RijndaelAesNi.h"
#include "crypto/cipher/RijndaelKernel.h"
#include "crypto/cipher/RijndaelTables.h"

// The AES-NI and vector-permutation kernels exist only in x86 builds.
#if defined(__x86_64__) || defined(__i386__)
#define VORN_RIJNDAEL_X86 1
#else
// Off x86 the kernel switches keep only their default case, so every call goes through the table
// code.
#define VORN_RIJNDAEL_X86 0
#endif

namespace vorn::crypto {

namespace {

// The key schedule works on the four bytes of a word at once in GF(2^8), without tables or
// branches, so the key leaks through neither the cache nor the branch predictor.

// Times x in each byte.
inline std::uint32_t XTime(std::uint32_t w) {
    // The mask keeps the bits that stay inside their byte after the shift. Each byte's top bit,
    // moved to bit 0 and multiplied by 0x1B, gives that byte's reduction without spilling into its
    // neighbour; a byte 0x80 becomes 0x1B.
    return ((w & 0x7F7F7F7Fu) << 1) ^ (((w >> 7) & 0x01010101u) * 0x1B);
}

inline std::uint32_t Multiply(std::uint32_t a, std::uint32_t b) {
    std::uint32_t p = 0;
    for (int i = 0; i < 8; ++i) {
        // Bit i of each byte of b becomes a mask of 0xFF or 0x00, so a is added only in the bytes
        // whose bit is set, with no branch. For bytes a = 0x57 and b = 0x02, only i = 1 adds,
        // giving XTime(0x57) = 0xAE.
        p ^= a & (((b >> i) & 0x01010101u) * 0xFF);
        a = XTime(a);
    }
    return p;
}

// Each byte rotated left by k bits.
inline std::uint32_t RotateBytes(std::uint32_t w, int k) {
    // For k = 1 the mask is 0x01010101: the first term drops the bits pushed in from the byte
    // below, and the second brings each byte's top k bits down to its bottom; k is 1 to 4 here.
    const std::uint32_t low = 0x01010101u * ((1u << k) - 1);  // the bits that wrap round
    return ((w << k) & ~low) | ((w >> (8 - k)) & low);
}

// The S-box of each byte: x^254 (the inverse, 0 for 0), then the affine map.
inline std::uint32_t SubWord(std::uint32_t w) {
    std::uint32_t y = w;
    // Each pass turns exponent e into 2e + 1, so y goes from w^1 to w^127. Its square, w^254, is
    // the inverse, and a zero byte stays zero through every product.
    for (int i = 0; i < 6; ++i)  // y = w^(2^(i+2) - 1)
        y = Multiply(Multiply(y, y), w);
    const std::uint32_t inverse = Multiply(y, y);
    std::uint32_t s = inverse;
    // The S-box's affine map: the inverse XORed with its four byte-wise left rotations, then the
    // constant.
    for (int k = 1; k <= 4; ++k)
        s ^= RotateBytes(inverse, k);
    return s ^ 0x63636363u;
}

// InvMixColumns of one column (byte r of the word is row r).
inline std::uint32_t InvMixColumn(std::uint32_t w) {
    const std::uint32_t w2 = XTime(w), w4 = XTime(w2), w8 = XTime(w4);
    // These are the InvMixColumns coefficients 0x0e, 0x0b, 0x0d and 0x09, built from x, 2x, 4x and
    // 8x. Rotating right by 8 moves row r + 1 into byte r, so output row r is 0e·a[r] ^ 0b·a[r+1]
    // ^ 0d·a[r+2] ^ 09·a[r+3].
    const std::uint32_t e = w8 ^ w4 ^ w2, b = w8 ^ w2 ^ w, d = w8 ^ w4 ^ w, n = w8 ^ w;
    return e ^ std::rotr(b, 8) ^ std::rotr(d, 16) ^ std::rotr(n, 24);
}

}  // namespace

// The key arrays are not initialised on their own; zeroing them here gives a fresh object a
// defined, empty schedule.
Rijndael::Rijndael() {
    WipeSchedule();
}

Rijndael::~Rijndael() {
    WipeSchedule();
}

void Rijndael::WipeSchedule() {
    rounds_ = 0;
    SecureZero(ek_.data(), sizeof ek_);
    SecureZero(dk_.data(), sizeof dk_);
    SecureZero(vek_.data(), sizeof vek_);
    SecureZero(vdk_.data(), sizeof vdk_);
}

void Rijndael::Wipe() {
    // Clears the schedule first, then the base class's own state.
    WipeSchedule();
    BlockCipher128::Wipe();
}

void Rijndael::ScheduleKey(const std::uint8_t* key, std::size_t keyBytes) {
    // A key shorter than its size class keeps zero bytes after it: 20 bytes give nk = 6, with
    // bytes 20 to 23 zero. An empty key skips the copy and acts as 16 zero bytes.
    std::uint8_t padded[32] = {};
    if (keyBytes != 0)
        std::memcpy(padded, key, keyBytes);  // at most 32: the size was checked
    // 0 to 16 bytes give nk 4, 17 to 24 give 6, and anything longer gives 8. That makes 10, 12 or
    // 14 rounds and 44, 52 or 60 words, all within the 120 words of ek_.
    const int nk = keyBytes <= 16 ? 4 : keyBytes <= 24 ? 6 : 8;
    rounds_ = nk + 6;
    const int words = 4 * (rounds_ + 1);
    std::uint32_t* w = ek_.data();
    for (int i = 0; i < nk; ++i)
        w[i] = LoadLe32(padded + 4 * i);
    std::uint8_t rcon = 1;
    for (int i = nk; i < words; ++i) {
        std::uint32_t t = w[i - 1];
        if (i % nk == 0) {
            // For little-endian words, rotating right by 8 is RotWord, and rcon lands in the first
            // byte. rcon doubles in GF(2^8): 1, 2, 4 up to 0x80, then 0x1B.
            t = SubWord(std::rotr(t, 8)) ^ rcon;
            rcon = gf::Mul(rcon, 2);
        } else if (nk > 6 && i % nk == 4) {
            t = SubWord(t);
        }
        w[i] = w[i - nk] ^ t;
    }
    // Equivalent inverse cipher: round keys in reverse, the inner ones through InvMixColumns.
    for (int r = 0; r <= rounds_; ++r) {
        for (int j = 0; j < 4; ++j) {
            const std::uint32_t k = w[4 * (rounds_ - r) + j];
            // For 10 rounds, dk_ round 0 is ek_ round 10 unchanged, and rounds 1 to 9 are ek_
            // rounds 9 to 1 passed through InvMixColumn.
            dk_[4 * r + j] = (r == 0 || r == rounds_) ? k : InvMixColumn(k);
        }
    }
#if VORN_RIJNDAEL_X86
    // The vector-permutation keys are built whenever SSSE3 is present, whichever kernel is active
    // now.
    if ((CpuFeaturesPresent() & kCpuSsse3) != 0)
        vperm::PrepareKeys(ek_.data(), dk_.data(), rounds_, vek_.data(), vdk_.data());
#endif
    // Clears the stack copy of the key.
    SecureZero(padded, sizeof padded);
}

// Each block function runs the kernel chosen at the moment of the call.
void Rijndael::EncryptRaw(const std::uint8_t* in, std::uint8_t* out) const {
    // Going through EncryptBlocks with a count of 1 makes the single-block path pick the same
    // kernel as bulk encryption.
    EncryptBlocks(in, out, 1);
}

void Rijndael::DecryptRaw(const std::uint8_t* in, std::uint8_t* out) const {
    switch (ActiveRijndaelKernel()) {
#if VORN_RIJNDAEL_X86
        case RijndaelKernel::Vaes:
        case RijndaelKernel::AesNi:
            return aesni::DecryptBlocks(dk_.data(), rounds_, in, out, 1);
        case RijndaelKernel::VectorPermutation:
            return vperm::DecryptBlocks(vdk_.data(), rounds_, in, out, 1);
#endif
        default:
            return tables::DecryptBlock(dk_.data(), rounds_, in, out);
    }
}

void Rijndael::EncryptCbcBlocks(const std::uint8_t* in, std::uint8_t* out, std::size_t blocks,
                                std::uint8_t* cv) const {
    switch (ActiveRijndaelKernel()) {
#if VORN_RIJNDAEL_X86
        case RijndaelKernel::Vaes:
        case RijndaelKernel::AesNi:
            return aesni::EncryptCbc(ek_.data(), rounds_, in, out, blocks, cv);
        case RijndaelKernel::VectorPermutation:
            return vperm::EncryptCbc(vek_.data(), rounds_, in, out, blocks, cv);
#endif
        default:
            return BlockCipher128::EncryptCbcBlocks(in, out, blocks, cv);
    }
}

void Rijndael::DecryptCbcBlocks(const std::uint8_t* in, std::uint8_t* out, std::size_t blocks,
                                std::uint8_t* cv) const {
    switch (const RijndaelKernel kernel = ActiveRijndaelKernel()) {
#if VORN_RIJNDAEL_X86
        case RijndaelKernel::Vaes:
        case RijndaelKernel::AesNi:
            // Only the Vaes kernel asks for the 256-bit wide path; AesNi passes false.
            return aesni::DecryptCbc(dk_.data(), rounds_, in, out, blocks, cv,
                                     kernel == RijndaelKernel::Vaes);
        case RijndaelKernel::VectorPermutation:
            return vperm::DecryptCbc(vdk_.data(), rounds_, in, out, blocks, cv);
#endif
        default:
            (void)kernel;
            return BlockCipher128::DecryptCbcBlocks(in, out, blocks, cv);
    }
}

void Rijndael::EncryptBlocks(const std::uint8_t* in, std::uint8_t* out, std::size_t blocks) const {
    switch (ActiveRijndaelKernel()) {
#if VORN_RIJNDAEL_X86
        case RijndaelKernel::Vaes:
        case RijndaelKernel::AesNi:
            return aesni::EncryptBlocks(ek_.data(), rounds_, in, out, blocks);
        case RijndaelKernel::VectorPermutation:
            return vperm::EncryptBlocks(vek_.data(), rounds_, in, out, blocks);
#endif
        default:
            for (std::size_t n = 0; n < blocks; ++n)
                tables::EncryptBlock(ek_.data(), rounds_, in + 16 * n, out + 16 * n);
    }
}

bool Rijndael::SelfTest() {
    // The three key sizes (128, 192 and 256 bits) reach nk 4, 6 and 8, so each round count of the
    // schedule and of the kernels is checked.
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
