// Our ciphers and modes against OpenSSL, Crypto++ and a model of the chaining rules.
#include <gtest/gtest.h>

#include "CipherOracles.h"
#include "crypto/CpuFeatures.h"

namespace vorn::crypto::testing {
namespace {

// Gives each instantiated kernel a readable case name from RijndaelKernelName, so a failure or
// skip shows which kernel it ran on.
std::string KernelCaseName(const ::testing::TestParamInfo<RijndaelKernel>& info) {
    return std::string(RijndaelKernelName(info.param));
}

class AesAgainstOpenSsl : public ::testing::TestWithParam<RijndaelKernel> {};

TEST_P(AesAgainstOpenSsl, EcbCbcAndCfb8MatchOnRandomInput) {
    // Kernels this CPU lacks are skipped with MissingKernel's reason before KernelScope forces
    // anything, rather than counted as failures.
    if (const std::string why = MissingKernel(GetParam()); !why.empty())
        GTEST_SKIP() << why;
    // Every Rijndael built below runs on the parameter's kernel until this scope ends. The
    // destructor then restores the automatic choice, even when an ASSERT returns early.
    KernelScope kernel(GetParam());
    // A fixed seed makes keys, IVs and lengths the same on every run, so a failure reproduces.
    std::mt19937 rng(1197);
    for (std::size_t keyBytes : {16u, 24u, 32u}) {
        for (int trial = 0; trial < 12; ++trial) {
            SCOPED_TRACE(::testing::Message() << "key " << keyBytes << " trial " << trial);
            const Bytes key = RandomBytes(rng, keyBytes);
            const Bytes iv = RandomBytes(rng, 16);
            // Lengths across the multi-block kernels' batch sizes.
            const std::size_t blocks = rng() % 40;
            // Only whole blocks are used, because OpenSslAes turns padding off, and ECB and CBC
            // then take only multiples of 16. A draw of zero blocks also checks empty input.
            const Bytes plain = RandomBytes(rng, 16 * blocks);

            Rijndael c;
            // The IV given at keying is where the CBC and CFB-8 calls start, and it matches the iv
            // handed to OpenSSL below.
            c.InitKey(key.data(), static_cast<std::uint32_t>(keyBytes * 8), iv.data());
            Bytes ecb(plain.size());
            // Calling EncryptBlock on each 16-byte block gives ECB. It is compared with OpenSSL's
            // ECB run over the whole buffer in one call.
            for (std::size_t b = 0; b < plain.size(); b += 16)
                c.EncryptBlock(plain.data() + b, ecb.data() + b);
            ASSERT_EQ(ToHex(ecb), ToHex(OpenSslAes(key, "ECB", {}, plain, true)));
            // Decrypting over the same buffer checks both the inverse and in-place calls.
            for (std::size_t b = 0; b < ecb.size(); b += 16)
                c.DecryptBlock(ecb.data() + b, ecb.data() + b);
            ASSERT_EQ(ecb, plain);

            Bytes cbc = plain;
            c.EncryptCBC(cbc.data(), cbc.data(), cbc.size());
            ASSERT_EQ(ToHex(cbc), ToHex(OpenSslAes(key, "CBC", iv, plain, true)));
            // EncryptCBC has moved the chaining value on to the last ciphertext block. Without
            // this reset, decryption would start from that block and the first block would come
            // out wrong.
            c.ResetChain();
            c.DecryptCBC(cbc.data(), cbc.data(), cbc.size());
            ASSERT_EQ(cbc, plain);

            // CFB-8 works byte by byte, so this text takes any length from 0 to 99, not just whole
            // blocks.
            const Bytes text = RandomBytes(rng, rng() % 100);
            Bytes cfb(text.size());
            c.ResetChain();
            c.EncryptCFB8bit(text.data(), cfb.data(), cfb.size());
            ASSERT_EQ(ToHex(cfb), ToHex(OpenSslAes(key, "CFB8", iv, text, true)));
            c.ResetChain();
            c.DecryptCFB8bit(cfb.data(), cfb.data(), cfb.size());
            ASSERT_EQ(cfb, text);
        }
    }
}

// All four kernels are instantiated on every machine. Those the CPU cannot run show up as skipped
// cases rather than vanishing from the list.
INSTANTIATE_TEST_SUITE_P(Kernels, AesAgainstOpenSsl, ::testing::ValuesIn(kRijndaelKernels),
                         KernelCaseName);

// Each RC6 decryption kernel this CPU has: AVX-512VL, AVX2, portable.
class Rc6AgainstCryptopp : public ::testing::TestWithParam<CpuFeatureSet> {
  protected:
    // Undoes this case's RestrictCryptoFeatures after every case, failed ones included, so the
    // restriction does not carry into later tests.
    void TearDown() override { ResetCryptoFeatures(); }
};

TEST_P(Rc6AgainstCryptopp, EcbAndCbcMatchOnRandomKeysAndLengths) {
    // Skips unless every feature in the parameter is present. The empty portable set always
    // passes, since 0 & x is 0.
    if ((CpuFeaturesPresent() & GetParam()) != GetParam())
        GTEST_SKIP() << "this CPU lacks " << DescribeCpuFeatures(GetParam());
    // The RC6 narrower path is chosen even on a CPU that has wider features, e.g. the AVX2 case on
    // an AVX-512 machine.
    RestrictCryptoFeatures(GetParam());
    std::mt19937 rng(6);
    for (int trial = 0; trial < 40; ++trial) {
        // Whole key bytes up to the 256-byte maximum; the three standard sizes come up often.
        const std::size_t sizes[] = {16, 24, 32};
        // Even trials cycle 16, 24, 32: trial 0 gives 16, 2 gives 24, 4 gives 32, 6 gives 16
        // again. Odd trials draw 1 to 256 bytes, which Crypto++'s checked SetKey would refuse.
        const std::size_t keyBytes = trial % 2 == 0 ? sizes[trial / 2 % 3] : 1 + rng() % 256;
        SCOPED_TRACE(::testing::Message() << "key bytes " << keyBytes);
        const Bytes key = RandomBytes(rng, keyBytes);
        const Bytes iv = RandomBytes(rng, 16);
        // Every fourth trial long enough for the eight- and 32-block groups of wide kernels.
        const Bytes plain = RandomBytes(rng, 16 * (rng() % (trial % 4 == 3 ? 300 : 20)));

        Rc6 c;
        // The length is passed in bits, so a 256-byte key gives 2048.
        c.InitKey(key.data(), static_cast<std::uint32_t>(keyBytes * 8), iv.data());
        const BlockOracle oracle = CryptoppRc6Block(key);
        // Each block is checked against Crypto++ by itself before being decrypted back in place. A
        // wrong encrypt cannot then be hidden by a matching wrong decrypt.
        for (std::size_t b = 0; b < plain.size(); b += 16) {
            std::uint8_t ours[16], theirs[16];
            c.EncryptBlock(plain.data() + b, ours);
            oracle.encrypt(plain.data() + b, theirs);
            ASSERT_EQ(Bytes(ours, ours + 16), Bytes(theirs, theirs + 16));
            c.DecryptBlock(ours, ours);
            ASSERT_EQ(Bytes(ours, ours + 16), Bytes(plain.begin() + b, plain.begin() + b + 16));
        }

        auto enc = CryptoppRc6Enc(key);
        // Wraps the separately keyed Crypto++ RC6 in Crypto++'s own CBC with the same IV, giving a
        // reference that shares nothing with our chaining code.
        CryptoPP::CBC_Mode_ExternalCipher::Encryption cbcEnc(*enc, iv.data());
        Bytes theirs(plain.size());
        cbcEnc.ProcessData(theirs.data(), plain.data(), plain.size());
        Bytes ours = plain;
        c.EncryptCBC(ours.data(), ours.data(), ours.size());
        ASSERT_EQ(ToHex(ours), ToHex(theirs));

        auto dec = CryptoppRc6Dec(key);
        CryptoPP::CBC_Mode_ExternalCipher::Decryption cbcDec(*dec, iv.data());
        Bytes back(theirs.size());
        cbcDec.ProcessData(back.data(), theirs.data(), theirs.size());
        // EncryptCBC moved the chain on, so it is brought back to the keying IV before decrypting.
        c.ResetChain();
        c.DecryptCBC(ours.data(), ours.data(), ours.size());
        ASSERT_EQ(ours, plain);
        // Crypto++'s own round trip is checked too, so a mismatch earlier points at our code
        // rather than the reference.
        ASSERT_EQ(back, plain);
    }
}

INSTANTIATE_TEST_SUITE_P(Kernels, Rc6AgainstCryptopp,
                         ::testing::Values(kCpuAvx2 | kCpuAvx512, kCpuAvx2, CpuFeatureSet{0}),
                         [](const ::testing::TestParamInfo<CpuFeatureSet>& info) {
                             // The empty set is named portable, any set holding AVX-512 is named
                             // avx512, and the rest avx2, so each case name is distinct.
                             return info.param == 0                  ? std::string("portable")
                                    : (info.param & kCpuAvx512) != 0 ? std::string("avx512")
                                                                     : std::string("avx2");
                         });

// Every mode, called several times with lengths that leave partial blocks, against the model.
class ModesAgainstModel : public ::testing::TestWithParam<std::tuple<CipherCase, ChainingMode>> {};

TEST_P(ModesAgainstModel, ChainsAcrossCallsAndPartialBlocks) {
    const auto& [cipherCase, mode] = GetParam();
    if (const std::string why = MissingKernel(cipherCase.kernel); !why.empty())
        GTEST_SKIP() << why;
    KernelScope kernel(cipherCase.kernel);
    // The seed depends on mode and cipher kind only. For example, CTR (4) on Rijndael gives 4*31+1
    // = 125, so all Rijndael kernels see identical data for one mode.
    std::mt19937 rng(static_cast<unsigned>(mode) * 31 + static_cast<unsigned>(cipherCase.kind));
    for (std::size_t keyBytes : cipherCase.KeySizes()) {
        SCOPED_TRACE(::testing::Message() << "key bytes " << keyBytes);
        const Bytes key = RandomBytes(rng, keyBytes);
        // The oracle zero-pads short Rijndael keys to the next AES size, matching how ours takes
        // 1, 17, 20 or 25 bytes.
        const BlockOracle oracle = cipherCase.Oracle(key);
        // Encryption and decryption use separate objects, each carrying its own chain from call to
        // call, as encModel and decModel do.
        auto enc = cipherCase.Make();
        auto dec = cipherCase.Make();
        enc->SetCipherMode(mode);
        dec->SetCipherMode(mode);
        enc->InitKey(key.data(), static_cast<std::uint32_t>(keyBytes * 8));  // default IV
        dec->InitKey(key.data(), static_cast<std::uint32_t>(keyBytes * 8));
        std::uint8_t iv[16] = {};
        // The default IV is expected to be the zero block encrypted under the key, so both models
        // start from E(0) computed by the oracle.
        oracle.encrypt(iv, iv);
        ModeModel encModel(oracle, iv), decModel(oracle, iv);
        // Call sizes mix tiny calls, partial blocks, whole batches and counter batch edges.
        const std::size_t calls[] = {8, 16, 5, 0, 33, 1, 512, 517, 200, 15};
        // Calls run in sequence on the same objects, so each call continues the chain left by the
        // last. In the model, a partial tail uses one fresh block of the block function. A
        // 517-byte call is 32 whole blocks plus a 5-byte tail, and the next call starts a new
        // block.
        for (std::size_t size : calls) {
            SCOPED_TRACE(::testing::Message() << "call of " << size);
            const Bytes plain = RandomBytes(rng, size);
            Bytes ours = plain;
            enc->Encrypt(ours.data(), ours.data(), ours.size());
            // The model runs on the same plaintext right after ours, so both chains advance in
            // step.
            const Bytes expected = encModel.Run(mode, true, plain);
            ASSERT_EQ(ToHex(ours), ToHex(expected));
            Bytes back(ours.size());
            dec->Decrypt(ours.data(), back.data(), back.size());  // out of place
            // Comparing with the decrypt model first shows exactly which bytes a chaining error
            // spoils, before the round trip to the plaintext is checked.
            ASSERT_EQ(ToHex(back), ToHex(decModel.Run(mode, false, ours)));
            ASSERT_EQ(back, plain);
        }
    }
}

std::string ModeCaseName(
    const ::testing::TestParamInfo<std::tuple<CipherCase, ChainingMode>>& info) {
    // Indexed by the mode's integer value, so this order must follow the enum. cmCTR at 4 is
    // asserted in CipherIdentity.
    const char* const names[] = {"CBC", "CFB8bit", "CFBblock", "OFB", "CTR"};
    return std::string(std::get<0>(info.param).name) + "_" +
           names[static_cast<int>(std::get<1>(info.param))];
}

// Five cipher cases times five modes give 25 cases. Kernels the CPU lacks skip inside the test.
INSTANTIATE_TEST_SUITE_P(AllModes, ModesAgainstModel,
                         ::testing::Combine(::testing::ValuesIn(kCipherCases),
                                            ::testing::Values(cmCBC, cmCFB8bit, cmCFBblock, cmOFB,
                                                              cmCTR)),
                         ModeCaseName);

TEST(CounterMode, CarryRunsThroughEveryByteAndWrapsSilently) {
    const Bytes key(16, 7);
    for (RijndaelKernel k : AvailableRijndaelKernels()) {
        KernelScope kernel(k);
        Rijndael c;
        c.SetCipherMode(cmCTR);
        Bytes iv(16, 0xFF);
        iv[0] = 0xFF;
        c.InitKey(key.data(), 128, iv.data());
        // Three zero blocks, so the output is the keystream for three successive counters.
        const Bytes zeros(48, 0);
        Bytes stream = zeros;
        // Over three blocks the counter goes from all-0xFF to all-zero, with the carry running
        // through all 16 bytes and no error, then to ...01, and it ends at ...02.
        c.Encrypt(stream.data(), stream.data(), stream.size());
        Bytes cv(16);
        c.GetChainValue(cv.data());
        Bytes expectCv(16, 0);
        expectCv[15] = 2;  // all-0xFF, then 0, 1, and now 2
        EXPECT_EQ(ToHex(cv), ToHex(expectCv));
        Bytes counters(48, 0);
        // The expected counters are block 0 all 0xFF, block 1 all zero, and block 2 ending in 1 at
        // byte 47, its last byte.
        std::fill(counters.begin(), counters.begin() + 16, 0xFF);
        counters[47] = 1;
        // ECB over the counters is the keystream, which is what encrypting zeros must give.
        EXPECT_EQ(ToHex(stream), ToHex(OpenSslAes(key, "ECB", {}, counters, true)));
    }
}

}  // namespace
}  // namespace vorn::crypto::testing
