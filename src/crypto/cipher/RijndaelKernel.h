// Which Rijndael kernel runs: the best this CPU has, or one forced for tests and benchmarks.
#pragma once

#include <optional>
#include <string_view>

namespace vorn::crypto {

enum class RijndaelKernel {
    Tables,             // lookup tables: not constant time; the reference for non-x86 builds
    VectorPermutation,  // SSSE3 pshufb, constant time: x86 CPUs without AES-NI
    AesNi,              // AES-NI, eight blocks abreast where blocks are independent
    Vaes,               // AES-NI, with CBC decryption sixteen blocks abreast by 256-bit VAES
};

// "tables", "vperm", "aesni", "vaes".
std::string_view RijndaelKernelName(RijndaelKernel kernel);

// Whether this CPU can run the kernel.
bool RijndaelKernelAvailable(RijndaelKernel kernel);

// A forced kernel if one is set; otherwise VAES, AES-NI, vector permutation, tables: the
// first whose extensions the CPU has and the process allows (CryptoFeatures: VAES needs
// AES-NI and AVX2, vector permutation SSSE3).
RijndaelKernel ActiveRijndaelKernel();

// Forces a kernel for the whole process; std::nullopt goes back to the automatic choice.
// A kernel the CPU cannot run is refused with std::invalid_argument. The environment
// variable VORN_RIJNDAEL_KERNEL (one of the names above) does the same at start; a name the
// CPU cannot run there is ignored.
void ForceRijndaelKernel(std::optional<RijndaelKernel> kernel);

}  // namespace vorn::crypto
