// Block ciphers with 128-bit blocks: the IV, the running chaining value and the ten mode routines.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "crypto/cipher/BlockCipher.h"

namespace vorn::crypto {

class BlockCipher128 : public BlockCipher {
  public:
    static constexpr int kBlockSize = 128;
    static constexpr std::size_t kBlockBytes = 16;

    int BlockSize() const override { return kBlockSize; }

    // Without an IV, the IV is the encryption of the all-zero block under the new key.
    void InitKey(const void* key, std::uint32_t sizeBits, const void* iv = nullptr) override;
    // IV and chaining value become 0xFF bytes; subclasses also destroy their schedules.
    void Wipe() override;
    void ResetChain() override;
    void SetIV(const void* iv) override;
    void GetChainValue(void* out) const override;
    void EncryptBlock(const void* in, void* out) const override;
    void DecryptBlock(const void* in, void* out) const override;

    void EncryptCBC(const void* in, void* out, std::size_t size) override;
    void DecryptCBC(const void* in, void* out, std::size_t size) override;
    void EncryptCFB8bit(const void* in, void* out, std::size_t size) override;
    void DecryptCFB8bit(const void* in, void* out, std::size_t size) override;
    void EncryptCFBblock(const void* in, void* out, std::size_t size) override;
    void DecryptCFBblock(const void* in, void* out, std::size_t size) override;
    void EncryptOFB(const void* in, void* out, std::size_t size) override;
    void DecryptOFB(const void* in, void* out, std::size_t size) override;
    void EncryptCTR(const void* in, void* out, std::size_t size) override;
    void DecryptCTR(const void* in, void* out, std::size_t size) override;

  protected:
    using Block = std::array<std::uint8_t, kBlockBytes>;

    BlockCipher128();
    ~BlockCipher128() override;

    // The cipher itself, on a keyed schedule, without the keyed check.
    virtual void EncryptRaw(const std::uint8_t* in, std::uint8_t* out) const = 0;
    virtual void DecryptRaw(const std::uint8_t* in, std::uint8_t* out) const = 0;
    // Bulk kernels a cipher may speed up; the defaults go block by block through the raw
    // functions. cv is the running chaining value, updated in place. in == out is allowed.
    virtual void EncryptCbcBlocks(const std::uint8_t* in, std::uint8_t* out, std::size_t blocks,
                                  std::uint8_t* cv) const;
    virtual void DecryptCbcBlocks(const std::uint8_t* in, std::uint8_t* out, std::size_t blocks,
                                  std::uint8_t* cv) const;
    // Independent blocks (the counter blocks of CTR).
    virtual void EncryptBlocks(const std::uint8_t* in, std::uint8_t* out, std::size_t blocks) const;

  private:
    // The trailing partial block of CBC, CFB-block and OFB: CV = E(CV), out = in xor CV.
    void Tail(const std::uint8_t* in, std::uint8_t* out, std::size_t r);
    void Ctr(const void* in, void* out, std::size_t size);

    Block iv_;
    Block cv_;
};

// A published single-block vector: key, plaintext and the ciphertext it must give.
struct BlockVector {
    std::uint8_t key[32];
    std::uint32_t keyBits;
    std::uint8_t plain[16];
    std::uint8_t cipher[16];
};

// The self-test of a 128-bit block cipher: every vector encrypts and decrypts as published.
template <class C>
bool KnownBlocksMatch(std::initializer_list<BlockVector> vectors) {
    C cipher;
    for (const BlockVector& v : vectors) {
        cipher.InitKey(v.key, v.keyBits);
        std::uint8_t out[16];
        cipher.EncryptBlock(v.plain, out);
        if (std::memcmp(out, v.cipher, 16) != 0)
            return false;
        cipher.DecryptBlock(v.cipher, out);
        if (std::memcmp(out, v.plain, 16) != 0)
            return false;
    }
    cipher.Wipe();
    return true;
}

}  // namespace vorn::crypto
