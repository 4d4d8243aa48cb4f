// The clock-seeded shift register and the process-wide seed word.
#include "crypto/random/SeedRegister.h"

#include <time.h>

#include <atomic>

namespace vorn::crypto {

namespace {

// Any fixed value serves as the start; it only has to differ between registers over time.
std::atomic<std::uint32_t> gSeedWord{0x2F6B4A1Du};

}  // namespace

ClockFields ClockFields::Now() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    ClockFields f;
    f.hour = static_cast<std::uint32_t>(local.tm_hour);
    f.minute = static_cast<std::uint32_t>(local.tm_min);
    f.second = static_cast<std::uint32_t>(local.tm_sec);
    f.millisecond = static_cast<std::uint32_t>(ts.tv_nsec / 1000000);
    return f;
}

SeedRegister::SeedRegister() : SeedRegister(ClockFields::Now()) {}

SeedRegister::SeedRegister(const ClockFields& clock) {
    const std::uint32_t t =
        ((clock.hour | clock.second) << 16) | (clock.minute | clock.millisecond);
    // Take the word and move it on in one atomic step, so concurrent registers never share one.
    std::uint32_t word = gSeedWord.load();
    for (;;) {
        const std::uint32_t reg = (word << (word % 16)) ^ t;
        std::uint32_t next = reg + 1u;
        // A zero register repeats with the moved word; the one fixed point of that repetition
        // (word 1 against clock value 2) would never end, so it takes a register of 1 instead.
        const bool stuck = reg == 0 && next == word;
        if (stuck)
            next = 2u;
        if (!gSeedWord.compare_exchange_weak(word, next))
            continue;  // word reloaded
        if (reg != 0 || stuck) {
            register_ = reg != 0 ? reg : 1u;
            return;
        }
        word = next;
    }
}

bool SeedRegister::NextBit() {
    const std::uint32_t r = register_;
    const std::uint32_t feedback = ((r >> 31) ^ (r >> 6) ^ (r >> 4) ^ (r >> 2) ^ (r >> 1) ^ r) & 1u;
    register_ = (feedback << 31) | (r >> 1);
    return (register_ & 1u) != 0;
}

std::uint8_t SeedRegister::NextByte() {
    std::uint32_t byte = 0;
    for (int i = 0; i < 8; ++i)
        byte = (byte << 1) | (NextBit() ? 1u : 0u);
    return static_cast<std::uint8_t>(byte);
}

void SeedRegister::Fill(void* out, std::size_t size) {
    auto* p = static_cast<std::uint8_t*>(out);
    for (std::size_t i = 0; i < size; ++i)
        p[i] = NextByte();
}

std::uint32_t SeedRegister::SeedWord() {
    return gSeedWord.load();
}

void SeedRegister::SetSeedWord(std::uint32_t word) {
    gSeedWord.store(word);
}

}  // namespace vorn::crypto
