// ZIP's CRC-32 by ISA-L where the build has it, by zlib otherwise.
#include "platform/zip/Crc32.h"

#include <zlib.h>

#if defined(VORN_HAVE_ISAL)
#include <isa-l/crc.h>
#endif

namespace vorn::platform::zip {

std::uint32_t ZlibCrc32(const void* data, std::size_t size, std::uint32_t crc) {
    if (size == 0) {
        // zlib answers a null buffer with the initial value, and libarchive ends an entry
        // with an empty piece that has none: the CRC so far must stand.
        return crc;
    }
    return static_cast<std::uint32_t>(
        ::crc32_z(crc, static_cast<const unsigned char*>(data), size));
}

std::uint32_t Crc32(const void* data, std::size_t size, std::uint32_t crc) {
#if defined(VORN_HAVE_ISAL)
    if (size == 0) {
        return crc;
    }
    return ::crc32_gzip_refl(crc, static_cast<const unsigned char*>(data), size);
#else
    return ZlibCrc32(data, size, crc);
#endif
}

bool Crc32IsIsal() {
#if defined(VORN_HAVE_ISAL)
    return true;
#else
    return false;
#endif
}

}  // namespace vorn::platform::zip
