// SHA-512 (FIPS 180-2) and the base it shares with SHA-384.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "crypto/hash/BlockHash.h"
#include "crypto/hash/HashKernel.h"

namespace vorn::crypto {

// The 64-bit SHA-2 block compression that SHA-512 and SHA-384 share; each of them adds only
// its initial words and how much of the state it outputs.
class Sha512Base {
  public:
    static constexpr std::size_t kBlockSize = 128;

    // The block compression kernels, exposed so tests and benchmarks can pin one. Each
    // runs only where the CPU has what Kernels() says it needs: plain, with BMI2 rotations,
    // with the schedule of two blocks side by side in AVX2 registers, and with the schedule
    // of the next block in AVX-512VL registers.
    static void CompressPortable(std::uint64_t state[8], const std::uint8_t* blocks,
                                 std::size_t count);
    static void CompressBmi2(std::uint64_t state[8], const std::uint8_t* blocks, std::size_t count);
    static void CompressAvx2(std::uint64_t state[8], const std::uint8_t* blocks, std::size_t count);
    static void CompressAvx512(std::uint64_t state[8], const std::uint8_t* blocks,
                               std::size_t count);
    // Every kernel, fastest first, the portable one last.
    static std::span<const CompressKernel<std::uint64_t>> Kernels();
    // The kernel Update and Final use now.
    static const CompressKernel<std::uint64_t>& ActiveKernel();

  protected:
    // The active kernel.
    static void Compress(std::uint64_t* state, const std::uint8_t* blocks, std::size_t count);
};

// The 64-bit SHA-2 framing: eight state words, a 128-byte block and a 128-bit length.
template <class Derived>
using Sha512Frame = BlockHash<Derived, std::uint64_t, 8, 128, 16, ByteOrder::Big, 0x80>;

class Sha512 final : public Sha512Frame<Sha512>, public Sha512Base {
  public:
    static constexpr int kId = 30;
    static constexpr std::string_view kAlgorithm = "SHA512";
    static constexpr int kHashSize = 512;
    using Sha512Base::kBlockSize;

    static bool SelfTest();

  private:
    friend BlockHash;
    static const std::uint64_t kInitialState[8];
};

}  // namespace vorn::crypto
