// Hexadecimal text of bytes: two digits per byte, the first byte first, no separators.
#pragma once

#include <cstddef>
#include <string>

namespace vorn::crypto {

enum class HexCase { Upper, Lower };

std::string HexText(const void* bytes, std::size_t size, HexCase letters = HexCase::Upper);

}  // namespace vorn::crypto
