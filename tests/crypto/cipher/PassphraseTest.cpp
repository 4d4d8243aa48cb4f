// Keying from a pass phrase through a hash kind: key from the digest, and failures.
#include <gtest/gtest.h>

#include <cstring>

#include "CipherOracles.h"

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
