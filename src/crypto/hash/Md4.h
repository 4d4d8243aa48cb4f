// MD4 (RFC 1320): one of the digests the hashing module offers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "crypto/hash/BlockHash.h"

namespace vorn::crypto {

class Md4 final : public BlockHash<Md4, std::uint32_t, 4, 64, 8, ByteOrder::Little, 0x80> {
  public:
    static constexpr int kId = 17;
    static constexpr std::string_view kAlgorithm = "MD4";
    static constexpr int kHashSize = 128;

    static bool SelfTest();

  private:
    friend BlockHash;
    static const std::uint32_t kInitialState[4];
    static void Compress(std::uint32_t* state, const std::uint8_t* blocks, std::size_t count);
};

}  // namespace vorn::crypto
