// SHA-384 (FIPS 180-2): SHA-512 with its own initial words, cut to six words.
#pragma once

#include <string>
#include <string_view>

#include "crypto/Sha512.h"

namespace vorn::crypto {

class Sha384 final : public Sha512Base {
  public:
    static constexpr int kId = 29;
    static constexpr std::string_view kAlgorithm = "SHA384";
    static constexpr int kHashSize = 384;

    Sha384();

    int Id() const override { return kId; }
    std::string Algorithm() const override { return std::string(kAlgorithm); }
    int HashSize() const override { return kHashSize; }
    static bool SelfTest();
};

}  // namespace vorn::crypto
