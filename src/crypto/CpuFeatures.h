// Which instruction-set extensions the hash and cipher kernels may use on this CPU.
#pragma once

#include <string>
#include <string_view>

namespace vorn::crypto {

// Extensions a kernel may need, as bits of a set. A kernel runs only when every bit it
// needs is both present on the CPU and allowed by the process's setting.
enum CpuFeature : unsigned {
    kCpuSsse3 = 1u << 0,
    kCpuAvx2 = 1u << 1,  // with the operating system saving the wide registers
    kCpuBmi2 = 1u << 2,
    kCpuAvx512 = 1u << 3,  // AVX-512F and AVX-512VL
    kCpuShaNi = 1u << 4,   // the SHA extensions, with the SSE4.1 their kernels use
    kCpuAesNi = 1u << 5,   // AES-NI, with SSE4.1
};
using CpuFeatureSet = unsigned;
inline constexpr CpuFeatureSet kAllCpuFeatures = (1u << 6) - 1;

// What this CPU (and the operating system) offers, whatever is allowed.
CpuFeatureSet CpuFeaturesPresent();
// What the kernels may use now: present and allowed.
CpuFeatureSet CryptoFeatures();
// True when every feature in `needs` may be used now.
inline bool CryptoFeaturesAllow(CpuFeatureSet needs) {
    return (needs & ~CryptoFeatures()) == 0;
}

bool UseShaNi();
bool UseAesNi();

// Legacy SSE instructions that write a vector register keep its upper half: after AVX code
// that left upper halves in use (and did not clear them), every such write waits on the old
// register, chaining work that should run side by side; older CPUs pay a state switch
// instead. Kernels written with legacy SSE (SSSE3, SHA-NI) call this first; it clears the
// upper halves where the CPU has them.
inline void ClearUpperHalvesForSse() {
#if defined(__x86_64__) || defined(__i386__)
    if (__builtin_cpu_supports("avx"))
        asm volatile("vzeroupper");
#endif
}

// The process's setting comes from VORN_CRYPTO_KERNEL (see ParseKernelSetting); without it,
// VORN_PORTABLE_CRYPTO=1 means "portable"; without either, every feature is allowed.
// Tests and benchmarks narrow it for a while and then reset it.
void RestrictCryptoFeatures(CpuFeatureSet allowed);
void ResetCryptoFeatures();
// RestrictCryptoFeatures(0) when on, ResetCryptoFeatures() when off.
void ForcePortableCrypto(bool on);

// Reads a VORN_CRYPTO_KERNEL value: names separated by commas, each adding to the set.
//   portable  nothing (the plain C++ kernels)
//   ssse3     SSSE3
//   avx2      SSSE3, AVX2 and BMI2
//   avx512    SSSE3, AVX2, BMI2 and AVX-512
//   bmi2, shani, aesni   that one feature
//   native    every feature
// Case does not matter. Unknown names are collected in `unknown` (comma separated) and
// add nothing.
CpuFeatureSet ParseKernelSetting(std::string_view text, std::string* unknown = nullptr);

// The names of a set's features ("ssse3 avx2 bmi2"), or "none".
std::string DescribeCpuFeatures(CpuFeatureSet set);

}  // namespace vorn::crypto
