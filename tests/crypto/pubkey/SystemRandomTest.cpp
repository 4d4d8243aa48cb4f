// The process-wide LCG: exact sequence, bounds, test seam and thread safety.
#include "crypto/random/SystemRandom.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace vorn::crypto {
namespace {

struct SequenceCase {
    std::uint32_t seed;
    std::vector<std::uint32_t> expected;  // draws with n = 100, 256, 0xFFFFFFFF, repeated
    std::uint32_t seedAfter;
};

// Values worked out independently from seed := seed*134775813+1, draw := (seed*n) >> 32.
TEST(SystemRandomTest, FirstDrawsFromAFixedSeedFollowTheFormula) {
    const std::vector<SequenceCase> cases = {
        {0u, {0, 8, 3698175006u, 20, 69, 2884733761u}, 2884733762u},
        {0xDEADBEEFu, {37, 45, 2537454289u, 57, 237, 3568352424u}, 3568352425u},
    };
    const std::uint32_t ns[] = {100, 256, 0xFFFFFFFFu, 100, 256, 0xFFFFFFFFu};
    for (const auto& c : cases) {
        ScopedRandomSeed fixed(c.seed);
        std::vector<std::uint32_t> got;
        for (std::uint32_t n : ns)
            got.push_back(SystemRandom::Random(n));
        EXPECT_EQ(got, c.expected) << "seed " << c.seed;
        EXPECT_EQ(SystemRandom::Seed(), c.seedAfter);
    }
}

TEST(SystemRandomTest, DrawsStayBelowTheBound) {
    ScopedRandomSeed fixed(12345);
    for (std::uint32_t n : {1u, 2u, 3u, 7u, 255u, 256u, 1000u, 0x80000000u, 0xFFFFFFFFu}) {
        for (int i = 0; i < 2000; ++i)
            ASSERT_LT(SystemRandom::Random(n), n) << "n " << n;
    }
    // n = 0 is a legal call and yields 0, but still advances the seed.
    const std::uint32_t before = SystemRandom::Seed();
    EXPECT_EQ(SystemRandom::Random(0), 0u);
    EXPECT_EQ(SystemRandom::Seed(), before * 134775813u + 1u);
}

TEST(SystemRandomTest, OverrideFixesDrawsAndRestoresTheSeed) {
    ScopedRandomSeed fixed(777);
    {
        std::vector<std::uint32_t> seen;
        ScopedRandomOverride draws([&](std::uint32_t n) {
            seen.push_back(n);
            return 300u;
        });
        EXPECT_EQ(SystemRandom::Random(1000), 300u);
        EXPECT_EQ(SystemRandom::Random(256), 300u % 256);  // the bound holds even here
        EXPECT_EQ(SystemRandom::Random(0), 0u);
        EXPECT_EQ(seen, (std::vector<std::uint32_t>{1000, 256, 0}));
        EXPECT_EQ(SystemRandom::Seed(), 777u);
    }
    EXPECT_EQ(SystemRandom::Seed(), 777u);
    EXPECT_EQ(SystemRandom::Random(100), ((777u * 134775813u + 1u) * 100ull) >> 32);
}

TEST(SystemRandomTest, RandomizeTakesTheSeedFromTheClock) {
    ScopedRandomSeed fixed(0);
    SystemRandom::Randomize();
    const std::uint32_t first = SystemRandom::Seed();
    std::this_thread::sleep_for(std::chrono::microseconds(50));
    SystemRandom::Randomize();
    EXPECT_NE(SystemRandom::Seed(), first);
}

// Concurrent draws must not lose updates: the seed ends where the same number of
// sequential steps would leave it.
TEST(SystemRandomTest, ConcurrentDrawsLoseNoStep) {
    ScopedRandomSeed fixed(0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 1000; ++i)
                SystemRandom::Random(256);
        });
    }
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(SystemRandom::Seed(), 2232900704u);  // 4000 steps from 0
}

}  // namespace
}  // namespace vorn::crypto
