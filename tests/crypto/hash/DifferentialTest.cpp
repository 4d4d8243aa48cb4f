// Our hash kinds against OpenSSL and Crypto++ on random messages, on both kernel paths.
#include <gtest/gtest.h>

#include <random>

#include "crypto/CpuFeatures.h"
#include "crypto/HashKinds.h"
#include "crypto/Sha1.h"
#include "crypto/Sha256.h"
#include "crypto/Sha512.h"
#include "crypto/hash/HashOracle.h"

namespace vorn::crypto::test {
namespace {

struct Case {
    const HashKind* kind;
    bool portable;
};

// SHA-1 and SHA-256 have a hardware path beside the portable one; both are checked.
std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (const HashKind* k : AllHashKinds()) {
        if (OracleName(k->id).empty())
            continue;
        cases.push_back({k, false});
        if (k->id == Sha1::kId || k->id == Sha256::kId)
            cases.push_back({k, true});
    }
    return cases;
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name;
    for (char c : info.param.kind->algorithm)
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
    return name + (info.param.portable ? "_Portable" : "_Default");
}

class HashDifferential : public ::testing::TestWithParam<Case> {
  protected:
    const HashKind& Kind() const { return *GetParam().kind; }
    PortablePath path_{GetParam().portable};
};

TEST_P(HashDifferential, EveryLengthUpTo300InOnePieceAndInRandomSplits) {
    std::mt19937_64 rng(static_cast<std::uint64_t>(Kind().id) * 1000 + GetParam().portable);
    for (std::size_t length = 0; length <= 300; ++length) {
        const Bytes message = RandomBytes(rng, length);
        const std::string expected = LowerHex(OracleDigest(Kind().id, message));
        ASSERT_EQ(LowerHex(OurDigest(Kind(), message)), expected) << "length " << length;
        ASSERT_EQ(LowerHex(OurDigestSplit(Kind(), message, rng, 70)), expected)
            << "split, length " << length;
    }
}

// Every length that puts the padding byte at or next to the place where the length field
// starts, where an off-by-one adds or loses the extra block; fed also one byte at a time.
TEST_P(HashDifferential, PaddingThresholds) {
    std::mt19937_64 rng(99);
    for (std::size_t length : {55,  56,  57,  63,  64,  65,  111, 112, 113, 117, 118, 119,
                               127, 128, 129, 183, 184, 191, 192, 239, 240, 255, 256}) {
        const Bytes message = RandomBytes(rng, length);
        const std::string expected = LowerHex(OracleDigest(Kind().id, message));
        EXPECT_EQ(LowerHex(OurDigest(Kind(), message)), expected) << "length " << length;
        EXPECT_EQ(LowerHex(OurDigestSplit(Kind(), message, rng, 1)), expected)
            << "byte by byte, length " << length;
    }
}

TEST_P(HashDifferential, LargeMessagesInRandomSplits) {
    std::mt19937_64 rng(static_cast<std::uint64_t>(Kind().id) + 77);
    for (std::size_t length : {std::size_t{3} << 20, (std::size_t{5} << 20) + 13}) {
        const Bytes message = RandomBytes(rng, length);
        const std::string expected = LowerHex(OracleDigest(Kind().id, message));
        EXPECT_EQ(LowerHex(OurDigest(Kind(), message)), expected) << "length " << length;
        EXPECT_EQ(LowerHex(OurDigestSplit(Kind(), message, rng, 100000)), expected)
            << "split, length " << length;
    }
}

INSTANTIATE_TEST_SUITE_P(AllOracles, HashDifferential, ::testing::ValuesIn(Cases()), CaseName);

// The SHA-NI kernels must give the portable kernels' state on any run of blocks.
TEST(HashKernels, ShaNiAndPortableAgreeBlockForBlock) {
    if (!UseShaNi())
        GTEST_SKIP() << "this CPU has no SHA extensions";
    std::mt19937_64 rng(5);
    for (std::size_t blocks : {1, 2, 3, 17}) {
        const Bytes data = RandomBytes(rng, blocks * 64);
        std::uint32_t s1a[5], s1b[5];
        std::uint32_t s2a[8], s2b[8];
        for (auto& x : s1a)
            x = static_cast<std::uint32_t>(rng());
        for (auto& x : s2a)
            x = static_cast<std::uint32_t>(rng());
        std::copy(std::begin(s1a), std::end(s1a), s1b);
        std::copy(std::begin(s2a), std::end(s2a), s2b);
        Sha1::CompressShaNi(s1a, data.data(), blocks);
        Sha1::CompressPortable(s1b, data.data(), blocks);
        EXPECT_TRUE(std::equal(std::begin(s1a), std::end(s1a), s1b)) << "SHA-1, " << blocks;
        Sha256::CompressShaNi(s2a, data.data(), blocks);
        Sha256::CompressPortable(s2b, data.data(), blocks);
        EXPECT_TRUE(std::equal(std::begin(s2a), std::end(s2a), s2b)) << "SHA-256, " << blocks;
    }
}

TEST(HashKernels, Sha512Bmi2AndPlainAgreeBlockForBlock) {
    if (!hash_detail::CpuHasBmi2())
        GTEST_SKIP() << "this CPU has no BMI2";
    std::mt19937_64 rng(6);
    for (std::size_t blocks : {1, 2, 9}) {
        const Bytes data = RandomBytes(rng, blocks * 128);
        std::uint64_t a[8], b[8];
        for (auto& x : a)
            x = rng();
        std::copy(std::begin(a), std::end(a), b);
        Sha512Base::CompressBmi2(a, data.data(), blocks);
        Sha512Base::CompressPortable(b, data.data(), blocks);
        EXPECT_TRUE(std::equal(std::begin(a), std::end(a), b)) << blocks;
    }
}

}  // namespace
}  // namespace vorn::crypto::test
