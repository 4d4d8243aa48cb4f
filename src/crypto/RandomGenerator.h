// The MD5-based generator that supplies prime candidates, test bases and DSA blocks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vorn::crypto {

class SeedRegister;

// Made fresh for every use: creation draws 16 bytes from a new clock-seeded register and
// folds them into the 16-byte seed five times; output is MD5(seed || counter) piece by piece.
class RandomGenerator {
  public:
    RandomGenerator();
    explicit RandomGenerator(SeedRegister& source);
    ~RandomGenerator();
    RandomGenerator(const RandomGenerator&) = delete;
    RandomGenerator& operator=(const RandomGenerator&) = delete;

    // Fills size bytes in 16-byte pieces; the unused rest of the last piece is dropped.
    void Fill(void* out, std::size_t size);

  private:
    void SeedFrom(SeedRegister& source);

    std::array<std::uint8_t, 16> seed_{};
    std::uint32_t counter_ = 0;
};

}  // namespace vorn::crypto
