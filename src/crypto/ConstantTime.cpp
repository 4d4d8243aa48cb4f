// Constant-time comparison: every byte's difference is folded in before anything is decided.
#include "crypto/ConstantTime.h"

#include <cstdint>

namespace vorn::crypto {

bool ConstantTimeEqual(const void* a, const void* b, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(a);
    const auto* q = static_cast<const std::uint8_t*>(b);
    std::uint8_t diff = 0;
    for (std::size_t i = 0; i < size; ++i)
        diff |= static_cast<std::uint8_t>(p[i] ^ q[i]);
    // Hides the accumulated value from the optimiser, so it cannot turn the loop into one
    // that stops at the first difference.
    __asm__("" : "+r"(diff));
    return diff == 0;
}

}  // namespace vorn::crypto
