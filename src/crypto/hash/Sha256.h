// SHA-256 (FIPS 180-2).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "crypto/hash/BlockHash.h"
#include "crypto/hash/HashKernel.h"

namespace vorn::crypto {

class Sha256 final : public BlockHash<Sha256, std::uint32_t, 8, 64, 8, ByteOrder::Big, 0x80> {
  public:
    static constexpr int kId = 28;
    static constexpr std::string_view kAlgorithm = "SHA256";
    static constexpr int kHashSize = 256;

    static bool SelfTest();

    // The block compression kernels, exposed so tests and benchmarks can pin one. Each
    // runs only where the CPU has what Kernels() says it needs.
    static void CompressPortable(std::uint32_t state[8], const std::uint8_t* blocks,
                                 std::size_t count);
    static void CompressSsse3(std::uint32_t state[8], const std::uint8_t* blocks,
                              std::size_t count);
    static void CompressAvx2(std::uint32_t state[8], const std::uint8_t* blocks, std::size_t count);
    static void CompressShaNi(std::uint32_t state[8], const std::uint8_t* blocks,
                              std::size_t count);
    // Every kernel, fastest first, the portable one last.
    static std::span<const CompressKernel<std::uint32_t>> Kernels();
    // The kernel Update and Final use now.
    static const CompressKernel<std::uint32_t>& ActiveKernel();

  private:
    friend BlockHash;
    static const std::uint32_t kInitialState[8];
    static void Compress(std::uint32_t* state, const std::uint8_t* blocks, std::size_t count);
};

}  // namespace vorn::crypto
