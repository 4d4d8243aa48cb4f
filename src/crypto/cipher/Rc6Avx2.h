// RC6 CBC decryption for CPUs with AVX2 (or AVX-512VL), eight blocks at a time.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vorn::crypto::rc6_detail {

// Deciphers `eights` groups of eight CBC blocks with the round keys s (2 * 20 + 4 words),
// chaining from and updating cv. Runs only where the CPU has AVX2 (x86-64; elsewhere it
// does nothing and must not be called).
void DecryptCbcEights(const std::uint32_t* s, const std::uint8_t* in, std::uint8_t* out,
                      std::size_t eights, std::uint8_t* cv);
// The same with AVX-512F and AVX-512VL (single-instruction rotations); the same result.
void DecryptCbcEightsAvx512(const std::uint32_t* s, const std::uint8_t* in, std::uint8_t* out,
                            std::size_t eights, std::uint8_t* cv);

}  // namespace vorn::crypto::rc6_detail
