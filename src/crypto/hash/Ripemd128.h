// RIPEMD-128: offered by the hashing module and the crypto service.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "crypto/hash/BlockHash.h"

namespace vorn::crypto {

// Four 32-bit state words and 64-byte blocks, matching kInitialState and the compression, which
// reads sixteen little-endian words per block.
class Ripemd128 final
    : public BlockHash<Ripemd128, std::uint32_t, 4, 64, 8, ByteOrder::Little, 0x80> {
  public:
    static constexpr int kId = 27;
    static constexpr std::string_view kAlgorithm = "RipeMD-128";
    static constexpr int kHashSize = 128;

    static bool SelfTest();

  private:
    // Lets the base template reach the private starting state and compression.
    friend BlockHash;
    static const std::uint32_t kInitialState[4];
    static void Compress(std::uint32_t* state, const std::uint8_t* blocks, std::size_t count);
};

}  // namespace vorn::crypto
