// Every wide-vector kernel returns with the vector registers' upper halves clear: legacy SSE
// code that runs after it (our AES-NI and SSSE3 kernels, or anyone's) would otherwise wait
// on the stale upper halves at every write, at a fraction of its speed.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "crypto/CpuFeatures.h"
#include "crypto/cipher/Rc6.h"
#include "crypto/cipher/Rijndael.h"
#include "crypto/cipher/RijndaelKernel.h"
#include "crypto/hash/HashKernel.h"
#include "crypto/hash/Sha1.h"
#include "crypto/hash/Sha256.h"
#include "crypto/hash/Sha512.h"

#if defined(__x86_64__)
#include <cpuid.h>
#endif

namespace vorn::crypto::test {
namespace {

#if defined(__x86_64__)

// XGETBV with ECX=1 tells which register states are in use: bit 2 the upper halves of
// ymm0-15, bit 6 the upper halves of zmm0-15.
constexpr unsigned kUpperHalves = (1u << 2) | (1u << 6);

unsigned StatesInUse() {
    unsigned lo = 0, hi = 0;
    asm volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(1));
    return lo;
}

void DirtyUpperHalf() {
    asm volatile("vpcmpeqd %%ymm0, %%ymm0, %%ymm0" ::: "xmm0");
}

void ClearUpperHalves() {
    asm volatile("vzeroupper");
}

// Whether this CPU reports the states in use, and reports them exactly enough to test on.
bool CanSeeUpperHalves() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__builtin_cpu_supports("avx") || !__get_cpuid_count(0xd, 1, &a, &b, &c, &d) ||
        (a & (1u << 2)) == 0)
        return false;
    DirtyUpperHalf();
    const bool seenDirty = (StatesInUse() & kUpperHalves) != 0;
    ClearUpperHalves();
    const bool seenClean = (StatesInUse() & kUpperHalves) == 0;
    return seenDirty && seenClean;
}

std::vector<std::uint8_t> Filled(std::size_t n) {
    std::vector<std::uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = static_cast<std::uint8_t>(i * 131 + 7);
    return v;
}

template <class Word>
void ExpectEveryKernelLeavesThemClear(std::span<const CompressKernel<Word>> kernels,
                                      const char* kind) {
    const std::vector<std::uint8_t> blocks = Filled(16 * 128);
    for (const CompressKernel<Word>& k : kernels) {
        if ((k.needs & ~CpuFeaturesPresent()) != 0)
            continue;
        Word state[8] = {};
        k.compress(state, blocks.data(), 16);
        EXPECT_EQ(StatesInUse() & kUpperHalves, 0u) << kind << " " << k.name;
    }
}

TEST(UpperHalves, ClearAfterEveryHashKernel) {
    if (!CanSeeUpperHalves())
        GTEST_SKIP() << "this CPU does not report which register states are in use";
    ExpectEveryKernelLeavesThemClear(Sha1::Kernels(), "SHA-1");
    ExpectEveryKernelLeavesThemClear(Sha256::Kernels(), "SHA-256");
    ExpectEveryKernelLeavesThemClear(Sha512Base::Kernels(), "SHA-512");
}

TEST(UpperHalves, ClearAfterEveryCipherKernel) {
    if (!CanSeeUpperHalves())
        GTEST_SKIP() << "this CPU does not report which register states are in use";
    const std::vector<std::uint8_t> key = Filled(32), iv(16, 0x5a), plain = Filled(4096);
    std::vector<std::uint8_t> buf(plain.size());
    auto run = [&](BlockCipher& cipher, const std::string& what) {
        cipher.InitKey(key.data(), 256, iv.data());
        cipher.EncryptCBC(plain.data(), buf.data(), buf.size());
        EXPECT_EQ(StatesInUse() & kUpperHalves, 0u) << what << " CBC encryption";
        cipher.ResetChain();
        cipher.DecryptCBC(buf.data(), buf.data(), buf.size());
        EXPECT_EQ(StatesInUse() & kUpperHalves, 0u) << what << " CBC decryption";
        cipher.EncryptCTR(plain.data(), buf.data(), buf.size());
        EXPECT_EQ(StatesInUse() & kUpperHalves, 0u) << what << " CTR";
    };
    for (RijndaelKernel k : {RijndaelKernel::Tables, RijndaelKernel::VectorPermutation,
                             RijndaelKernel::AesNi, RijndaelKernel::Vaes}) {
        if (!RijndaelKernelAvailable(k))
            continue;
        ForceRijndaelKernel(k);
        Rijndael rijndael;
        run(rijndael, "Rijndael " + std::string(RijndaelKernelName(k)));
    }
    ForceRijndaelKernel(std::nullopt);
    // RC6 with every feature allowed (AVX-512VL where the CPU has it), then held to AVX2.
    for (CpuFeatureSet allowed : {kAllCpuFeatures, kCpuSsse3 | kCpuAvx2 | kCpuBmi2}) {
        RestrictCryptoFeatures(allowed);
        Rc6 rc6;
        run(rc6, "RC6 with " + DescribeCpuFeatures(CryptoFeatures()));
    }
    ResetCryptoFeatures();
}

#endif

}  // namespace
}  // namespace vorn::crypto::test
