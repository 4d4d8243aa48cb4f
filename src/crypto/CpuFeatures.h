// Which instruction-set extensions the hash and cipher kernels may use on this CPU.
#pragma once

namespace vorn::crypto {

// True when the CPU has the SHA extensions (SHA-NI) and SSE4.1, and the portable path is
// not forced.
bool UseShaNi();
// True when the CPU has AES-NI and SSE4.1, and the portable path is not forced.
bool UseAesNi();

// What the CPU has, whatever is forced: for the Rijndael kernel choice, which has its own
// forcing switch (RijndaelKernel.h).
bool CpuHasAesNi();
bool CpuHasSsse3();

// Forces the portable kernels (for tests and benchmarks). The environment variable
// VORN_PORTABLE_CRYPTO=1 has the same effect for the whole process.
void ForcePortableCrypto(bool on);

}  // namespace vorn::crypto
