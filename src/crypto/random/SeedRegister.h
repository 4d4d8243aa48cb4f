// The 32-bit shift register that seeds every RandomGenerator from the clock.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vorn::crypto {

// The local-time fields a register is seeded from.
struct ClockFields {
    std::uint32_t hour = 0;
    std::uint32_t minute = 0;
    std::uint32_t second = 0;
    std::uint32_t millisecond = 0;

    static ClockFields Now();
};

// A linear feedback shift register (taps 31, 6, 4, 2, 1, 0). Seeding mixes the process-wide
// seed word with the clock and moves the word on, so registers made within the same
// millisecond still differ.
class SeedRegister {
  public:
    SeedRegister();  // seeded from the local time now
    explicit SeedRegister(const ClockFields& clock);
    SeedRegister(const SeedRegister&) = delete;
    SeedRegister& operator=(const SeedRegister&) = delete;

    std::uint32_t Value() const { return register_; }

    // One register step; the output bit is bit 0 of the new register.
    bool NextBit();
    // Eight output bits, the first one the most significant.
    std::uint8_t NextByte();
    void Fill(void* out, std::size_t size);

    // The word shared by all registers of the process.
    static std::uint32_t SeedWord();
    static void SetSeedWord(std::uint32_t word);

  private:
    std::uint32_t register_ = 0;
};

}  // namespace vorn::crypto
