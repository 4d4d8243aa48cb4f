// MD4 (RFC 1320): one of the digests the hashing module offers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "crypto/Hash.h"

namespace vorn::crypto {

class Md4 final : public Hash {
  public:
    static constexpr int kId = 17;
    static constexpr std::string_view kAlgorithm = "MD4";
    // Final writes kHashSize / 8 = 16 bytes, the size of the four 32-bit words of state_.
    static constexpr int kHashSize = 128;
    static constexpr std::size_t kBlockSize = 64;

    Md4() = default;
    // Calls Wipe on destruction as well, not only through Final.
    ~Md4() override { Wipe(); }

    int Id() const override { return kId; }
    std::string Algorithm() const override { return std::string(kAlgorithm); }
    int HashSize() const override { return kHashSize; }
    static bool SelfTest();

    void Init() override;
    void Final(void* digest) override;
    void Wipe() override;
    void Update(const void* buffer, std::uint32_t size) override;

  private:
    void Compress(const std::uint8_t* blocks, std::size_t count);

    std::uint32_t state_[4] = {};
    std::uint64_t bits_ = 0;
    // Sized to one 64-byte block, the same as kBlockSize.
    std::uint8_t buffer_[kBlockSize] = {};
    std::uint32_t fill_ = 0;
};

}  // namespace vorn::crypto
