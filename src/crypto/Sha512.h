// SHA-512 (FIPS 180-2) and the base it shares with SHA-384.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "crypto/Hash.h"

namespace vorn::crypto {

// The 64-bit SHA-2 machinery: eight state words, a 128-byte block and a 128-bit length.
// A derived kind supplies only its initial words and how many words it outputs.
class Sha512Base : public Hash {
  public:
    static constexpr std::size_t kBlockSize = 128;

    ~Sha512Base() override { Sha512Base::Wipe(); }

    void Init() override;
    void Final(void* digest) override;
    void Wipe() override;
    void Update(const void* buffer, std::uint32_t size) override;

    // The block compression, plain and with BMI2 rotations (the latter only where the CPU
    // has BMI2), exposed so tests and benchmarks can pin one.
    static void CompressPortable(std::uint64_t state[8], const std::uint8_t* blocks,
                                 std::size_t count);
    static void CompressBmi2(std::uint64_t state[8], const std::uint8_t* blocks, std::size_t count);
    // The same with the schedule in AVX-512VL vector registers; only where HasAvx512().
    static void CompressAvx512(std::uint64_t state[8], const std::uint8_t* blocks,
                               std::size_t count);
    static bool HasAvx512();

  protected:
    Sha512Base(const std::uint64_t (&initial)[8], int outputWords)
        : initial_(initial), outputWords_(outputWords) {}

  private:
    void Compress(const std::uint8_t* blocks, std::size_t count);

    const std::uint64_t (&initial_)[8];
    const int outputWords_;
    std::uint64_t state_[8] = {};
    std::uint64_t bitsLow_ = 0;
    std::uint64_t bitsHigh_ = 0;
    std::uint8_t buffer_[kBlockSize] = {};
    std::uint32_t fill_ = 0;
};

class Sha512 final : public Sha512Base {
  public:
    static constexpr int kId = 30;
    static constexpr std::string_view kAlgorithm = "SHA512";
    static constexpr int kHashSize = 512;

    Sha512();

    int Id() const override { return kId; }
    std::string Algorithm() const override { return std::string(kAlgorithm); }
    int HashSize() const override { return kHashSize; }
    static bool SelfTest();
};

}  // namespace vorn::crypto
