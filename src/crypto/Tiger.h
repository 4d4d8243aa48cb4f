// Tiger (Anderson and Biham, 1996): 192-bit digest, three passes, padding byte 0x01.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "crypto/Hash.h"

namespace vorn::crypto {

// Offers the same Hash interface as the other digests. kHashSize is in bits, and the three 64-bit
// words of state_ hold exactly those 192 bits, which is 24 bytes.
class Tiger final : public Hash {
  public:
    static constexpr int kId = 18;
    static constexpr std::string_view kAlgorithm = "Tiger";
    static constexpr int kHashSize = 192;
    static constexpr std::size_t kBlockSize = 64;

    Tiger() = default;
    ~Tiger() override { Wipe(); }

    int Id() const override { return kId; }
    std::string Algorithm() const override { return std::string(kAlgorithm); }
    int HashSize() const override { return kHashSize; }
    static bool SelfTest();

    void Init() override;
    void Final(void* digest) override;
    void Wipe() override;
    // size is 32 bits wide, so a single call covers at most 4294967295 bytes.
    void Update(const void* buffer, std::uint32_t size) override;

  private:
    // count is in whole 64-byte blocks.
    void Compress(const std::uint8_t* blocks, std::size_t count);

    std::uint64_t state_[3] = {};
    std::uint64_t bits_ = 0;
    // One 64-byte block, matching kBlockSize.
    std::uint8_t buffer_[kBlockSize] = {};
    std::uint32_t fill_ = 0;
};

}  // namespace vorn::crypto
