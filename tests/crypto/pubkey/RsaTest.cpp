// RSA key-pair generation: the pair's arithmetic checked with OpenSSL, sizes, text forms, abort.
#include "crypto/pubkey/Rsa.h"

#include <gtest/gtest.h>
#include <openssl/bn.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

#include "crypto/pubkey/Primes.h"

namespace vorn::crypto {
namespace {

struct BnFree {
    void operator()(BIGNUM* b) const { BN_free(b); }
};
using Bn = std::unique_ptr<BIGNUM, BnFree>;

Bn ToBn(const BigInt& x) {
    const std::vector<std::uint8_t> be = x.ToBytesBE();
    return Bn(BN_bin2bn(be.data(), static_cast<int>(be.size()), nullptr));
}

Bn NewBn() {
    return Bn(BN_new());
}

// Recovers p from n and any multiple k = e*d - 1 of the group order, the standard way:
// for a base g, walk g^(k / 2^i) until a non-trivial square root of 1 exposes a factor.
Bn RecoverFactor(const BIGNUM* n, const BIGNUM* e, const BIGNUM* d, BN_CTX* ctx) {
    Bn k = NewBn(), one = NewBn(), nMinus1 = NewBn();
    BN_one(one.get());
    BN_mul(k.get(), e, d, ctx);
    BN_sub(k.get(), k.get(), one.get());
    BN_sub(nMinus1.get(), n, one.get());
    int t = 0;
    Bn r(BN_dup(k.get()));
    while (!BN_is_odd(r.get())) {
        BN_rshift1(r.get(), r.get());
        ++t;
    }
    for (unsigned long g = 2; g < 200; ++g) {
        Bn base = NewBn(), y = NewBn(), x = NewBn();
        BN_set_word(base.get(), g);
        BN_mod_exp(y.get(), base.get(), r.get(), n, ctx);
        if (BN_is_one(y.get()) || BN_cmp(y.get(), nMinus1.get()) == 0)
            continue;
        for (int i = 0; i < t; ++i) {
            BN_mod_sqr(x.get(), y.get(), n, ctx);
            if (BN_is_one(x.get())) {
                Bn f = NewBn();
                BN_sub(y.get(), y.get(), one.get());
                BN_gcd(f.get(), y.get(), n, ctx);
                return f;
            }
            if (BN_cmp(x.get(), nMinus1.get()) == 0)
                break;
            std::swap(x, y);
        }
    }
    return nullptr;
}

TEST(RsaTest, DefaultsAndKeySizeReachBothKeys) {
    Rsa rsa;
    EXPECT_EQ(rsa.KeySize(), aks512);
    EXPECT_EQ(rsa.PrimeTestIterations(), 20);
    rsa.SetKeySize(aks256);
    EXPECT_EQ(rsa.PublicKey().KeySize(), aks256);
    EXPECT_EQ(rsa.PrivateKey().KeySize(), aks256);
    EXPECT_THROW(rsa.SetKeySize(static_cast<AsymKeySize>(7)), std::invalid_argument);
}

TEST(RsaTest, A256BitPairIsAValidRsaKey) {
    Rsa rsa;
    rsa.SetKeySize(aks256);
    int progress = 0;
    rsa.OnProgress = [&](Rsa& sender, bool& abort) {
        EXPECT_EQ(&sender, &rsa);
        EXPECT_FALSE(abort);
        ++progress;
    };
    ASSERT_TRUE(rsa.GenerateKeyPair());
    EXPECT_GE(progress, 2);
    EXPECT_EQ(progress % 2, 0);  // once per prime, in pairs

    const RsaKey& pub = rsa.PublicKey();
    const RsaKey& priv = rsa.PrivateKey();
    ASSERT_EQ(pub.ModulusText().size(), 64u);
    ASSERT_EQ(pub.ExponentText().size(), 4u);
    EXPECT_EQ(priv.ModulusText(), pub.ModulusText());
    EXPECT_LE(priv.ExponentText().size(), 64u);
    // p and q have their top bits set, so n has 255 or 256 bits and fills 32 stored bytes.
    EXPECT_GE(pub.Modulus().BitLength(), 255u);

    const auto& primes = SmallPrimes();
    const BigInt& e = pub.Exponent();
    EXPECT_GE(e, BigInt(11));
    EXPECT_LE(e, BigInt(17989));
    EXPECT_TRUE(std::any_of(primes.begin(), primes.end(),
                            [&](std::uint32_t prime) { return BigInt(prime) == e; }));

    BN_CTX* ctx = BN_CTX_new();
    const Bn n = ToBn(pub.Modulus()), be = ToBn(e), bd = ToBn(priv.Exponent());
    const Bn p = RecoverFactor(n.get(), be.get(), bd.get(), ctx);
    ASSERT_NE(p, nullptr) << "e*d - 1 is no multiple of the group order";
    Bn q = NewBn(), rem = NewBn();
    BN_div(q.get(), rem.get(), n.get(), p.get(), ctx);
    ASSERT_TRUE(BN_is_zero(rem.get()));
    for (const BIGNUM* f : {p.get(), q.get()}) {
        EXPECT_EQ(BN_num_bits(f), 128);
        EXPECT_EQ(BN_check_prime(f, ctx, nullptr), 1);
    }
    // e*d = 1 mod (p-1)(q-1)
    Bn phi = NewBn(), pm1(BN_dup(p.get())), qm1(BN_dup(q.get())), ed = NewBn();
    BN_sub_word(pm1.get(), 1);
    BN_sub_word(qm1.get(), 1);
    BN_mul(phi.get(), pm1.get(), qm1.get(), ctx);
    BN_mod_mul(ed.get(), be.get(), bd.get(), phi.get(), ctx);
    EXPECT_TRUE(BN_is_one(ed.get()));
    BN_CTX_free(ctx);
}

TEST(RsaTest, StartupSizeWithOneRoundWorks) {
    Rsa rsa;
    rsa.SetKeySize(aks128);
    rsa.SetPrimeTestIterations(1);
    ASSERT_TRUE(rsa.GenerateKeyPair());
    EXPECT_EQ(rsa.PublicKey().ModulusText().size(), 32u);
    EXPECT_EQ(rsa.PublicKey().ExponentText().size(), 4u);
    EXPECT_GE(rsa.PublicKey().Modulus().BitLength(), 127u);
}

// Aborting after the first or the second prime leaves no numbers, even where an earlier
// generation had made some.
TEST(RsaTest, AbortLeavesBothKeysEmpty) {
    for (int abortAt : {1, 2}) {
        Rsa rsa;
        rsa.SetKeySize(aks256);
        ASSERT_TRUE(rsa.GenerateKeyPair());
        int calls = 0;
        rsa.OnProgress = [&](Rsa&, bool& abort) { abort = ++calls == abortAt; };
        EXPECT_FALSE(rsa.GenerateKeyPair());
        EXPECT_EQ(calls, abortAt);
        EXPECT_EQ(rsa.PublicKey().ModulusText(), "");
        EXPECT_EQ(rsa.PublicKey().ExponentText(), "");
        EXPECT_EQ(rsa.PrivateKey().ModulusText(), "");
        EXPECT_EQ(rsa.PrivateKey().ExponentText(), "");
    }
}

TEST(RsaTest, FailuresLeaveBothKeysEmpty) {
    Rsa rsa;
    rsa.SetKeySize(aks256);
    // A handler that shrinks the keys mid-way makes the pair impossible to store.
    rsa.OnProgress = [](Rsa& sender, bool&) { sender.SetKeySize(aks128); };
    try {
        rsa.GenerateKeyPair();
        FAIL() << "no error";
    } catch (const RsaError& e) {
        EXPECT_STREQ(e.what(), "RSA key pair failure");
    }
    EXPECT_TRUE(rsa.PublicKey().IsEmpty());
    EXPECT_TRUE(rsa.PrivateKey().IsEmpty());

    // The handler's own error is the caller's business and passes through as it is.
    Rsa other;
    other.SetKeySize(aks128);
    other.OnProgress = [](Rsa&, bool&) { throw std::logic_error("handler"); };
    EXPECT_THROW(other.GenerateKeyPair(), std::logic_error);
    EXPECT_TRUE(other.PublicKey().IsEmpty());
}

TEST(RsaKeyTest, TextsShowStoredBytesLeastSignificantFirst) {
    RsaKey key(aks128);
    const std::uint8_t modulus[] = {0x01, 0x02};
    const std::uint8_t exponent[] = {0x00, 0x65};
    key.SetNumbers(BigInt::FromBytesBE(modulus, 2), BigInt::FromBytesBE(exponent, 2));
    EXPECT_EQ(key.ModulusText(), "0201");
    EXPECT_EQ(key.ExponentText(), "6500");

    const std::vector<std::uint8_t> tooLong(17, 0x11);
    EXPECT_THROW(key.SetNumbers(BigInt::FromBytesLE(tooLong.data(), tooLong.size()), BigInt(3)),
                 BigIntError);
    EXPECT_EQ(key.ModulusText(), "0201");  // a refused pair changes nothing

    key.SetKeySize(aks128);
    EXPECT_EQ(key.ModulusText(), "0201");
    key.SetKeySize(aks256);
    EXPECT_TRUE(key.IsEmpty());
}

}  // namespace
}  // namespace vorn::crypto
