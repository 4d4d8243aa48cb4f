// A hash kind's block compression kernels and the run-time choice among them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "crypto/CpuFeatures.h"

namespace vorn::crypto {

// One way to compress whole blocks into the state; every kernel of a kind gives the same
// state for the same blocks, only the instructions differ.
template <class Word>
struct CompressKernel {
    std::string_view name;  // as VORN_CRYPTO_KERNEL and the benchmark name it
    CpuFeatureSet needs;
    void (*compress)(Word* state, const std::uint8_t* blocks, std::size_t count);
};

// The first kernel the CPU and the process setting allow, from a list ordered fastest
// first whose last entry is the portable kernel (needing nothing).
template <class Word>
const CompressKernel<Word>& ChooseKernel(std::span<const CompressKernel<Word>> fastestFirst) {
    const CpuFeatureSet allowed = CryptoFeatures();
    for (const CompressKernel<Word>& k : fastestFirst) {
        if ((k.needs & ~allowed) == 0)
            return k;
    }
    return fastestFirst.back();
}

// The kernels of a kind that has SHA-NI, AVX2 and SSSE3 kernels beside the portable one,
// fastest first.
template <class Kind, class Word>
inline constexpr CompressKernel<Word> kShaNiAndVectorKernels[] = {
    {"shani", kCpuShaNi, &Kind::CompressShaNi},
    {"avx2", kCpuAvx2 | kCpuBmi2, &Kind::CompressAvx2},
    {"ssse3", kCpuSsse3, &Kind::CompressSsse3},
    {"portable", 0, &Kind::CompressPortable},
};

namespace hash_detail {

// Adds the working variables of a compression back into the state, in order.
template <class Word, class... Words>
[[gnu::always_inline]] inline void AddToState(Word* state, Words... working) {
    std::size_t i = 0;
    ((state[i++] += working), ...);
}

}  // namespace hash_detail

}  // namespace vorn::crypto
