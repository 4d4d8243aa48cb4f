// Rijndael's block functions by lookup tables (four 256-entry 32-bit tables each way).
#pragma once

#include <cstdint>

namespace vorn::crypto::tables {

// The table indexes depend on the key and the data, so the time they take can leak both
// through the cache: not constant time. On x86 they run only where the CPU lacks SSSE3;
// other builds use them throughout.
// rk: rounds + 1 round keys as little-endian column words (equivalent-inverse order for
// decryption); in == out is allowed.
void EncryptBlock(const std::uint32_t* rk, int rounds, const std::uint8_t* in, std::uint8_t* out);
void DecryptBlock(const std::uint32_t* rk, int rounds, const std::uint8_t* in, std::uint8_t* out);

}  // namespace vorn::crypto::tables
