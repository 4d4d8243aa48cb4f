// The kernel setting: how VORN_CRYPTO_KERNEL values read, and how narrowing picks a kernel.
#include <gtest/gtest.h>

#include "crypto/CpuFeatures.h"
#include "crypto/hash/Sha1.h"
#include "crypto/hash/Sha512.h"

namespace vorn::crypto::test {
namespace {

TEST(KernelSetting, NamesReadAsFeatureSets) {
    constexpr CpuFeatureSet kAvx2Level = kCpuSsse3 | kCpuAvx2 | kCpuBmi2;
    const struct {
        const char* text;
        CpuFeatureSet set;
        const char* unknown;
    } cases[] = {
        {"portable", 0, ""},
        {"ssse3", kCpuSsse3, ""},
        {"avx2", kAvx2Level, ""},
        {"avx512", kAvx2Level | kCpuAvx512, ""},
        {"shani", kCpuShaNi, ""},
        {"native", kAllCpuFeatures, ""},
        {" AVX2 , aesni ", kAvx2Level | kCpuAesNi, ""},
        {"ssse3,,bmi2", kCpuSsse3 | kCpuBmi2, ""},
        {"sse9,avx2,fast", kAvx2Level, "sse9,fast"},
        {"", 0, ""},
    };
    for (const auto& c : cases) {
        std::string unknown;
        EXPECT_EQ(ParseKernelSetting(c.text, &unknown), c.set) << c.text;
        EXPECT_EQ(unknown, c.unknown) << c.text;
    }
}

TEST(KernelSetting, DescribesSets) {
    EXPECT_EQ(DescribeCpuFeatures(0), "none");
    EXPECT_EQ(DescribeCpuFeatures(kCpuSsse3 | kCpuShaNi), "ssse3 shani");
}

// Narrowing never lets a kernel run on a feature that is missing or not allowed, and
// resetting gives back the fastest kernel the CPU has.
TEST(KernelSetting, NarrowingPicksTheFastestAllowedKernel) {
    RestrictCryptoFeatures(0);
    EXPECT_EQ(Sha1::ActiveKernel().name, "portable");
    EXPECT_EQ(Sha512Base::ActiveKernel().name, "portable");
    EXPECT_FALSE(UseShaNi());
    EXPECT_FALSE(UseAesNi());
    RestrictCryptoFeatures(kCpuSsse3 | kCpuShaNi);
    EXPECT_EQ(Sha1::ActiveKernel().name, (CpuFeaturesPresent() & kCpuShaNi)   ? "shani"
                                         : (CpuFeaturesPresent() & kCpuSsse3) ? "ssse3"
                                                                              : "portable");
    ForcePortableCrypto(false);
    for (const auto& k : Sha1::Kernels()) {
        if ((k.needs & ~CryptoFeatures()) == 0) {
            EXPECT_EQ(Sha1::ActiveKernel().name, k.name);
            break;
        }
    }
    ResetCryptoFeatures();
}

}  // namespace
}  // namespace vorn::crypto::test
