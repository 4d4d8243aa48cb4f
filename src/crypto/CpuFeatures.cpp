// CPU feature detection and the process-wide choice of which features the kernels may use.
#include "crypto/CpuFeatures.h"

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__x86_64__)
#include <cpuid.h>
#endif

namespace vorn::crypto {

namespace {

struct FeatureName {
    CpuFeature bit;
    std::string_view name;
};
constexpr FeatureName kFeatureNames[] = {
    {kCpuSsse3, "ssse3"},   {kCpuAvx2, "avx2"},   {kCpuBmi2, "bmi2"},
    {kCpuAvx512, "avx512"}, {kCpuShaNi, "shani"}, {kCpuAesNi, "aesni"},
};

CpuFeatureSet Detect() {
    CpuFeatureSet set = 0;
#if defined(__x86_64__)
    // libgcc's answers for the AVX family include the operating system's XSAVE support.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("ssse3"))
        set |= kCpuSsse3;
    if (__builtin_cpu_supports("avx2"))
        set |= kCpuAvx2;
    // The kernels that rotate with rorx also use andn; no CPU has the one without the other.
    if (__builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2"))
        set |= kCpuBmi2;
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl"))
        set |= kCpuAvx512;
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid(1, &a, &b, &c, &d) && (c & bit_SSE4_1) != 0) {
        if ((c & bit_AES) != 0)
            set |= kCpuAesNi;
        if (__get_cpuid_count(7, 0, &a, &b, &c, &d) && (b & bit_SHA) != 0)
            set |= kCpuShaNi;
    }
#endif
    return set;
}

CpuFeatureSet Present() {
    static const CpuFeatureSet present = Detect();
    return present;
}

// The setting from the environment, read once; a bad name is reported once, on stderr,
// because a benchmark or test run that silently fell back would measure the wrong kernel.
CpuFeatureSet FromEnvironment() {
    if (const char* v = std::getenv("VORN_CRYPTO_KERNEL"); v != nullptr && *v != '\0') {
        std::string unknown;
        const CpuFeatureSet set = ParseKernelSetting(v, &unknown);
        if (!unknown.empty())
            std::fprintf(stderr, "VORN_CRYPTO_KERNEL: unknown name(s) %s ignored\n",
                         unknown.c_str());
        // "native" asks for whatever there is; a named feature the CPU lacks deserves a word.
        const CpuFeatureSet missing = set & ~Present();
        if (missing != 0 && set != kAllCpuFeatures)
            std::fprintf(stderr, "VORN_CRYPTO_KERNEL: this CPU lacks %s; not used\n",
                         DescribeCpuFeatures(missing).c_str());
        return set;
    }
    const char* portable = std::getenv("VORN_PORTABLE_CRYPTO");
    if (portable != nullptr && std::strcmp(portable, "1") == 0)
        return 0;
    return kAllCpuFeatures;
}

CpuFeatureSet ProcessSetting() {
    static const CpuFeatureSet setting = FromEnvironment();
    return setting;
}

std::atomic<CpuFeatureSet>& Allowed() {
    static std::atomic<CpuFeatureSet> allowed{ProcessSetting()};
    return allowed;
}

}  // namespace

CpuFeatureSet CpuFeaturesPresent() {
    return Present();
}

CpuFeatureSet CryptoFeatures() {
    return Present() & Allowed().load(std::memory_order_relaxed);
}

bool UseShaNi() {
    return CryptoFeaturesAllow(kCpuShaNi);
}
bool UseAesNi() {
    return CryptoFeaturesAllow(kCpuAesNi);
}

void RestrictCryptoFeatures(CpuFeatureSet allowed) {
    Allowed().store(allowed, std::memory_order_relaxed);
}
void ResetCryptoFeatures() {
    Allowed().store(ProcessSetting(), std::memory_order_relaxed);
}
void ForcePortableCrypto(bool on) {
    if (on)
        RestrictCryptoFeatures(0);
    else
        ResetCryptoFeatures();
}

CpuFeatureSet ParseKernelSetting(std::string_view text, std::string* unknown) {
    constexpr CpuFeatureSet kAvx2Level = kCpuSsse3 | kCpuAvx2 | kCpuBmi2;
    struct Level {
        std::string_view name;
        CpuFeatureSet set;
    };
    constexpr Level kLevels[] = {{"portable", 0},      {"ssse3", kCpuSsse3},
                                 {"avx2", kAvx2Level}, {"avx512", kAvx2Level | kCpuAvx512},
                                 {"bmi2", kCpuBmi2},   {"shani", kCpuShaNi},
                                 {"aesni", kCpuAesNi}, {"native", kAllCpuFeatures}};
    CpuFeatureSet set = 0;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        std::string word(text.substr(0, comma));
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        // Tolerate spaces around names, as people write lists.
        while (!word.empty() && std::isspace(static_cast<unsigned char>(word.back())))
            word.pop_back();
        std::size_t start = 0;
        while (start < word.size() && std::isspace(static_cast<unsigned char>(word[start])))
            ++start;
        word.erase(0, start);
        for (char& ch : word)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (word.empty())
            continue;
        bool known = false;
        for (const Level& level : kLevels) {
            if (level.name == word) {
                set |= level.set;
                known = true;
            }
        }
        if (!known && unknown != nullptr)
            *unknown += (unknown->empty() ? "" : ",") + word;
    }
    return set;
}

std::string DescribeCpuFeatures(CpuFeatureSet set) {
    std::string out;
    for (const FeatureName& f : kFeatureNames) {
        if ((set & f.bit) != 0)
            out += (out.empty() ? "" : " ") + std::string(f.name);
    }
    return out.empty() ? "none" : out;
}

}  // namespace vorn::crypto
