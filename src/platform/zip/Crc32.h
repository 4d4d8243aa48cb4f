// The CRC-32 of ZIP entries (zlib's), continued from `crc` (0 to begin).
#pragma once

#include <cstddef>
#include <cstdint>

namespace vorn::platform::zip {

// With ISA-L, its carry-less-multiply folding (the library picks the form for this CPU, a
// table-driven one where the instructions are missing): several times zlib's speed, the
// same value. zlib's otherwise.
std::uint32_t Crc32(const void* data, std::size_t size, std::uint32_t crc = 0);

// zlib's own, the reference the faster one is checked against.
std::uint32_t ZlibCrc32(const void* data, std::size_t size, std::uint32_t crc = 0);

// Whether Crc32 is ISA-L's; the benchmarks and tests say which one they measured.
bool Crc32IsIsal();

}  // namespace vorn::platform::zip
