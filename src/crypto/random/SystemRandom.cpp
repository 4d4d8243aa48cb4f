// The process-wide 32-bit linear congruential generator.
#include "crypto/random/SystemRandom.h"

#include <time.h>

#include <mutex>
#include <utility>

namespace vorn::crypto {

namespace {

constexpr std::uint32_t kMultiplier = 134775813u;

// The seed and the optional override share one mutex; GlobalState builds this static on first use.
struct State {
    std::mutex mutex;
    std::uint32_t seed = 0;
    SystemRandom::DrawOverride draw;
};

State& GlobalState() {
    static State state;
    return state;
}

std::uint32_t CounterLow32() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC_RAW, &ts);
    // Only the low 32 bits of the raw monotonic nanosecond count are kept, the bits that change
    // fastest.
    const std::uint64_t ns = static_cast<std::uint64_t>(ts.tv_sec) * 1000000000u +
                             static_cast<std::uint64_t>(ts.tv_nsec);
    return static_cast<std::uint32_t>(ns);
}

}  // namespace

std::uint32_t SystemRandom::Random(std::uint32_t n) {
    State& s = GlobalState();
    std::unique_lock lock(s.mutex);
    if (s.draw) {
        // Copy so a draw function may itself query the seed without deadlocking.
        DrawOverride draw = s.draw;
        lock.unlock();
        const std::uint32_t v = draw(n);
        // Reducing here keeps Random(n) below n whatever draw returns, and n = 0 gives 0 instead
        // of dividing by zero; this path never advances the seed.
        return n == 0 ? 0 : v % n;
    }
    s.seed = s.seed * kMultiplier + 1u;
    // The high 32 bits of seed * n scale the new seed into [0, n): an updated seed of 2^31 with n
    // = 10 gives 5.
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(s.seed) * n) >> 32);
}

void SystemRandom::Randomize() {
    const std::uint32_t value = CounterLow32();
    State& s = GlobalState();
    std::lock_guard lock(s.mutex);
    s.seed = value;
}

std::uint32_t SystemRandom::Seed() {
    State& s = GlobalState();
    std::lock_guard lock(s.mutex);
    return s.seed;
}

void SystemRandom::SetSeed(std::uint32_t seed) {
    State& s = GlobalState();
    std::lock_guard lock(s.mutex);
    s.seed = seed;
}

void SystemRandom::SetDrawOverride(DrawOverride draw) {
    State& s = GlobalState();
    std::lock_guard lock(s.mutex);
    s.draw = std::move(draw);
}

ScopedRandomOverride::ScopedRandomOverride(SystemRandom::DrawOverride draw)
    : savedSeed_(SystemRandom::Seed()) {
    SystemRandom::SetDrawOverride(std::move(draw));
}

ScopedRandomOverride::~ScopedRandomOverride() {
    SystemRandom::SetDrawOverride({});
    SystemRandom::SetSeed(savedSeed_);
}

ScopedRandomSeed::ScopedRandomSeed(std::uint32_t seed) : savedSeed_(SystemRandom::Seed()) {
    // The old seed is saved before it is replaced, so the destructor resumes the previous
    // sequence.
    SystemRandom::SetSeed(seed);
}

ScopedRandomSeed::~ScopedRandomSeed() {
    SystemRandom::SetSeed(savedSeed_);
}

}  // namespace vorn::crypto
