// Tiger (Anderson and Biham, 1996): 192-bit digest, three passes, padding byte 0x01.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "crypto/hash/BlockHash.h"

namespace vorn::crypto {

class Tiger final : public BlockHash<Tiger, std::uint64_t, 3, 64, 8, ByteOrder::Little, 0x01> {
  public:
    static constexpr int kId = 18;
    static constexpr std::string_view kAlgorithm = "Tiger";
    static constexpr int kHashSize = 192;

    static bool SelfTest();

  private:
    friend BlockHash;
    static const std::uint64_t kInitialState[3];
    static void Compress(std::uint64_t* state, const std::uint8_t* blocks, std::size_t count);
};

}  // namespace vorn::crypto
