// HAVAL version 1 with five passes and a 256-bit fingerprint.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "crypto/Hash.h"

namespace vorn::crypto {

class Haval final : public Hash {
  public:
    static constexpr int kId = 14;
    // The display name is made of the family, the fingerprint length and the pass count.
    static constexpr std::string_view kAlgorithmFamily = "Haval (";
    static constexpr std::string_view kAlgorithmLength = "256bit, ";
    static constexpr std::string_view kAlgorithmPasses = "5 passes)";
    static constexpr std::string_view kAlgorithm = "Haval (256bit, 5 passes)";
    // This holds only if the full name's length equals the three parts' sum and the name starts
    // and ends with the first and last part. Changing one part alone therefore fails to compile,
    // but the middle part's text is checked only by its length.
    static_assert(kAlgorithm.size() ==
                      kAlgorithmFamily.size() + kAlgorithmLength.size() + kAlgorithmPasses.size() &&
                  kAlgorithm.starts_with(kAlgorithmFamily) &&
                  kAlgorithm.ends_with(kAlgorithmPasses));
    static constexpr int kHashSize = 256;
    static constexpr std::size_t kBlockSize = 128;

    Haval() = default;
    // Calls Wipe on destruction as well, not only through Final.
    ~Haval() override { Wipe(); }

    int Id() const override { return kId; }
    std::string Algorithm() const override;
    int HashSize() const override { return kHashSize; }
    static bool SelfTest();

    void Init() override;
    void Final(void* digest) override;
    void Wipe() override;
    void Update(const void* buffer, std::uint32_t size) override;

  private:
    void Compress(const std::uint8_t* blocks, std::size_t count);

    // Eight 32-bit words, 256 bits, the same as kHashSize.
    std::uint32_t state_[8] = {};
    std::uint64_t bits_ = 0;
    // One kBlockSize block of 128 bytes, twice the 64-byte block of Md4.
    std::uint8_t buffer_[kBlockSize] = {};
    std::uint32_t fill_ = 0;
};

}  // namespace vorn::crypto
