// HAVAL version 1 with five passes and a 256-bit fingerprint.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "crypto/hash/BlockHash.h"

namespace vorn::crypto {

class Haval final : public BlockHash<Haval, std::uint32_t, 8, 128, 8, ByteOrder::Little, 0x01> {
  public:
    static constexpr int kId = 14;
    // The display name is made of the family, the fingerprint length and the pass count.
    static constexpr std::string_view kAlgorithmFamily = "Haval (";
    static constexpr std::string_view kAlgorithmLength = "256bit, ";
    static constexpr std::string_view kAlgorithmPasses = "5 passes)";
    static constexpr std::string_view kAlgorithm = "Haval (256bit, 5 passes)";
    static_assert(kAlgorithm.size() ==
                      kAlgorithmFamily.size() + kAlgorithmLength.size() + kAlgorithmPasses.size() &&
                  kAlgorithm.starts_with(kAlgorithmFamily) &&
                  kAlgorithm.ends_with(kAlgorithmPasses));
    static constexpr int kHashSize = 256;

    std::string Algorithm() const override;
    static bool SelfTest();

  private:
    friend BlockHash;
    static const std::uint32_t kInitialState[8];
    // Version, pass count and fingerprint length, written ahead of the message length.
    static const std::uint8_t kTrailerPrefix[2];
    static void Compress(std::uint32_t* state, const std::uint8_t* blocks, std::size_t count);
};

}  // namespace vorn::crypto
