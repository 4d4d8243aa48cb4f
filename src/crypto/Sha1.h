// SHA-1 (FIPS 180-2): the digest that keys the ciphers and checks the personal key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "crypto/Hash.h"

namespace vorn::crypto {

class Sha1 final : public Hash {
  public:
    static constexpr int kId = 2;
    static constexpr std::string_view kAlgorithm = "SHA1";
    static constexpr int kHashSize = 160;
    static constexpr std::size_t kBlockSize = 64;

    Sha1() = default;
    ~Sha1() override { Wipe(); }

    int Id() const override { return kId; }
    std::string Algorithm() const override { return std::string(kAlgorithm); }
    int HashSize() const override { return kHashSize; }
    static bool SelfTest();

    void Init() override;
    void Final(void* digest) override;
    void Wipe() override;
    void Update(const void* buffer, std::uint32_t size) override;

    // The block compression behind both paths, exposed so tests and benchmarks can pin one.
    static void CompressPortable(std::uint32_t state[5], const std::uint8_t* blocks,
                                 std::size_t count);
    static void CompressShaNi(std::uint32_t state[5], const std::uint8_t* blocks,
                              std::size_t count);

  private:
    void Compress(const std::uint8_t* blocks, std::size_t count);

    std::uint32_t state_[5] = {};
    std::uint64_t bits_ = 0;
    std::uint8_t buffer_[kBlockSize] = {};
    std::uint32_t fill_ = 0;
};

}  // namespace vorn::crypto
