// RC6-32/20/b: 32-bit words, 20 rounds, a key of 0 to 256 bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "crypto/cipher/BlockCipher128.h"

namespace vorn::crypto {

class Rc6 final : public BlockCipher128 {
  public:
    static constexpr int kId = 4;
    static constexpr std::string_view kAlgorithm = "RC6";
    static constexpr int kMaxKeySize = 2048;
    static constexpr int kRounds = 20;

    // The 128- and 256-bit known answers of the RC6 submission, one block each way.
    static bool SelfTest();

    Rc6();
    ~Rc6() override;

    int Id() const override { return kId; }
    std::string Algorithm() const override { return std::string(kAlgorithm); }
    int MaxKeySize() const override { return kMaxKeySize; }

    // The schedule becomes 0xFF bytes.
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
    std::array<std::uint32_t, 2 * kRounds + 4> s_;
};

}  // namespace vorn::crypto
