// SHA-384 (FIPS 180-2): SHA-512 with its own initial words, cut to six words.
#pragma once

#include <cstdint>
#include <string_view>

#include "crypto/hash/Sha512.h"

namespace vorn::crypto {

class Sha384 final : public Sha512Frame<Sha384>, public Sha512Base {
  public:
    static constexpr int kId = 29;
    static constexpr std::string_view kAlgorithm = "SHA384";
    static constexpr int kHashSize = 384;
    using Sha512Base::kBlockSize;

    static bool SelfTest();

  private:
    friend BlockHash;
    static const std::uint64_t kInitialState[8];
};

}  // namespace vorn::crypto
