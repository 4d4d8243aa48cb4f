// Keying, chaining state and the mode routines shared by RC6 and Rijndael.
#include "crypto/cipher/BlockCipher128.h"

#include <algorithm>
#include <cstring>

#include "crypto/Wipe.h"

namespace vorn::crypto {

namespace {

// Adds one to the 16-byte counter, read as a big-endian number. The carry runs from byte 15 toward
// byte 0 and stops at the first byte that does not wrap to zero, so a counter of all FF bytes
// becomes all zeros.
inline void Increment(std::uint8_t* counter) {
    for (int i = 15; i >= 0; --i)
        if (++counter[i] != 0)
            break;
}

// out may be the same buffer as a or b, because each output byte depends only on the input bytes
// at the same index.
inline void Xor16(const std::uint8_t* a, const std::uint8_t* b, std::uint8_t* out) {
    for (std::size_t k = 0; k < 16; ++k)
        out[k] = a[k] ^ b[k];
}

}  // namespace

// Until InitKey succeeds, the IV and the chaining value hold 0xFF bytes, which is the same state
// Wipe leaves.
BlockCipher128::BlockCipher128() {
    SecureFill(iv_.data(), iv_.size(), 0xFF);
    SecureFill(cv_.data(), cv_.size(), 0xFF);
}

BlockCipher128::~BlockCipher128() {
    SecureFill(iv_.data(), iv_.size(), 0xFF);
    SecureFill(cv_.data(), cv_.size(), 0xFF);
}

// The order matters. Cipher::InitKey checks the size and wipes any earlier key. ScheduleKey must
// run before the default IV can be encrypted under the new key. The chaining value then starts
// equal to the IV. A throw after the base check wipes the object, so it is never left keyed with a
// half-made schedule.
void BlockCipher128::InitKey(const void* key, std::uint32_t sizeBits, const void* iv) {
    Cipher::InitKey(key, sizeBits, iv);
    try {
        // sizeBits / 8 drops a trailing half byte: 132 bits gives 16 key bytes, and 4 bits gives 0
        // key bytes.
        ScheduleKey(static_cast<const std::uint8_t*>(key), sizeBits / 8);
        if (iv != nullptr) {
            std::memcpy(iv_.data(), iv, kBlockBytes);
        } else {
            // The default IV is E(0) under the new key, so two objects keyed alike without an IV
            // also chain alike.
            iv_.fill(0);
            EncryptRaw(iv_.data(), iv_.data());
        }
        cv_ = iv_;
    } catch (...) {
        Wipe();
        throw;
    }
}

void BlockCipher128::Wipe() {
    SecureFill(iv_.data(), iv_.size(), 0xFF);
    SecureFill(cv_.data(), cv_.size(), 0xFF);
    BlockCipher::Wipe();
}

// Restarts the chain from the stored IV without keying again; the chaining value is the only state
// the mode routines carry from call to call.
void BlockCipher128::ResetChain() {
    RequireKeyed();
    cv_ = iv_;
}

void BlockCipher128::SetIV(const void* iv) {
    RequireKeyed();
    std::memcpy(iv_.data(), iv, kBlockBytes);
    cv_ = iv_;
}

void BlockCipher128::GetChainValue(void* out) const {
    RequireKeyed();
    std::memcpy(out, cv_.data(), kBlockBytes);
}

void BlockCipher128::EncryptBlock(const void* in, void* out) const {
    RequireKeyed();
    EncryptRaw(static_cast<const std::uint8_t*>(in), static_cast<std::uint8_t*>(out));
}

void BlockCipher128::DecryptBlock(const void* in, void* out) const {
    RequireKeyed();
    DecryptRaw(static_cast<const std::uint8_t*>(in), static_cast<std::uint8_t*>(out));
}

// Each ciphertext block is E(plain xor cv) and becomes the new cv. The input is read into t before
// out is written, which keeps in == out working.
void BlockCipher128::EncryptCbcBlocks(const std::uint8_t* in, std::uint8_t* out, std::size_t blocks,
                                      std::uint8_t* cv) const {
    Block t;
    for (std::size_t b = 0; b < blocks; ++b, in += 16, out += 16) {
        Xor16(in, cv, t.data());
        EncryptRaw(t.data(), cv);
        std::memcpy(out, cv, 16);
    }
}

// Each plain block is D(c) xor cv, and then cv becomes c. p is zeroed at the end because it held
// plaintext.
void BlockCipher128::DecryptCbcBlocks(const std::uint8_t* in, std::uint8_t* out, std::size_t blocks,
                                      std::uint8_t* cv) const {
    Block c, p;
    for (std::size_t b = 0; b < blocks; ++b, in += 16, out += 16) {
        std::memcpy(c.data(), in, 16);  // in may be out
        DecryptRaw(c.data(), p.data());
        Xor16(p.data(), cv, out);
        std::memcpy(cv, c.data(), 16);
    }
    SecureZero(p.data(), p.size());
}

// Each block is encrypted alone, with no chaining; CTR uses this for its counter blocks.
void BlockCipher128::EncryptBlocks(const std::uint8_t* in, std::uint8_t* out,
                                   std::size_t blocks) const {
    for (std::size_t b = 0; b < blocks; ++b)
        EncryptRaw(in + 16 * b, out + 16 * b);
}

// Only the first r bytes of E(CV) are used, but CV keeps all of E(CV). Encrypting and decrypting
// the same tail therefore change CV the same way, and the tail's own bytes never enter the chain.
void BlockCipher128::Tail(const std::uint8_t* in, std::uint8_t* out, std::size_t r) {
    EncryptRaw(cv_.data(), cv_.data());
    for (std::size_t k = 0; k < r; ++k)
        out[k] = in[k] ^ cv_[k];
}

void BlockCipher128::EncryptCBC(const void* in, void* out, std::size_t size) {
    RequireKeyed();
    const auto* i = static_cast<const std::uint8_t*>(in);
    auto* o = static_cast<std::uint8_t*>(out);
    // For example, size 37 gives whole = 32: two chained blocks, then a 5-byte tail through Tail.
    const std::size_t whole = size / 16 * 16;
    if (whole != 0)
        EncryptCbcBlocks(i, o, size / 16, cv_.data());
    if (size != whole)
        Tail(i + whole, o + whole, size - whole);
}

void BlockCipher128::DecryptCBC(const void* in, void* out, std::size_t size) {
    RequireKeyed();
    const auto* i = static_cast<const std::uint8_t*>(in);
    auto* o = static_cast<std::uint8_t*>(out);
    const std::size_t whole = size / 16 * 16;
    if (whole != 0)
        DecryptCbcBlocks(i, o, size / 16, cv_.data());
    // The tail is undone with the encryption of CV, as it was made.
    if (size != whole)
        Tail(i + whole, o + whole, size - whole);
}

// Each byte costs one block encryption, and only byte 0 of E(CV) is used. CV then shifts left by
// one byte and takes the new ciphertext byte, so after 16 bytes CV is the last 16 ciphertext
// bytes.
void BlockCipher128::EncryptCFB8bit(const void* in, void* out, std::size_t size) {
    RequireKeyed();
    const auto* i = static_cast<const std::uint8_t*>(in);
    auto* o = static_cast<std::uint8_t*>(out);
    Block t;
    for (std::size_t n = 0; n < size; ++n) {
        EncryptRaw(cv_.data(), t.data());
        const std::uint8_t c = i[n] ^ t[0];
        // memmove is used because source and destination overlap.
        std::memmove(cv_.data(), cv_.data() + 1, 15);
        cv_[15] = c;
        o[n] = c;
    }
    SecureZero(t.data(), t.size());
}

// This mirrors encryption, and it also uses EncryptRaw. The byte pushed into CV is the input
// ciphertext, read before o[n] is written, so in == out works.
void BlockCipher128::DecryptCFB8bit(const void* in, void* out, std::size_t size) {
    RequireKeyed();
    const auto* i = static_cast<const std::uint8_t*>(in);
    auto* o = static_cast<std::uint8_t*>(out);
    Block t;
    for (std::size_t n = 0; n < size; ++n) {
        EncryptRaw(cv_.data(), t.data());
        const std::uint8_t c = i[n];
        std::memmove(cv_.data(), cv_.data() + 1, 15);
        cv_[15] = c;
        o[n] = c ^ t[0];
    }
    SecureZero(t.data(), t.size());
}

// For each whole block, E(CV) xor plain is both the output and the next CV.
void BlockCipher128::EncryptCFBblock(const void* in, void* out, std::size_t size) {
    RequireKeyed();
    const auto* i = static_cast<const std::uint8_t*>(in);
    auto* o = static_cast<std::uint8_t*>(out);
    const std::size_t whole = size / 16 * 16;
    for (std::size_t b = 0; b < whole; b += 16) {
        EncryptRaw(cv_.data(), cv_.data());
        for (std::size_t k = 0; k < 16; ++k)
            o[b + k] = cv_[k] ^= i[b + k];
    }
    if (size != whole)
        Tail(i + whole, o + whole, size - whole);
}

// Here it is the input ciphertext, not the output, that becomes the next CV. c is saved before o
// is written, in case in == out.
void BlockCipher128::DecryptCFBblock(const void* in, void* out, std::size_t size) {
    RequireKeyed();
    const auto* i = static_cast<const std::uint8_t*>(in);
    auto* o = static_cast<std::uint8_t*>(out);
    const std::size_t whole = size / 16 * 16;
    for (std::size_t b = 0; b < whole; b += 16) {
        EncryptRaw(cv_.data(), cv_.data());
        for (std::size_t k = 0; k < 16; ++k) {
            const std::uint8_t c = i[b + k];
            o[b + k] = c ^ cv_[k];
            cv_[k] = c;
        }
    }
    if (size != whole)
        Tail(i + whole, o + whole, size - whole);
}

// The keystream is CV encrypted again and again and never depends on the data, so decryption is
// this same call.
void BlockCipher128::EncryptOFB(const void* in, void* out, std::size_t size) {
    RequireKeyed();
    const auto* i = static_cast<const std::uint8_t*>(in);
    auto* o = static_cast<std::uint8_t*>(out);
    const std::size_t whole = size / 16 * 16;
    for (std::size_t b = 0; b < whole; b += 16) {
        EncryptRaw(cv_.data(), cv_.data());
        Xor16(i + b, cv_.data(), o + b);
    }
    if (size != whole)
        Tail(i + whole, o + whole, size - whole);
}

void BlockCipher128::DecryptOFB(const void* in, void* out, std::size_t size) {
    EncryptOFB(in, out, size);
}

// CV serves as a big-endian counter. Each 16 bytes of data are xored with E(counter), and the
// counter is then incremented.
void BlockCipher128::Ctr(const void* in, void* out, std::size_t size) {
    RequireKeyed();
    const auto* i = static_cast<const std::uint8_t*>(in);
    auto* o = static_cast<std::uint8_t*>(out);
    // Counter blocks are made a batch at a time so that a cipher can run them side by side.
    constexpr std::size_t kBatch = 32;
    std::uint8_t counters[kBatch * 16];
    std::uint8_t stream[kBatch * 16];
    std::size_t done = 0;
    while (done < size) {
        // blocks is min(32, remaining bytes rounded up to whole blocks). For example, size 40 at
        // done 0 gives 3 counter blocks and n = 40. A call that ends mid-block still uses up that
        // counter: the next call starts at a fresh counter, and the 8 unused stream bytes are
        // dropped.
        const std::size_t blocks = std::min(kBatch, (size - done + 15) / 16);
        for (std::size_t b = 0; b < blocks; ++b) {
            std::memcpy(counters + 16 * b, cv_.data(), 16);
            // CV always holds the next unused counter.
            Increment(cv_.data());
        }
        EncryptBlocks(counters, stream, blocks);
        const std::size_t n = std::min(blocks * 16, size - done);
        for (std::size_t k = 0; k < n; ++k)
            o[done + k] = i[done + k] ^ stream[k];
        done += n;
    }
    // stream held keystream and is zeroed before returning.
    SecureZero(stream, sizeof stream);
}

// Encryption and decryption in CTR are the same xor with the counter keystream.
void BlockCipher128::EncryptCTR(const void* in, void* out, std::size_t size) {
    Ctr(in, out, size);
}

void BlockCipher128::DecryptCTR(const void* in, void* out, std::size_t size) {
    Ctr(in, out, size);
}

}  // namespace vorn::crypto
