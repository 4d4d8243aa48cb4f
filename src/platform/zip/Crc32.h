// The CRC-32 of ZIP entries (zlib's), continued from `crc` (0 to begin).
#pragma once

#include <zlib.h>

#include <cstddef>
#include <cstdint>

namespace vorn::platform::zip {

inline std::uint32_t Crc32(const void* data, std::size_t size, std::uint32_t crc = 0) {
    return static_cast<std::uint32_t>(
        ::crc32_z(crc, static_cast<const unsigned char*>(data), size));
}

}  // namespace vorn::platform::zip
