// Hexadecimal text of bytes.
#include "crypto/encoding/Hex.h"

#include <cstdint>

namespace vorn::crypto {

std::string HexText(const void* bytes, std::size_t size, HexCase letters) {
    static constexpr char kUpper[] = "0123456789ABCDEF";
    static constexpr char kLower[] = "0123456789abcdef";
    const char* digits = letters == HexCase::Upper ? kUpper : kLower;
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    // Sized once up front, so the loop only writes into place; a size of 0 gives an empty string.
    std::string hex(size * 2, '0');
    for (std::size_t i = 0; i < size; ++i) {
        // The high four bits pick the first digit and the low four the second: byte 0xA7 gives
        // "A7" (or "a7" with lower case).
        hex[2 * i] = digits[p[i] >> 4];
        hex[2 * i + 1] = digits[p[i] & 15];
    }
    return hex;
}

}  // namespace vorn::crypto
