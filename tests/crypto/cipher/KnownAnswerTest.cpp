// Published known answers of RC6 and Rijndael, class identities and self-tests.
#include <gtest/gtest.h>

#include "CipherOracles.h"

namespace vorn::crypto::testing {
namespace {

// One published vector as hex text. The cipher field must be lowercase because it is compared as a
// string with ToHex's lowercase output.
struct KnownAnswer {
    const char* name;
    int kind;  // 0 RC6, 1 Rijndael
    const char* key;
    const char* plain;
    const char* cipher;
};

// Rijndael vectors cover 16-, 24- and 32-byte keys, and RC6 vectors cover 16 and 32 bytes, one of
// them all zero.
const KnownAnswer kKnownAnswers[] = {
    {"Rc6_128", 0, "0123456789abcdef0112233445566778", "02132435465768798a9bacbdcedfe0f1",
     "524e192f4715c6231f51f6367ea43f18"},
    {"Rc6_256", 0, "0123456789abcdef0112233445566778899aabbccddeeff01032547698badcfe",
     "02132435465768798a9bacbdcedfe0f1", "c8241816f0d7e48920ad16a1674e5d48"},
    {"Rc6_128_zero", 0, "00000000000000000000000000000000", "00000000000000000000000000000000",
     "8fc3a53656b1f778c129df4e9848a41e"},
    {"Rijndael_128", 1, "00010203050607080a0b0c0d0f101112", "506812a45f08c889b97f5980038b8359",
     "d8f532538289ef7d06b506a4fd5be9c9"},
    {"Rijndael_192", 1, "a0a1a2a3a5a6a7a8aaabacadafb0b1b2b4b5b6b7b9babbbc",
     "4f1c769d1e5b0552c7eca84dea26a549", "f3847210d5391e2360608e5acb560581"},
    {"Rijndael_256", 1, "00010203050607080a0b0c0d0f10111214151617191a1b1c1e1f202123242526",
     "5e25ca78f0de55802524d38da3fe4456", "e8b72b4e8be243438c9fff1f0e205872"},
    // FIPS-197 appendix C.
    {"Aes128_Fips197", 1, "000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
     "69c4e0d86a7b0430d8cdb78070b4c55a"},
    {"Aes256_Fips197", 1, "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
     "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"},
};

// RC6 vectors are also paired with every kernel, so each runs once per kernel parameter.
class KnownAnswerTest : public ::testing::TestWithParam<std::tuple<KnownAnswer, RijndaelKernel>> {};

TEST_P(KnownAnswerTest, EncryptsAndDecryptsOneBlock) {
    const auto& [v, k] = GetParam();
    if (const std::string why = MissingKernel(k); !why.empty())
        GTEST_SKIP() << why;
    KernelScope kernel(k);
    std::unique_ptr<BlockCipher> c;
    if (v.kind == 0)
        c = std::make_unique<Rc6>();
    else
        c = std::make_unique<Rijndael>();
    const Bytes key = FromHex(v.key);
    // The key length comes from the hex text: 32 hex digits give 16 bytes, or 128 bits. No IV is
    // passed, since only single blocks are used.
    c->InitKey(key.data(), static_cast<std::uint32_t>(key.size() * 8));
    const Bytes plain = FromHex(v.plain);
    Bytes out(16);
    c->EncryptBlock(plain.data(), out.data());
    EXPECT_EQ(ToHex(out), v.cipher);
    c->DecryptBlock(out.data(), out.data());  // in place
    EXPECT_EQ(ToHex(out), v.plain);
}

INSTANTIATE_TEST_SUITE_P(Vectors, KnownAnswerTest,
                         ::testing::Combine(::testing::ValuesIn(kKnownAnswers),
                                            ::testing::ValuesIn(kRijndaelKernels)),
                         [](const auto& info) {
                             // Joins vector and kernel names, e.g. Rc6_128 with the kernel's name,
                             // so every pair gets a unique case name.
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::string(RijndaelKernelName(std::get<1>(info.param)));
                         });

TEST(CipherIdentity, ClassesAnswerWithoutAnObject) {
    // Checked at compile time. Key sizes are in bits: 2048 is RC6's 256-byte maximum.
    static_assert(Rc6::kId == 4 && Rc6::kMaxKeySize == 2048 && Rc6::kBlockSize == 128);
    static_assert(Rijndael::kId == 9 && Rijndael::kMaxKeySize == 256 &&
                  Rijndael::kBlockSize == 128);
    EXPECT_EQ(Rc6::kAlgorithm, "RC6");
    EXPECT_EQ(Rijndael::kAlgorithm, "Rijndael");
    // The base classes answer -1 and a failing self-test, since they stand for no algorithm.
    EXPECT_EQ(Cipher::kId, -1);
    EXPECT_EQ(Cipher::kMaxKeySize, -1);
    EXPECT_EQ(BlockCipher::kBlockSize, -1);
    EXPECT_FALSE(Cipher::SelfTest());
}

TEST(CipherIdentity, ObjectsAnswerThroughTheBase) {
    Rc6 rc6;
    Rijndael rijndael;
    const BlockCipher& a = rc6;
    const BlockCipher& b = rijndael;
    // The same values come back through a BlockCipher reference as from the class constants.
    EXPECT_EQ(a.Id(), 4);
    EXPECT_EQ(a.Algorithm(), "RC6");
    EXPECT_EQ(a.MaxKeySize(), 2048);
    EXPECT_EQ(a.BlockSize(), 128);
    EXPECT_EQ(b.Id(), 9);
    EXPECT_EQ(b.Algorithm(), "Rijndael");
    EXPECT_EQ(b.MaxKeySize(), 256);
    EXPECT_EQ(b.BlockSize(), 128);
    // A fresh object chains in CBC until SetCipherMode is called.
    EXPECT_EQ(a.CipherMode(), cmCBC);
    EXPECT_EQ(b.CipherMode(), cmCBC);
    // ModeCaseName indexes its names array by this value.
    EXPECT_EQ(static_cast<int>(cmCTR), 4);
}

TEST(CipherSelfTest, PassesOnBothKernels) {
    // Both self-tests run under every kernel this CPU has. Rc6::SelfTest is repeated in each
    // scope.
    for (RijndaelKernel k : AvailableRijndaelKernels()) {
        KernelScope kernel(k);
        EXPECT_TRUE(Rc6::SelfTest());
        EXPECT_TRUE(Rijndael::SelfTest());
    }
}

TEST(Rijndael160, IsAes192WithTheKeyZeroPadded) {
    std::mt19937 rng(160);
    for (RijndaelKernel k : AvailableRijndaelKernels()) {
        KernelScope kernel(k);
        for (int trial = 0; trial < 8; ++trial) {
            const Bytes key = RandomBytes(rng, 20);
            Bytes aesKey = key;
            // A 160-bit key is expected to act as its 20 bytes followed by four zero bytes under
            // AES-192.
            aesKey.resize(24, 0);
            // Four blocks, each encrypted separately with EncryptBlock to form ECB.
            const Bytes plain = RandomBytes(rng, 64);
            Rijndael c;
            c.InitKey(key.data(), 160);
            Bytes ours(plain.size());
            for (std::size_t b = 0; b < plain.size(); b += 16)
                c.EncryptBlock(plain.data() + b, ours.data() + b);
            EXPECT_EQ(ToHex(ours), ToHex(OpenSslAes(aesKey, "ECB", {}, plain, true)));
        }
    }
}

}  // namespace
}  // namespace vorn::crypto::testing
