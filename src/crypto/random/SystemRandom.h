// The process-wide 32-bit linear congruential generator behind filler, mask bytes and check values.
#pragma once

#include <cstdint>
#include <functional>

namespace vorn::crypto {

// One generator for the whole process. A draw Random(n) advances
// seed := seed * 134775813 + 1 (mod 2^32) and yields (seed * n) div 2^32, so it is always
// below n (and 0 for n = 0). Not a cryptographic source: stored formats depend on its exact
// sequence, so nothing may change the formula. Every call is safe from any thread.
class SystemRandom {
  public:
    SystemRandom() = delete;

    static std::uint32_t Random(std::uint32_t n);

    // Reseeds from the low 32 bits of a high-resolution counter.
    static void Randomize();

    static std::uint32_t Seed();
    static void SetSeed(std::uint32_t seed);

    // A draw function that replaces the generator while installed: it receives n and returns
    // the value Random(n) yields (taken modulo n, so a test cannot break the bound). An empty
    // function restores the generator. The seed does not move while an override is installed.
    using DrawOverride = std::function<std::uint32_t(std::uint32_t n)>;
    static void SetDrawOverride(DrawOverride draw);
};

// Installs a draw override for one scope and restores the generator (and the seed it had)
// afterwards, so tests can fix the values code under test draws.
class ScopedRandomOverride {
  public:
    explicit ScopedRandomOverride(SystemRandom::DrawOverride draw);
    ~ScopedRandomOverride();
    ScopedRandomOverride(const ScopedRandomOverride&) = delete;
    ScopedRandomOverride& operator=(const ScopedRandomOverride&) = delete;

  private:
    std::uint32_t savedSeed_;
};

// Fixes the seed for one scope and restores the previous seed afterwards.
class ScopedRandomSeed {
  public:
    explicit ScopedRandomSeed(std::uint32_t seed);
    ~ScopedRandomSeed();
    ScopedRandomSeed(const ScopedRandomSeed&) = delete;
    ScopedRandomSeed& operator=(const ScopedRandomSeed&) = delete;

  private:
    std::uint32_t savedSeed_;
};

}  // namespace vorn::crypto
