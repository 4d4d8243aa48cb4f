// Overwriting secrets in a way the optimiser may not drop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vorn::crypto {

// Fills size bytes at p with value; the store is kept even when p is never read again.
void SecureFill(void* p, std::size_t size, std::uint8_t value);

inline void SecureZero(void* p, std::size_t size) {
    SecureFill(p, size, 0);
}

// Overwrites the whole capacity of a string's buffer, then empties it.
void SecureClear(std::string& s);

// Appends piece to s. When s must grow, the larger buffer is made first and the old one is
// overwritten before it is freed, so a secret built piece by piece leaves no partial copies
// in freed memory (a plain append would). piece must not point into s.
void SecureAppend(std::string& s, std::string_view piece);

}  // namespace vorn::crypto
