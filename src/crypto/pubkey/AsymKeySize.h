// The key sizes of RSA moduli and DSA primes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace vorn::crypto {

enum AsymKeySize : std::uint8_t { aks128 = 0, aks256 = 1, aks512 = 2, aks768 = 3, aks1024 = 4 };

// Bytes of a modulus (RSA) or prime p (DSA) of the given size: 16, 32, 64, 96 or 128.
// Throws std::invalid_argument for a value outside the enumeration.
inline std::size_t KeySizeBytes(AsymKeySize size) {
    switch (size) {
        case aks128:
            return 16;
        case aks256:
            return 32;
        case aks512:
            return 64;
        case aks768:
            return 96;
        case aks1024:
            return 128;
    }
    throw std::invalid_argument("Invalid key size");
}

}  // namespace vorn::crypto
