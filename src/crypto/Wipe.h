// Overwriting secrets in a way the optimiser may not drop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vorn::crypto {

// Fills size bytes at p with value; the store is kept even when p is never read again.
void SecureFill(void* p, std::size_t size, std::uint8_t value);

inline void SecureZero(void* p, std::size_t size) {
    SecureFill(p, size, 0);
}

// Overwrites the whole capacity of a string's buffer, then empties it.
void SecureClear(std::string& s);

}  // namespace vorn::crypto
