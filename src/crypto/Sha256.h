// SHA-256 (FIPS 180-2).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "crypto/Hash.h"

namespace vorn::crypto {

// A Hash whose Id, Algorithm and HashSize just return the static constants, so callers can read
// the same values without an object; kHashSize counts bits, so the digest is 256 / 8 = 32 bytes.
class Sha256 final : public Hash {
  public:
    static constexpr int kId = 28;
    static constexpr std::string_view kAlgorithm = "SHA256";
    static constexpr int kHashSize = 256;
    static constexpr std::size_t kBlockSize = 64;

    Sha256() = default;
    ~Sha256() override { Wipe(); }

    int Id() const override { return kId; }
    std::string Algorithm() const override { return std::string(kAlgorithm); }
    int HashSize() const override { return kHashSize; }
    static bool SelfTest();

    void Init() override;
    void Final(void* digest) override;
    void Wipe() override;
    // size is 32 bits wide, so one call takes at most 4294967295 bytes; longer input has to be fed
    // in over several calls.
    void Update(const void* buffer, std::uint32_t size) override;

    // The block compression behind both paths, exposed so tests and benchmarks can pin one.
    static void CompressPortable(std::uint32_t state[8], const std::uint8_t* blocks,
                                 std::size_t count);
    static void CompressShaNi(std::uint32_t state[8], const std::uint8_t* blocks,
                              std::size_t count);

  private:
    void Compress(const std::uint8_t* blocks, std::size_t count);

    std::uint32_t state_[8] = {};
    std::uint64_t bits_ = 0;
    // Exactly one kBlockSize block of 64 bytes.
    std::uint8_t buffer_[kBlockSize] = {};
    std::uint32_t fill_ = 0;
};

}  // namespace vorn::crypto
