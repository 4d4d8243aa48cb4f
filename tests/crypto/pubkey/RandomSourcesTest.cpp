// The clock-seeded shift register, the MD5 generator built on it, and the prime helpers.
#include <gtest/gtest.h>
#include <openssl/bn.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "crypto/pubkey/BigInt.h"
#include "crypto/pubkey/Primes.h"
#include "crypto/random/RandomGenerator.h"
#include "crypto/random/SeedRegister.h"

namespace vorn::crypto {
namespace {

std::string Hex(const std::uint8_t* p, std::size_t n) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        s.push_back(kDigits[p[i] >> 4]);
        s.push_back(kDigits[p[i] & 15]);
    }
    return s;
}

// Restores the process-wide seed word a test moved.
class SeedWordTest : public ::testing::Test {
  protected:
    void TearDown() override { SeedRegister::SetSeedWord(saved_); }
    std::uint32_t saved_ = SeedRegister::SeedWord();
};

// Expected values were worked out independently from the register's definition:
// T = ((13|7) << 16) | (45|250), register = (W << (W mod 16)) xor T.
TEST_F(SeedWordTest, RegisterSeedsFromWordAndClockAndMovesTheWordOn) {
    SeedRegister::SetSeedWord(0x12345678u);
    SeedRegister reg(ClockFields{13, 45, 7, 250});
    EXPECT_EQ(reg.Value(), 0x345978FFu);
    EXPECT_EQ(SeedRegister::SeedWord(), 0x34597900u);

    std::uint8_t bytes[16];
    reg.Fill(bytes, sizeof bytes);
    EXPECT_EQ(Hex(bytes, sizeof bytes), "fe3d34591bc96b9009238aa34620daf6");
    EXPECT_EQ(reg.Value(), 0x67B0EDE8u);
}

TEST_F(SeedWordTest, ZeroRegisterIsSeededAgain) {
    // W = 0x10 against T = 0x10 gives 0; the word becomes 1 and the next try gives 0x12.
    SeedRegister::SetSeedWord(0x10u);
    SeedRegister reg(ClockFields{0, 16, 0, 0});
    EXPECT_EQ(reg.Value(), 0x12u);
    EXPECT_EQ(SeedRegister::SeedWord(), 0x13u);

    // Word 1 against T = 2 would give 0 for ever; it must still end with a usable register.
    SeedRegister::SetSeedWord(1u);
    SeedRegister stuck(ClockFields{0, 2, 0, 0});
    EXPECT_NE(stuck.Value(), 0u);
    EXPECT_NE(SeedRegister::SeedWord(), 1u);
}

TEST_F(SeedWordTest, RegistersMadeAtTheSameMomentDiffer) {
    const ClockFields now{10, 20, 30, 400};
    SeedRegister a(now), b(now);
    EXPECT_NE(a.Value(), b.Value());
}

// MD5 folding of the register's 16 bytes and counter-mode output, checked against values
// computed independently with a reference MD5 (from a zero start seed).
TEST_F(SeedWordTest, GeneratorOutputFollowsTheMd5Construction) {
    SeedRegister::SetSeedWord(0x12345678u);
    SeedRegister reg(ClockFields{13, 45, 7, 250});
    RandomGenerator generator(reg, RandomGenerator::Block{});
    std::uint8_t out[40];
    generator.Fill(out, sizeof out);
    EXPECT_EQ(Hex(out, sizeof out),
              "e7f890d2203d6d137138211b3deb33ab4293535598bed77b887da12dfabb05ae"
              "f7a99f0b545a5b77");
    // The rest of the cut piece is dropped: the next call starts at counter 3.
    std::uint8_t next[8];
    generator.Fill(next, sizeof next);
    EXPECT_EQ(Hex(next, sizeof next), "901d309e3972d74c");
}

// Prime searches make generators by the thousand within one millisecond; each must still
// give its own bytes.
TEST(RandomGeneratorTest, GeneratorsMadeInQuickSuccessionDiffer) {
    std::set<std::string> seen;
    for (int i = 0; i < 5000; ++i) {
        RandomGenerator generator;
        std::uint8_t out[16];
        generator.Fill(out, sizeof out);
        seen.insert(Hex(out, sizeof out));
    }
    EXPECT_EQ(seen.size(), 5000u);
}

TEST(PrimesTest, TableHoldsTheFirst2064Primes) {
    const auto& primes = SmallPrimes();
    ASSERT_EQ(primes.size(), 2064u);
    EXPECT_EQ(primes[0], 2u);
    EXPECT_EQ(primes[4], 11u);
    EXPECT_EQ(primes[kTrialDivisionPrimes - 1], 2003u);
    EXPECT_EQ(primes[2063], 17989u);
}

TEST(PrimesTest, PrimeTestAnswers) {
    struct Case {
        const char* text;  // our LSB-first text form
        bool prime;
    };
    auto fromU64 = [](std::uint64_t v) { return BigInt(v).Text(); };
    const std::string zero = BigInt(0).Text(), one = fromU64(1), two = fromU64(2),
                      p2003 = fromU64(2003), c2005 = fromU64(2005), p2011 = fromU64(2011),
                      semiprime = fromU64(1000003ull * 1000033ull), c561 = fromU64(561);
    // 2^127 - 1 is prime; 2^128 + 1 is composite with no factor below 2^55.
    const std::string m127 = "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFF7F";
    const std::string f7 = "0100000000000000000000000000000001";
    const Case cases[] = {
        {zero.c_str(), false}, {one.c_str(), false},       {two.c_str(), true},
        {p2003.c_str(), true}, {c2005.c_str(), false},     {p2011.c_str(), true},
        {c561.c_str(), false}, {semiprime.c_str(), false}, {m127.c_str(), true},
        {f7.c_str(), false},
    };
    for (const auto& c : cases) {
        for (int rounds : {0, 1, 20}) {
            EXPECT_EQ(IsProbablePrime(BigInt::FromText(c.text), rounds), c.prime)
                << c.text << " rounds " << rounds;
        }
    }
}

TEST(PrimesTest, RandomPrimesHaveExactlyTheAskedBytes) {
    BN_CTX* ctx = BN_CTX_new();
    for (std::size_t bytes : {1u, 2u, 3u, 8u, 16u, 32u}) {
        const BigInt p = RandomPrime(bytes, 1);
        EXPECT_EQ(p.StoredLength(), bytes);
        EXPECT_EQ(p.BitLength(), 8 * bytes);
        const std::vector<std::uint8_t> be = p.ToBytesBE();
        BIGNUM* bn = BN_bin2bn(be.data(), static_cast<int>(be.size()), nullptr);
        EXPECT_EQ(BN_check_prime(bn, ctx, nullptr), 1) << p.Text();
        BN_free(bn);
    }
    BN_CTX_free(ctx);
    EXPECT_THROW(RandomPrime(0, 1), BigIntError);
}

}  // namespace
}  // namespace vorn::crypto
