// Constant-time Rijndael for x86 CPUs without AES-NI: vector permutation with SSSE3 pshufb.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vorn::crypto::vperm {

// Round keys in the form these kernels run on: 15 keys of 16 bytes each way.
constexpr std::size_t kKeyBytes = 15 * 16;

// Derives both key sets from the ordinary ones (ek: encryption order, dk: equivalent inverse
// cipher). rounds is 10, 12 or 14. Only call when the CPU has SSSE3.
void PrepareKeys(const std::uint32_t* ek, const std::uint32_t* dk, int rounds,
                 std::uint8_t* encKeys, std::uint8_t* decKeys);

// The block functions, on keys from PrepareKeys; in == out is allowed. Only call when the
// CPU has SSSE3.
void EncryptBlocks(const std::uint8_t* encKeys, int rounds, const std::uint8_t* in,
                   std::uint8_t* out, std::size_t blocks);
void DecryptBlocks(const std::uint8_t* decKeys, int rounds, const std::uint8_t* in,
                   std::uint8_t* out, std::size_t blocks);
// cv is the running chaining value, updated in place.
void EncryptCbc(const std::uint8_t* encKeys, int rounds, const std::uint8_t* in, std::uint8_t* out,
                std::size_t blocks, std::uint8_t* cv);
void DecryptCbc(const std::uint8_t* decKeys, int rounds, const std::uint8_t* in, std::uint8_t* out,
                std::size_t blocks, std::uint8_t* cv);

}  // namespace vorn::crypto::vperm
