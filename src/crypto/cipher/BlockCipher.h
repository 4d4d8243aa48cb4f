// Block ciphers: block size, the chaining mode that Encrypt and Decrypt follow, and 8-bit CFB text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "crypto/cipher/Cipher.h"

namespace vorn::crypto {

// Using an object that is not keyed: "Cipher not initialized".
class BlockCipherError : public CipherError {
  public:
    using CipherError::CipherError;
};

// The mode of Encrypt and Decrypt; stored as one byte in this order.
enum ChainingMode : std::uint8_t {
    cmCBC = 0,
    cmCFB8bit = 1,
    cmCFBblock = 2,
    cmOFB = 3,
    cmCTR = 4,
};

class BlockCipher : public Cipher {
  public:
    static constexpr int kBlockSize = -1;

    virtual int BlockSize() const { return kBlockSize; }  // bits

    // Changing the mode leaves the chaining value as it is.
    ChainingMode CipherMode() const { return mode_; }
    void SetCipherMode(ChainingMode mode) { mode_ = mode; }

    // Copies the IV in and restarts the chain from it.
    virtual void SetIV(const void* iv) = 0;
    // Copies out the running chaining value (not the IV).
    virtual void GetChainValue(void* out) const = 0;
    // One block, no chaining; in and out may be the same place.
    virtual void EncryptBlock(const void* in, void* out) const = 0;
    virtual void DecryptBlock(const void* in, void* out) const = 0;

    // The mode routines. Whole blocks first, then a trailing partial block by the rule of
    // each mode; in and out may be the same buffer.
    virtual void EncryptCBC(const void* in, void* out, std::size_t size) = 0;
    virtual void DecryptCBC(const void* in, void* out, std::size_t size) = 0;
    virtual void EncryptCFB8bit(const void* in, void* out, std::size_t size) = 0;
    virtual void DecryptCFB8bit(const void* in, void* out, std::size_t size) = 0;
    virtual void EncryptCFBblock(const void* in, void* out, std::size_t size) = 0;
    virtual void DecryptCFBblock(const void* in, void* out, std::size_t size) = 0;
    virtual void EncryptOFB(const void* in, void* out, std::size_t size) = 0;
    virtual void DecryptOFB(const void* in, void* out, std::size_t size) = 0;
    virtual void EncryptCTR(const void* in, void* out, std::size_t size) = 0;
    virtual void DecryptCTR(const void* in, void* out, std::size_t size) = 0;

    // The routine of CipherMode().
    void Encrypt(const void* in, void* out, std::size_t size) override;
    void Decrypt(const void* in, void* out, std::size_t size) override;
    // Always 8-bit CFB, whatever CipherMode() is, continuing from the chaining value.
    std::string EncryptText(std::string_view text) override;
    std::string DecryptText(std::string_view text) override;

  protected:
    // Expands a key of keyBytes bytes (the size already checked) into the schedule.
    virtual void ScheduleKey(const std::uint8_t* key, std::size_t keyBytes) = 0;
    // Throws BlockCipherError("Cipher not initialized") unless keyed.
    void RequireKeyed() const;

  private:
    ChainingMode mode_ = cmCBC;
};

}  // namespace vorn::crypto
