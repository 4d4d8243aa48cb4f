// Rows measured in a child process whose OpenSSL and whose kernels of ours are held to the
// same instruction sets.
//
// OpenSSL reads OPENSSL_ia32cap once, when libcrypto is loaded and before main runs, so
// setting it in this process would change nothing; a child started with the variable in
// its environment is the only sound way. The child runs the same suite with VORN_BENCH_ROW
// naming the one row it is to measure, and measures ours and OpenSSL's in turns as every
// row does, so both sides still share the same moments of a noisy machine.
#pragma once

#include <string>
#include <string_view>

#include "crypto/CpuFeatures.h"

namespace vorn::bench {

// The instruction sets a kernel needing `needs` runs beside: the lower vector levels are
// implied (AVX2 and SHA-NI kernels come with SSSE3, AVX-512 with AVX2), so OpenSSL is not
// held below what its own paths for those CPUs expect.
crypto::CpuFeatureSet RowFeatures(crypto::CpuFeatureSet needs);

// The OPENSSL_ia32cap value that hides from OpenSSL every extension outside `allowed`.
std::string OpenSslCapMask(crypto::CpuFeatureSet allowed);

// The VORN_CRYPTO_KERNEL value for `allowed`.
std::string KernelSetting(crypto::CpuFeatureSet allowed);

// Runs `vorn-bench SUITE` in a child with both sides held to `allowed` and VORN_BENCH_ROW
// set to `row`, and prints the child's result lines. False when the child failed.
bool RunRestrictedRow(std::string_view suite, std::string_view row, crypto::CpuFeatureSet allowed);

// In such a child, the row to measure; empty in a normal run.
std::string_view RequestedRow();

// The CPU's name and the extensions our kernels can use, for the head of a suite.
void PrintCpu();

}  // namespace vorn::bench
