// Rijndael with 128-bit blocks (AES): AES-NI, constant-time vector permutation, or tables.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "crypto/cipher/BlockCipher128.h"
#include "crypto/cipher/RijndaelVperm.h"

namespace vorn::crypto {

// A key of L bytes is zero-padded to 16, 24 or 32 bytes (the smallest that holds it), so a
// 20-byte SHA-1 digest keys AES-192 with four trailing zero bytes; 16, 24 and 32 bytes are
// exactly AES-128, AES-192 and AES-256.
class Rijndael final : public BlockCipher128 {
  public:
    static constexpr int kId = 9;
    static constexpr std::string_view kAlgorithm = "Rijndael";
    static constexpr int kMaxKeySize = 256;
    static constexpr int kMaxRounds = 14;

    // One 128-, 192- and 256-bit known answer of the algorithm submission, each way.
    static bool SelfTest();

    Rijndael();
    ~Rijndael() override;

    int Id() const override { return kId; }
    std::string Algorithm() const override { return std::string(kAlgorithm); }
    int MaxKeySize() const override { return kMaxKeySize; }

    // Rounds become 0 and both round-key tables zeros.
    void Wipe() override;

  protected:
    void ScheduleKey(const std::uint8_t* key, std::size_t keyBytes) override;
    void EncryptRaw(const std::uint8_t* in, std::uint8_t* out) const override;
    void DecryptRaw(const std::uint8_t* in, std::uint8_t* out) const override;
    void EncryptCbcBlocks(const std::uint8_t* in, std::uint8_t* out, std::size_t blocks,
                          std::uint8_t* cv) const override;
    void DecryptCbcBlocks(const std::uint8_t* in, std::uint8_t* out, std::size_t blocks,
                          std::uint8_t* cv) const override;
    void EncryptBlocks(const std::uint8_t* in, std::uint8_t* out,
                       std::size_t blocks) const override;

  private:
    void WipeSchedule();

    // Round keys as little-endian column words, so that four of them laid out in memory are
    // the round key's bytes in order, which is what the AES-NI path loads directly. The
    // decryption keys are those of the equivalent inverse cipher.
    int rounds_ = 0;
    alignas(16) std::array<std::uint32_t, 15 * 8> ek_;
    alignas(16) std::array<std::uint32_t, 15 * 8> dk_;
    // The same keys in the vector-permutation kernels' form, made wherever the CPU has SSSE3
    // so that a kernel forced later still finds them.
    alignas(16) std::array<std::uint8_t, vperm::kKeyBytes> vek_;
    alignas(16) std::array<std::uint8_t, vperm::kKeyBytes> vdk_;
};

}  // namespace vorn::crypto
