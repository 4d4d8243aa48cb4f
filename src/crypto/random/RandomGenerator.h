// The MD5-based generator that supplies prime candidates, test bases and DSA blocks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vorn::crypto {

class SeedRegister;

// Made fresh for every use: creation draws 16 bytes from a new clock-seeded register and
// folds them into the 16-byte seed five times; output is MD5(seed || counter) piece by piece.
//
// The seed starts from 16 bytes of the operating system's random source rather than zeros.
// The register alone repeats: thousands of generators are made per millisecond during a prime
// search, the clock field stays the same, and the shared seed word falls into short cycles,
// so "fresh" generators handed out identical bytes (DSA then failed to find q, and RSA kept
// drawing p = q). Key material should not be guessable from the clock either.
class RandomGenerator {
  public:
    using Block = std::array<std::uint8_t, 16>;

    RandomGenerator();  // OS random start, clock-seeded register
    // A given start seed and register, for reproducible output in tests.
    RandomGenerator(SeedRegister& source, const Block& startSeed);
    ~RandomGenerator();
    RandomGenerator(const RandomGenerator&) = delete;
    RandomGenerator& operator=(const RandomGenerator&) = delete;

    // Fills size bytes in 16-byte pieces; the unused rest of the last piece is dropped.
    void Fill(void* out, std::size_t size);

  private:
    void SeedFrom(SeedRegister& source);

    Block seed_{};
    std::uint32_t counter_ = 0;
};

}  // namespace vorn::crypto
