// CPU feature detection for the hardware hash and cipher paths.
#include "crypto/CpuFeatures.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace vorn::crypto {

namespace {

struct Features {
    bool shaNi = false;
    bool aesNi = false;
    bool ssse3 = false;
};

Features Detect() {
    Features f;
    // Elsewhere every kernel is the portable one.
#if defined(__x86_64__) || defined(__i386__)
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid(1, &a, &b, &c, &d)) {
        const bool sse41 = (c & bit_SSE4_1) != 0;
        f.aesNi = sse41 && (c & bit_AES) != 0;
        f.ssse3 = (c & bit_SSSE3) != 0;
        if (__get_cpuid_count(7, 0, &a, &b, &c, &d)) f.shaNi = sse41 && (b & bit_SHA) != 0;
    }
#endif
    return f;
}

const Features& Cpu() {
    static const Features features = Detect();
    return features;
}

bool EnvForcesPortable() {
    const char* v = std::getenv("VORN_PORTABLE_CRYPTO");
    return v != nullptr && std::strcmp(v, "1") == 0;
}

std::atomic<bool>& Forced() {
    static std::atomic<bool> forced{EnvForcesPortable()};
    return forced;
}

}  // namespace

bool UseShaNi() { return Cpu().shaNi && !Forced().load(std::memory_order_relaxed); }
bool UseAesNi() { return Cpu().aesNi && !Forced().load(std::memory_order_relaxed); }
bool CpuHasAesNi() { return Cpu().aesNi; }
bool CpuHasSsse3() { return Cpu().ssse3; }
void ForcePortableCrypto(bool on) { Forced().store(on, std::memory_order_relaxed); }

}  // namespace vorn::crypto
