// Every Rijndael kernel against the table kernel and OpenSSL: all short lengths, long runs
// cut at random, and the kernel choice itself.
#include <gtest/gtest.h>

#include "CipherOracles.h"

namespace vorn::crypto::testing {
namespace {

// AES key sizes and the zero-padded ones the stored formats use (20 bytes: a SHA-1 digest).
constexpr std::size_t kKeySizes[] = {16, 20, 24, 28, 32};

// Rounds the key up to the next AES key size with zero bytes so that OpenSSL can take it: 16 stays
// 16, 20 becomes 24, 24 stays 24, 28 becomes 32 and 32 stays 32. The tests then require Rijndael,
// given the unpadded key and its own bit length, to give the same output as OpenSSL with the
// padded key.
Bytes PaddedAesKey(const Bytes& key) {
    Bytes padded = key;
    padded.resize(key.size() <= 16 ? 16 : key.size() <= 24 ? 24 : 32, 0);
    return padded;
}

// Builds a fresh cipher for every run, so the chaining value starts from iv each time and the
// reference runs and the kernel runs do not affect one another. The key length goes in as bits, so
// 20 bytes become 160.
Bytes RunMode(const Bytes& key, const Bytes& iv, ChainingMode mode, bool encrypt, const Bytes& in) {
    Rijndael c;
    c.SetCipherMode(mode);
    c.InitKey(key.data(), static_cast<std::uint32_t>(key.size() * 8), iv.data());
    // The output is exactly as long as the input, with no padding, so any length that is not a
    // multiple of 16 leaves the kernel a tail of its own to handle.
    Bytes out(in.size());
    if (encrypt)
        c.Encrypt(in.data(), out.data(), out.size());
    else
        c.Decrypt(in.data(), out.data(), out.size());
    return out;
}

// Keeps the longest prefix of whole 16-byte blocks: 300 bytes give 288, and 15 bytes give none.
// The OpenSSL comparisons use only this prefix.
Bytes WholeBlocks(const Bytes& b) {
    return Bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(b.size() / 16 * 16));
}

class RijndaelKernelTest : public ::testing::TestWithParam<RijndaelKernel> {
  protected:
    // MissingKernel returns an empty reason when the parameter's kernel can run here; otherwise
    // the test is skipped and reports that reason.
    void SetUp() override {
        if (const std::string why = MissingKernel(GetParam()); !why.empty())
            GTEST_SKIP() << why;
    }
    // Releases any forced kernel after each test, so later tests see the automatic choice again.
    void TearDown() override { ForceRijndaelKernel(std::nullopt); }
};

// Lengths 0 to 300 cover every batch size of the multi-block kernels and every tail.
TEST_P(RijndaelKernelTest, MatchesTablesAndOpenSslOnEveryLengthUpTo300) {
    // The seed depends on the kernel, so each instance gets different data that is still
    // repeatable.
    std::mt19937 rng(300 + static_cast<unsigned>(GetParam()));
    for (std::size_t keyBytes : kKeySizes) {
        const Bytes key = RandomBytes(rng, keyBytes);
        const Bytes iv = RandomBytes(rng, 16);
        for (std::size_t n = 0; n <= 300; ++n) {
            SCOPED_TRACE(::testing::Message() << "key " << keyBytes << " length " << n);
            const Bytes plain = RandomBytes(rng, n);
            // The references come from the table kernel. They are computed inside their own
            // braces, so that scope has ended before the kernel under test is forced below.
            // reference[1] decrypts the plaintext as if it were ciphertext, which still gives a
            // fixed answer to compare against.
            Bytes reference[4];
            {
                KernelScope tables(RijndaelKernel::Tables);
                reference[0] = RunMode(key, iv, cmCBC, true, plain);
                reference[1] = RunMode(key, iv, cmCBC, false, plain);
                reference[2] = RunMode(key, iv, cmCTR, true, plain);
                reference[3] = RunMode(key, iv, cmCFBblock, true, plain);
            }
            KernelScope kernel(GetParam());
            const Bytes cbc = RunMode(key, iv, cmCBC, true, plain);
            ASSERT_EQ(ToHex(cbc), ToHex(reference[0]));
            ASSERT_EQ(ToHex(RunMode(key, iv, cmCBC, false, plain)), ToHex(reference[1]));
            ASSERT_EQ(ToHex(RunMode(key, iv, cmCTR, true, plain)), ToHex(reference[2]));
            ASSERT_EQ(ToHex(RunMode(key, iv, cmCFBblock, true, plain)), ToHex(reference[3]));
            // Round trip: decrypting this kernel's CBC output must give back the plaintext, tail
            // included.
            ASSERT_EQ(RunMode(key, iv, cmCBC, false, cbc), plain);

            const Bytes aesKey = PaddedAesKey(key);
            const Bytes whole = WholeBlocks(plain);
            // CBC output over the first k blocks does not depend on any later bytes. So the
            // whole-block prefix of the full-length run must equal OpenSSL's CBC run on that
            // prefix alone, and the same holds for decryption.
            ASSERT_EQ(ToHex(WholeBlocks(cbc)), ToHex(OpenSslAes(aesKey, "CBC", iv, whole, true)));
            ASSERT_EQ(ToHex(WholeBlocks(reference[1])),
                      ToHex(OpenSslAes(aesKey, "CBC", iv, whole, false)));
            // A new cipher with no mode set. Calling EncryptBlock on each 16-byte block in turn is
            // ECB; it runs on the forced kernel and is checked against OpenSSL ECB, which takes no
            // IV.
            Rijndael c;
            c.InitKey(key.data(), static_cast<std::uint32_t>(keyBytes * 8), iv.data());
            Bytes ecb(whole.size());
            for (std::size_t b = 0; b < whole.size(); b += 16)
                c.EncryptBlock(whole.data() + b, ecb.data() + b);
            ASSERT_EQ(ToHex(ecb), ToHex(OpenSslAes(aesKey, "ECB", {}, whole, true)));
            // Decrypts in place, with input and output in the same buffer, and must restore the
            // whole-block plaintext.
            for (std::size_t b = 0; b < ecb.size(); b += 16)
                c.DecryptBlock(ecb.data() + b, ecb.data() + b);
            ASSERT_EQ(ecb, whole);
        }
    }
}

// A few MiB in calls of random whole-block sizes, in place, as streams are processed: the
// chaining value runs on from call to call and must end where OpenSSL's does.
TEST_P(RijndaelKernelTest, LongCbcAndCtrRunsInRandomSplitsMatchOpenSsl) {
    std::mt19937 rng(3 + static_cast<unsigned>(GetParam()));
    // 3 MiB plus 48 bytes is 196611 blocks of 16, so every piece stays a run of whole blocks.
    constexpr std::size_t kSize = 3 * 1024 * 1024 + 48;
    for (std::size_t keyBytes : {16u, 20u, 32u}) {
        SCOPED_TRACE(::testing::Message() << "key " << keyBytes);
        const Bytes key = RandomBytes(rng, keyBytes);
        const Bytes iv = RandomBytes(rng, 16);
        const Bytes aesKey = PaddedAesKey(key);
        const Bytes plain = RandomBytes(rng, kSize);
        auto inPieces = [&](Rijndael& c, Bytes& data, bool encrypt) {
            for (std::size_t at = 0; at < data.size();) {
                // Pieces are 0 to 19184 bytes in steps of 16. Zero-length calls do happen and must
                // leave the chaining value alone. min clips the last piece, which is still whole
                // blocks because kSize is.
                const std::size_t n = std::min(data.size() - at, 16 * (rng() % 1200));
                if (encrypt)
                    c.Encrypt(data.data() + at, data.data() + at, n);
                else
                    c.Decrypt(data.data() + at, data.data() + at, n);
                at += n;
            }
        };
        KernelScope kernel(GetParam());
        for (ChainingMode mode : {cmCBC, cmCTR}) {
            // Separate enc and dec objects, both keyed with iv, so each one carries its own
            // chaining value from call to call.
            Rijndael enc, dec;
            enc.SetCipherMode(mode);
            dec.SetCipherMode(mode);
            enc.InitKey(key.data(), static_cast<std::uint32_t>(keyBytes * 8), iv.data());
            dec.InitKey(key.data(), static_cast<std::uint32_t>(keyBytes * 8), iv.data());
            // Works in place on a copy, with the same buffer as input and output, as a stream
            // would.
            Bytes data = plain;
            inPieces(enc, data, true);
            const Bytes expected =
                OpenSslAes(aesKey, mode == cmCBC ? "CBC" : "CTR", iv, plain, true);
            ASSERT_TRUE(data == expected) << (mode == cmCBC ? "CBC" : "CTR") << " encryption";
            inPieces(dec, data, false);
            ASSERT_TRUE(data == plain) << (mode == cmCBC ? "CBC" : "CTR") << " decryption";
        }
    }
}

// Names each instance after its kernel.
INSTANTIATE_TEST_SUITE_P(Kernels, RijndaelKernelTest, ::testing::ValuesIn(kRijndaelKernels),
                         [](const auto& info) {
                             return std::string(RijndaelKernelName(info.param));
                         });

TEST(RijndaelKernelChoice, FollowsTheExtensionsTheProcessAllows) {
    // Clears any forced kernel first, so the choice follows only the allowed features. With SSSE3
    // alone allowed, the vector-permutation kernel is expected when the CPU has SSSE3, and tables
    // otherwise.
    ForceRijndaelKernel(std::nullopt);
    const CpuFeatureSet present = CpuFeaturesPresent();
    RestrictCryptoFeatures(kCpuSsse3);
    EXPECT_EQ(ActiveRijndaelKernel(), (present & kCpuSsse3) != 0 ? RijndaelKernel::VectorPermutation
                                                                 : RijndaelKernel::Tables);
    RestrictCryptoFeatures(kCpuSsse3 | kCpuAesNi);
    // Checked only when the CPU has AES-NI.
    if ((present & kCpuAesNi) != 0) {
        EXPECT_EQ(ActiveRijndaelKernel(), RijndaelKernel::AesNi);  // VAES also needs AVX2
    }
    // The portable override wins over the allowed features and gives tables.
    ForcePortableCrypto(true);
    EXPECT_EQ(ActiveRijndaelKernel(), RijndaelKernel::Tables);
    ResetCryptoFeatures();
    // After the reset, whatever kernel is chosen must be one that can run on this CPU.
    EXPECT_TRUE(RijndaelKernelAvailable(ActiveRijndaelKernel()));
}

TEST(RijndaelKernelChoice, AForcedKernelHoldsUntilReleasedAndAMissingOneIsRefused) {
    // A kernel that can run is forced, must become active, and is then released again. One that
    // cannot run must be refused with std::invalid_argument. Tables must always be available.
    for (RijndaelKernel k : kRijndaelKernels) {
        if (RijndaelKernelAvailable(k)) {
            ForceRijndaelKernel(k);
            EXPECT_EQ(ActiveRijndaelKernel(), k);
            ForceRijndaelKernel(std::nullopt);
        } else {
            EXPECT_THROW(ForceRijndaelKernel(k), std::invalid_argument);
        }
    }
    EXPECT_TRUE(RijndaelKernelAvailable(RijndaelKernel::Tables));
}

}  // namespace
}  // namespace vorn::crypto::testing
