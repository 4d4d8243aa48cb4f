// AES-NI kernels of Rijndael, run on the round keys the table path schedules.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vorn::crypto::aesni {

// ek / dk: rounds + 1 round keys of 16 bytes, in encryption and equivalent-inverse order.
// rounds is 10, 12 or 14. Only call when UseAesNi() holds. in == out is allowed.
void EncryptBlocks(const std::uint32_t* ek, int rounds, const std::uint8_t* in, std::uint8_t* out,
                   std::size_t blocks);
void DecryptBlocks(const std::uint32_t* dk, int rounds, const std::uint8_t* in, std::uint8_t* out,
                   std::size_t blocks);
// cv is the running chaining value, updated in place. With wide, CBC decryption runs sixteen
// blocks abreast on 256-bit VAES registers (only when CpuHasVaes() holds).
void EncryptCbc(const std::uint32_t* ek, int rounds, const std::uint8_t* in, std::uint8_t* out,
                std::size_t blocks, std::uint8_t* cv);
void DecryptCbc(const std::uint32_t* dk, int rounds, const std::uint8_t* in, std::uint8_t* out,
                std::size_t blocks, std::uint8_t* cv, bool wide);

// VAES with AVX2, saved by the operating system; false outside x86.
bool CpuHasVaes();

}  // namespace vorn::crypto::aesni
