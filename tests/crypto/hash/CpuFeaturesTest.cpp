// The kernel setting: how VORN_CRYPTO_KERNEL values read.
#include <gtest/gtest.h>

#include "crypto/CpuFeatures.h"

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

}  // namespace
}  // namespace vorn::crypto::test
