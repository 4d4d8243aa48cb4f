// Keying from a pass phrase through a hash kind: key from the digest, and failures.
#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <cstring>

#include "CipherOracles.h"
#include "crypto/hash/Md5.h"
#include "crypto/hash/Sha1.h"
#include "crypto/hash/Sha512.h"

namespace vorn::crypto::testing {
namespace {

// A stand-in hash kind whose digest is easy to predict: byte i is the sum of the text's
// bytes plus i. Its size is chosen per test through the template argument.
template <int Bits, bool FailFinal = false>
class FakeHash : public Hash {
  public:
    static constexpr int kId = 99;
    static constexpr std::string_view kAlgorithm = "FAKE";
    static constexpr int kHashSize = Bits;
    static bool SelfTest() { return true; }

    void Init() override {
        sum_ = 0;
        SetInitialized(true);
    }
    void Update(const void* buffer, std::uint32_t size) override {
        RequireInitialized();
        for (std::uint32_t i = 0; i < size; ++i)
            sum_ += static_cast<const std::uint8_t*>(buffer)[i];
    }
    void Final(void* digest) override {
        RequireInitialized();
        if (FailFinal)
            throw HashError("broken");
        for (int i = 0; i < Bits / 8; ++i)
            static_cast<std::uint8_t*>(digest)[i] = static_cast<std::uint8_t>(sum_ + i);
        Wipe();
    }
    void Wipe() override {
        sum_ = 0;
        SetInitialized(false);
    }

  private:
    std::uint8_t sum_ = 0;
};

Bytes FakeDigest(std::string_view text, int bits) {
    std::uint8_t sum = 0;
    for (char ch : text)
        sum = static_cast<std::uint8_t>(sum + static_cast<std::uint8_t>(ch));
    Bytes d(static_cast<std::size_t>(bits / 8));
    for (std::size_t i = 0; i < d.size(); ++i)
        d[i] = static_cast<std::uint8_t>(sum + i);
    return d;
}

template <class C>
Bytes EncryptZeroBlock(C& c) {
    Bytes zero(16, 0), out(16);
    c.EncryptBlock(zero.data(), out.data());
    return out;
}

TEST(InitFromPassphrase, KeyIsTheDigestCutToTheLargestKeyAndIvIsEOfZero) {
    // 512-bit digest on Rijndael: the first 32 bytes; 160-bit digest on both: all 20 bytes;
    // 512-bit digest on RC6: all 64 bytes.
    struct Case {
        int cipher;
        int digestBits;
        std::uint32_t keyBits;
    };
    for (const Case& k : {Case{1, 512, 256}, Case{1, 160, 160}, Case{0, 160, 160},
                          Case{0, 512, 512}, Case{0, 128, 128}}) {
        SCOPED_TRACE(::testing::Message() << k.cipher << "/" << k.digestBits);
        std::unique_ptr<BlockCipher> ours, ref;
        if (k.cipher == 0) {
            ours = std::make_unique<Rc6>();
            ref = std::make_unique<Rc6>();
        } else {
            ours = std::make_unique<Rijndael>();
            ref = std::make_unique<Rijndael>();
        }
        const std::string phrase = "pass phrase \xe9";
        if (k.digestBits == 512)
            ours->InitFromPassphrase<FakeHash<512>>(phrase);
        else if (k.digestBits == 160)
            ours->InitFromPassphrase<FakeHash<160>>(phrase);
        else
            ours->InitFromPassphrase<FakeHash<128>>(phrase);
        ref->InitKey(FakeDigest(phrase, k.digestBits).data(), k.keyBits);
        EXPECT_EQ(EncryptZeroBlock(*ours), EncryptZeroBlock(*ref));
        Bytes cv(16);
        ours->GetChainValue(cv.data());
        EXPECT_EQ(cv, EncryptZeroBlock(*ours));
    }
}

Bytes OpenSslDigest(const char* name, std::string_view text) {
    Bytes d(EVP_MAX_MD_SIZE);
    unsigned n = 0;
    EVP_Digest(text.data(), text.size(), d.data(), &n, EVP_get_digestbyname(name), nullptr);
    d.resize(n);
    return d;
}

// The pairs the stored formats use, checked end to end against the oracles: the key is the
// digest's first bytes and the first call continues from IV = E(0).
TEST(InitFromPassphrase, FormatPairsMatchTheOracles) {
    const std::string phrase = "\xcf\xe0\xf0\xee\xeb\xfc 2026";  // CP1251 bytes
    std::mt19937 rng(2026);
    const Bytes plain = RandomBytes(rng, 100);
    for (RijndaelKernel k : AvailableRijndaelKernels()) {
        KernelScope kernel(k);
        // Rijndael + SHA-1: AES-192 on the digest and four zero bytes, as notes are written.
        {
            Rijndael c;
            c.InitFromPassphrase<Sha1>(phrase);
            Bytes key = OpenSslDigest("SHA1", phrase);
            key.resize(24, 0);
            const Bytes iv = OpenSslAes(key, "ECB", {}, Bytes(16, 0), true);
            Bytes ours = plain;
            c.EncryptCFB8bit(ours.data(), ours.data(), ours.size());
            EXPECT_EQ(ToHex(ours), ToHex(OpenSslAes(key, "CFB8", iv, plain, true)));
        }
        // Rijndael + SHA-512: AES-256 on the first 32 of the 64 digest bytes, CBC.
        {
            Rijndael c;
            c.InitFromPassphrase<Sha512>(phrase);
            Bytes key = OpenSslDigest("SHA512", phrase);
            key.resize(32);
            const Bytes iv = OpenSslAes(key, "ECB", {}, Bytes(16, 0), true);
            const Bytes whole(plain.begin(), plain.begin() + 96);
            Bytes ours = whole;
            c.Encrypt(ours.data(), ours.data(), ours.size());
            EXPECT_EQ(ToHex(ours), ToHex(OpenSslAes(key, "CBC", iv, whole, true)));
        }
    }
    // RC6 + SHA-1 (all 20 bytes) and RC6 + MD5 (all 16): an 8-byte call then CBC.
    for (const char* digest : {"SHA1", "MD5"}) {
        SCOPED_TRACE(digest);
        Rc6 c;
        if (std::string_view(digest) == "SHA1")
            c.InitFromPassphrase<Sha1>(phrase);
        else
            c.InitFromPassphrase<Md5>(phrase);
        const BlockOracle o = CryptoppRc6Block(OpenSslDigest(digest, phrase));
        std::uint8_t iv[16] = {};
        o.encrypt(iv, iv);
        ModeModel model(o, iv);
        const Bytes head(plain.begin(), plain.begin() + 8);
        const Bytes body(plain.begin() + 8, plain.end());
        Bytes h = head, b = body;
        c.Encrypt(h.data(), h.data(), h.size());
        c.Encrypt(b.data(), b.data(), b.size());
        EXPECT_EQ(ToHex(h), ToHex(model.Run(cmCBC, true, head)));
        EXPECT_EQ(ToHex(b), ToHex(model.Run(cmCBC, true, body)));
    }
}

TEST(InitFromPassphrase, SamePhraseAndKindGiveTheSameStateEveryTime) {
    Rc6 a, b;
    a.InitFromPassphrase<Sha1>("secret");
    a.EncryptText("moves the chain on");
    a.InitFromPassphrase<Sha1>("secret");  // keying a keyed object starts over
    b.InitFromPassphrase<Sha1>("secret");
    Bytes cva(16), cvb(16);
    a.GetChainValue(cva.data());
    b.GetChainValue(cvb.data());
    EXPECT_EQ(cva, cvb);
    EXPECT_EQ(a.EncryptText("line"), b.EncryptText("line"));
    Rc6 other;
    other.InitFromPassphrase<Sha1>("secreT");
    other.GetChainValue(cvb.data());
    EXPECT_NE(cva, cvb);
}

TEST(InitFromPassphrase, AnyFailureIsOneErrorAndLeavesTheObjectNotKeyed) {
    Rc6 c;
    c.InitKey("0123456789abcdef", 128);
    try {
        c.InitFromPassphrase<FakeHash<160, true>>("x");
        ADD_FAILURE() << "no error";
    } catch (const CipherError& e) {
        EXPECT_STREQ(e.what(), "Unable to allocate sufficient memory for hash digest");
    }
    EXPECT_FALSE(c.Initialized());

    // A digest too short for any key, and a kind that cannot make objects.
    HashKind noObjects = HashKindOf<FakeHash<160>>();
    noObjects.create = nullptr;
    HashKind empty = HashKindOf<FakeHash<160>>();
    empty.hashSize = 0;
    for (const HashKind* kind : {&noObjects, &empty}) {
        EXPECT_THROW(c.InitFromPassphrase("x", *kind), CipherError);
        EXPECT_FALSE(c.Initialized());
    }
}

}  // namespace
}  // namespace vorn::crypto::testing
