// Our hash kinds against OpenSSL and Crypto++ on random messages, on every kernel this CPU runs.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <random>
#include <span>

#include "crypto/CpuFeatures.h"
#include "crypto/hash/HashKinds.h"
#include "crypto/hash/HashOracle.h"
#include "crypto/hash/Sha1.h"
#include "crypto/hash/Sha256.h"
#include "crypto/hash/Sha512.h"

namespace vorn::crypto::test {
namespace {

// The name and needs of a kernel, whatever its word size.
struct KernelInfo {
    std::string_view name;
    CpuFeatureSet needs;
};

template <class Word>
std::vector<KernelInfo> Infos(std::span<const CompressKernel<Word>> kernels) {
    std::vector<KernelInfo> out;
    for (const auto& k : kernels)
        out.push_back({k.name, k.needs});
    return out;
}

// The kernels of a kind, or none for a kind with only one way to compress.
std::vector<KernelInfo> KernelsOf(int kindId) {
    switch (kindId) {
        case Sha1::kId:
            return Infos(Sha1::Kernels());
        case Sha256::kId:
            return Infos(Sha256::Kernels());
        case Sha512::kId:
        case 29:  // SHA-384 shares SHA-512's kernels
            return Infos(Sha512Base::Kernels());
        default:
            return {};
    }
}

std::string_view ActiveKernelOf(int kindId) {
    switch (kindId) {
        case Sha1::kId:
            return Sha1::ActiveKernel().name;
        case Sha256::kId:
            return Sha256::ActiveKernel().name;
        default:
            return Sha512Base::ActiveKernel().name;
    }
}

struct Case {
    const HashKind* kind;
    KernelInfo kernel;  // empty name: the kind's one path
};

std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (const HashKind* k : AllHashKinds()) {
        if (OracleName(k->id).empty())
            continue;
        const std::vector<KernelInfo> kernels = KernelsOf(k->id);
        if (kernels.empty())
            cases.push_back({k, {}});
        for (const KernelInfo& kernel : kernels)
            cases.push_back({k, kernel});
    }
    return cases;
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name;
    for (char c : info.param.kind->algorithm)
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
    if (!info.param.kernel.name.empty())
        name += "_" + std::string(info.param.kernel.name);
    return name;
}

// Pins a kernel for the test: the CPU features are narrowed to what it needs, and the
// kind must then choose exactly it. A kernel the CPU lacks is skipped, saying what lacks.
class HashDifferential : public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        const KernelInfo& kernel = GetParam().kernel;
        if (kernel.name.empty())
            return;
        if (const CpuFeatureSet missing = kernel.needs & ~CpuFeaturesPresent(); missing != 0)
            GTEST_SKIP() << "this CPU lacks " << DescribeCpuFeatures(missing) << " for the "
                         << kernel.name << " kernel";
        RestrictCryptoFeatures(kernel.needs);
        ASSERT_EQ(ActiveKernelOf(Kind().id), kernel.name);
    }
    void TearDown() override { ResetCryptoFeatures(); }

    const HashKind& Kind() const { return *GetParam().kind; }
};

TEST_P(HashDifferential, EveryLengthUpTo300InOnePieceAndInRandomSplits) {
    std::mt19937_64 rng(static_cast<std::uint64_t>(Kind().id) * 1000 +
                        GetParam().kernel.name.size());
    for (std::size_t length = 0; length <= 300; ++length) {
        const Bytes message = RandomBytes(rng, length);
        const std::string expected = LowerHex(OracleDigest(Kind().id, message));
        ASSERT_EQ(LowerHex(OurDigest(Kind(), message)), expected) << "length " << length;
        ASSERT_EQ(LowerHex(OurDigestSplit(Kind(), message, rng, 70)), expected)
            << "split, length " << length;
        // Pieces of several blocks, so that the two-block kernels meet odd and even runs.
        ASSERT_EQ(LowerHex(OurDigestSplit(Kind(), message, rng, 260)), expected)
            << "long split, length " << length;
    }
}

// Every length that puts the padding byte at or next to the place where the length field
// starts, where an off-by-one adds or loses the extra block; fed also one byte at a time.
TEST_P(HashDifferential, PaddingThresholds) {
    std::mt19937_64 rng(99);
    for (std::size_t length : {55,  56,  57,  63,  64,  65,  111, 112, 113, 117, 118, 119,
                               127, 128, 129, 183, 184, 191, 192, 239, 240, 255, 256}) {
        const Bytes message = RandomBytes(rng, length);
        const std::string expected = LowerHex(OracleDigest(Kind().id, message));
        EXPECT_EQ(LowerHex(OurDigest(Kind(), message)), expected) << "length " << length;
        EXPECT_EQ(LowerHex(OurDigestSplit(Kind(), message, rng, 1)), expected)
            << "byte by byte, length " << length;
    }
}

TEST_P(HashDifferential, LargeMessagesInRandomSplits) {
    std::mt19937_64 rng(static_cast<std::uint64_t>(Kind().id) + 77);
    for (std::size_t length : {std::size_t{3} << 20, (std::size_t{5} << 20) + 13}) {
        const Bytes message = RandomBytes(rng, length);
        const std::string expected = LowerHex(OracleDigest(Kind().id, message));
        EXPECT_EQ(LowerHex(OurDigest(Kind(), message)), expected) << "length " << length;
        EXPECT_EQ(LowerHex(OurDigestSplit(Kind(), message, rng, 100000)), expected)
            << "split, length " << length;
    }
}

INSTANTIATE_TEST_SUITE_P(AllOracles, HashDifferential, ::testing::ValuesIn(Cases()), CaseName);

// Bytes that end right where an unreadable page begins, so that a kernel reading ahead past
// the last block it was given faults at once instead of reading whatever follows.
class BytesBeforeGuardPage {
  public:
    explicit BytesBeforeGuardPage(const Bytes& bytes) {
        const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        size_ = (bytes.size() + page - 1) / page * page + page;
        void* map =
            mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (map == MAP_FAILED) {
            map_ = nullptr;
            return;
        }
        map_ = static_cast<std::uint8_t*>(map);
        guarded_ = mprotect(map_ + size_ - page, page, PROT_NONE) == 0;
        data_ = map_ + size_ - page - bytes.size();
        if (!bytes.empty())
            std::memcpy(data_, bytes.data(), bytes.size());
    }
    ~BytesBeforeGuardPage() {
        if (map_ != nullptr)
            munmap(map_, size_);
    }
    BytesBeforeGuardPage(const BytesBeforeGuardPage&) = delete;
    BytesBeforeGuardPage& operator=(const BytesBeforeGuardPage&) = delete;

    bool Ready() const { return map_ != nullptr && guarded_; }
    const std::uint8_t* Data() const { return data_; }

  private:
    std::uint8_t* map_ = nullptr;
    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    bool guarded_ = false;
};

// Every kernel must leave the portable kernel's state after any run of blocks, from any
// state (not only the initial words), including odd runs that leave a two-block kernel a
// lone block at the end, and no blocks at all. The blocks end at a guard page: kernels that
// work out the schedule of the next blocks ahead must not read past the last one.
template <class Word, std::size_t kWords, std::size_t kBlock>
void ExpectSameStateAsPortable(std::span<const CompressKernel<Word>> kernels, const char* what) {
    std::mt19937_64 rng(5);
    const auto& portable = kernels.back();
    ASSERT_EQ(portable.name, "portable");
    for (const auto& kernel : kernels) {
        if (const CpuFeatureSet missing = kernel.needs & ~CpuFeaturesPresent(); missing != 0) {
            std::printf("[  SKIPPED ] %s %.*s: this CPU lacks %s\n", what,
                        static_cast<int>(kernel.name.size()), kernel.name.data(),
                        DescribeCpuFeatures(missing).c_str());
            continue;
        }
        for (std::size_t blocks : {0, 1, 2, 3, 4, 5, 17}) {
            const BytesBeforeGuardPage data(RandomBytes(rng, blocks * kBlock));
            ASSERT_TRUE(data.Ready());
            Word ours[kWords], expected[kWords];
            for (auto& x : ours)
                x = static_cast<Word>(rng());
            std::copy(std::begin(ours), std::end(ours), expected);
            kernel.compress(ours, data.Data(), blocks);
            portable.compress(expected, data.Data(), blocks);
            EXPECT_TRUE(std::equal(std::begin(ours), std::end(ours), expected))
                << what << " " << kernel.name << ", " << blocks << " blocks";
        }
    }
}

TEST(HashKernels, EveryKernelAgreesWithPortableBlockForBlock) {
    ExpectSameStateAsPortable<std::uint32_t, 5, 64>(Sha1::Kernels(), "SHA-1");
    ExpectSameStateAsPortable<std::uint32_t, 8, 64>(Sha256::Kernels(), "SHA-256");
    ExpectSameStateAsPortable<std::uint64_t, 8, 128>(Sha512Base::Kernels(), "SHA-512");
}

}  // namespace
}  // namespace vorn::crypto::test
