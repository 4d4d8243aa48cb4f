// Unaligned loads and stores of 32- and 64-bit words in a fixed byte order.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace vorn::crypto {

// memcpy keeps them free of alignment and aliasing faults and compiles to one move (plus a
// byte swap where the order differs from the CPU's). Bytes may be unsigned or plain char.
template <class Byte>
inline std::uint32_t LoadLe32(const Byte* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    if constexpr (std::endian::native == std::endian::big)
        v = __builtin_bswap32(v);
    return v;
}
template <class Byte>
inline std::uint32_t LoadBe32(const Byte* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    if constexpr (std::endian::native == std::endian::little)
        v = __builtin_bswap32(v);
    return v;
}
template <class Byte>
inline std::uint64_t LoadLe64(const Byte* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    if constexpr (std::endian::native == std::endian::big)
        v = __builtin_bswap64(v);
    return v;
}
template <class Byte>
inline std::uint64_t LoadBe64(const Byte* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    if constexpr (std::endian::native == std::endian::little)
        v = __builtin_bswap64(v);
    return v;
}
template <class Byte>
inline void StoreLe32(Byte* p, std::uint32_t v) {
    if constexpr (std::endian::native == std::endian::big)
        v = __builtin_bswap32(v);
    std::memcpy(p, &v, 4);
}
template <class Byte>
inline void StoreBe32(Byte* p, std::uint32_t v) {
    if constexpr (std::endian::native == std::endian::little)
        v = __builtin_bswap32(v);
    std::memcpy(p, &v, 4);
}
template <class Byte>
inline void StoreLe64(Byte* p, std::uint64_t v) {
    if constexpr (std::endian::native == std::endian::big)
        v = __builtin_bswap64(v);
    std::memcpy(p, &v, 8);
}
template <class Byte>
inline void StoreBe64(Byte* p, std::uint64_t v) {
    if constexpr (std::endian::native == std::endian::little)
        v = __builtin_bswap64(v);
    std::memcpy(p, &v, 8);
}

}  // namespace vorn::crypto
