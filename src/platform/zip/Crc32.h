// The CRC-32 of ZIP entries (zlib's), continued from `crc` (0 to begin).
#pragma once

#include <zlib.h>

#include <cstddef>
#include <cstdint>

namespace vorn::platform::zip {

inline std::uint32_t Crc32(const void* data, std::size_t size, std::uint32_t crc = 0) {
    if (size == 0) {
        // zlib answers a null buffer with the initial value, and libarchive ends an entry
        // with an empty piece that has none: the CRC so far must stand.
        return crc;
    }
    return static_cast<std::uint32_t>(
        ::crc32_z(crc, static_cast<const unsigned char*>(data), size));
}

}  // namespace vorn::platform::zip
