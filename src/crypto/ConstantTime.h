// Comparing secrets in a time that does not depend on where they differ.
#pragma once

#include <cstddef>
#include <string_view>

namespace vorn::crypto {

// True when the size bytes at a and b are equal. Every byte is read whatever the first
// difference, so the time taken tells nothing about how much of a guess was right.
bool ConstantTimeEqual(const void* a, const void* b, std::size_t size);

// For texts of possibly different lengths: the lengths are not treated as secret, only the
// contents are compared in constant time.
inline bool ConstantTimeEqual(std::string_view a, std::string_view b) {
    return a.size() == b.size() && ConstantTimeEqual(a.data(), b.data(), a.size());
}

}  // namespace vorn::crypto
