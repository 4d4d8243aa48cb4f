// Rijndael kernel choice: the CPU's features, the portable switch and an optional forcing.
#include "crypto/cipher/RijndaelKernel.h"

#include <array>
#include <atomic>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "crypto/CpuFeatures.h"
#include "crypto/cipher/RijndaelAesNi.h"

namespace vorn::crypto {

namespace {

// Candidate kernels in the order FromEnvironment tries them; the four names differ, so a
// variable's value matches at most one kernel.
constexpr std::array<RijndaelKernel, 4> kKernels = {RijndaelKernel::Tables,
                                                    RijndaelKernel::VectorPermutation,
                                                    RijndaelKernel::AesNi, RijndaelKernel::Vaes};

// Sentinel for "no kernel forced"; the enumerators are the defaults 0 to 3, so -1 never collides
// with a cast kernel.
constexpr int kAutomatic = -1;

// Returns a kernel's int value only when the variable exactly matches a name and this CPU can run
// that kernel; an unset variable, an unknown name or an unavailable kernel all give kAutomatic,
// e.g. "aesni" on a CPU without AES-NI.
int FromEnvironment() {
    const char* v = std::getenv("VORN_RIJNDAEL_KERNEL");
    if (v == nullptr)
        return kAutomatic;
    for (RijndaelKernel k : kKernels)
        if (RijndaelKernelName(k) == v && RijndaelKernelAvailable(k))
            return static_cast<int>(k);
    return kAutomatic;
}

std::atomic<int>& Forced() {
    // A function-local static is initialised once, on the first call, so the environment is read a
    // single time; later changes to the variable are not seen, while ForceRijndaelKernel can still
    // overwrite the value.
    static std::atomic<int> forced{FromEnvironment()};
    return forced;
}

}  // namespace

std::string_view RijndaelKernelName(RijndaelKernel kernel) {
    switch (kernel) {
        case RijndaelKernel::Tables:
            return "tables";
        case RijndaelKernel::VectorPermutation:
            return "vperm";
        case RijndaelKernel::AesNi:
            return "aesni";
        case RijndaelKernel::Vaes:
            return "vaes";
    }
    // Reached only for a value outside the enumerators, e.g. an out-of-range cast.
    return "?";
}

bool RijndaelKernelAvailable(RijndaelKernel kernel) {
    switch (kernel) {
        case RijndaelKernel::Tables:
            return true;
        case RijndaelKernel::VectorPermutation:
            return (CpuFeaturesPresent() & kCpuSsse3) != 0;
        case RijndaelKernel::AesNi:
            return (CpuFeaturesPresent() & kCpuAesNi) != 0;
        case RijndaelKernel::Vaes:
            return (CpuFeaturesPresent() & kCpuAesNi) != 0 && aesni::CpuHasVaes();
    }
    return false;
}

RijndaelKernel ActiveRijndaelKernel() {
    // A relaxed load is enough because only this int is read; no other data is published alongside
    // it. A forced kernel skips the CryptoFeaturesAllow checks below.
    if (const int forced = Forced().load(std::memory_order_relaxed); forced != kAutomatic)
        return static_cast<RijndaelKernel>(forced);
    // The automatic choice asks CryptoFeaturesAllow rather than CpuFeaturesPresent, so the
    // process's own restrictions decide as well as the CPU.
    if (CryptoFeaturesAllow(kCpuAesNi))
        return CryptoFeaturesAllow(kCpuAvx2) && aesni::CpuHasVaes() ? RijndaelKernel::Vaes
                                                                    : RijndaelKernel::AesNi;
    return CryptoFeaturesAllow(kCpuSsse3) ? RijndaelKernel::VectorPermutation
                                          : RijndaelKernel::Tables;
}

void ForceRijndaelKernel(std::optional<RijndaelKernel> kernel) {
    // The check comes before the store, so a refused kernel leaves the previous setting in place.
    if (kernel && !RijndaelKernelAvailable(*kernel))
        throw std::invalid_argument("this CPU cannot run the Rijndael kernel " +
                                    std::string(RijndaelKernelName(*kernel)));
    Forced().store(kernel ? static_cast<int>(*kernel) : kAutomatic, std::memory_order_relaxed);
}

}  // namespace vorn::crypto
