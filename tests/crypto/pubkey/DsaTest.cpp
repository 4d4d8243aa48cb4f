// DSA parameter and key generation: fixed vectors from a seed and XKEY, OpenSSL checks, sizes.
#include "crypto/pubkey/Dsa.h"

#include <gtest/gtest.h>
#include <openssl/bn.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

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

// Prints every stored byte, leading zeros included, so the expected strings also pin the stored
// length; q's 40 digits mean 20 bytes.
std::string BigEndianHex(const BigInt& x) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string s;
    for (std::uint8_t b : x.ToBytesBE()) {
        s.push_back(kDigits[b >> 4]);
        s.push_back(kDigits[b & 15]);
    }
    return s;
}

// Fills the block with the byte sequence start, start + step, ... wrapping modulo 256.
Dsa::DsaBlock Block(std::uint8_t start, std::uint8_t step) {
    Dsa::DsaBlock block;
    for (std::size_t i = 0; i < block.size(); ++i) {
        block[i] = static_cast<std::uint8_t>(start + step * i);
    }
    return block;
}

// The checks every parameter set must pass, done with OpenSSL.
void ExpectValidParameters(const Dsa& dsa, int pBits) {
    // q must be a 160-bit prime dividing p - 1, p a prime of pBits bits, 1 < g < p with g^q = 1
    // mod p, 0 < x < q and y = g^x mod p.
    BN_CTX* ctx = BN_CTX_new();
    const Bn p = ToBn(dsa.P()), q = ToBn(dsa.Q()), g = ToBn(dsa.G()), x = ToBn(dsa.X()),
             y = ToBn(dsa.Y());
    EXPECT_EQ(BN_num_bits(q.get()), 160);
    EXPECT_EQ(BN_num_bits(p.get()), pBits);
    EXPECT_EQ(BN_check_prime(q.get(), ctx, nullptr), 1);
    EXPECT_EQ(BN_check_prime(p.get(), ctx, nullptr), 1);
    Bn pm1(BN_dup(p.get())), rem(BN_new()), t(BN_new());
    BN_sub_word(pm1.get(), 1);
    BN_mod(rem.get(), pm1.get(), q.get(), ctx);
    EXPECT_TRUE(BN_is_zero(rem.get())) << "q does not divide p - 1";
    EXPECT_GT(BN_cmp(g.get(), BN_value_one()), 0);
    EXPECT_LT(BN_cmp(g.get(), p.get()), 0);
    BN_mod_exp(t.get(), g.get(), q.get(), p.get(), ctx);
    EXPECT_TRUE(BN_is_one(t.get())) << "g^q != 1";
    EXPECT_FALSE(BN_is_zero(x.get()));
    EXPECT_LT(BN_cmp(x.get(), q.get()), 0);
    BN_mod_exp(t.get(), g.get(), x.get(), p.get(), ctx);
    EXPECT_EQ(BN_cmp(t.get(), y.get()), 0) << "y != g^x";
    BN_CTX_free(ctx);

    // p, g and y are padded to pBits / 8 bytes, and q and x to 20 bytes, whatever their leading
    // bits.
    EXPECT_EQ(dsa.P().StoredLength(), static_cast<std::size_t>(pBits / 8));
    EXPECT_EQ(dsa.G().StoredLength(), static_cast<std::size_t>(pBits / 8));
    EXPECT_EQ(dsa.Y().StoredLength(), static_cast<std::size_t>(pBits / 8));
    EXPECT_EQ(dsa.Q().StoredLength(), 20u);
    EXPECT_EQ(dsa.X().StoredLength(), 20u);
}

TEST(DsaTest, KeySizeIsClampedToTheDsaRange) {
    Dsa dsa;
    // Defaults are a 512-bit p and 20 prime test rounds.
    EXPECT_EQ(dsa.KeySize(), aks512);
    EXPECT_EQ(dsa.PrimeTestIterations(), 20);
    struct Case {
        AsymKeySize set, expected;
    };
    // Sizes below 512 are raised to 512, 768 and 1024 stay, and an unknown value such as 9 falls
    // back to 512.
    const Case cases[] = {{aks128, aks512},   {aks256, aks512},
                          {aks512, aks512},   {aks768, aks768},
                          {aks1024, aks1024}, {static_cast<AsymKeySize>(9), aks512}};
    for (const auto& c : cases) {
        dsa.SetKeySize(c.set);
        EXPECT_EQ(dsa.KeySize(), c.expected) << int{c.set};
    }
}

// The seed 16 1D 24 ... 9B (step 7) gives a prime q at once, so seed and XKEY fix every
// number. Expected values come from an independent model of the FIPS 186-2 search; p is
// found at counter 160 for L = 512 and at counter 451 for L = 768.
TEST(DsaTest, SuppliedSeedAndXKeyMakeTheResultDeterministic) {
    struct Case {
        AsymKeySize size;
        int bits;
        const char *p, *g, *y;
    };
    const Case cases[] = {
        {aks512, 512,
         "cc1245f84f03a922a85a49dd3f04204871b5eadca76af2a1f5d6480c673c56f0"
         "4030da37db3d457a20974eb692b268a06026f893a9107fab6c0a36b9341a2843",
         "842331bd56196b037cd2a9c79c76002057046327e6f6551dd57100959416c0c2"
         "00e36f50bc0c8af4640fe1dc4e9631fbbf2e7aa99339ad60ab9a334cd6156ba7",
         "4ce5b7aff5b95609bce55afdf7bfecb2bbd524853fb7323606e52861fe3bd02b"
         "e3aa07ae30b207fb4896ff819d3f3b7d5a5aa473613fc19fda2a0fc1030739f1"},
        {aks768, 768,
         "c72afeb3bd72d5a3b7923dfed9680305c4db4526cbe6c898f872b26fe4d4ab90"
         "880ffd5f02e3b34e1b46597c3e0cf684cd124a0217b8d11d92e017bffdbf2c3d"
         "da07d07a3c82ee8503f33c37b040437dd1efbd05d71651951fcd80bb62e6df73",
         "5f6362832bc8c84ec6def83a6b734d2f958b5a9bf2f399bc62a0d29477efbe00"
         "659cae1cf1a1f55772f0bb6ba443cca5603ddf105ff432a4f228165d3f0a6c22"
         "4ccdb2e9a28cc045e4ba1d4405dcd115ea6ca20a3c0a709a51ac660ce36325bb",
         "9e80c4ba37e6239802c037ec57f38588adf3ea0d716ece99c5a884944d301710"
         "bf87cf8625f4537792b5b689a3ab8ea7e70ed18fa1e532a6c6ce054092fd90b4"
         "22d18eb538dc6f7eef18f11002f3e5eb3fe4fa96330a24b834c46c15bf2bcf55"},
    };
    for (const auto& c : cases) {
        Dsa dsa;
        dsa.SetKeySize(c.size);
        int seedCalls = 0, xkeyCalls = 0, progress = 0;
        dsa.OnGetSeed = [&](Dsa& sender, Dsa::DsaBlock& block) {
            // Each handler gets the generating object itself as sender.
            EXPECT_EQ(&sender, &dsa);
            ++seedCalls;
            block = Block(0x16, 7);
        };
        dsa.OnGetXKey = [&](Dsa&, Dsa::DsaBlock& block) {
            ++xkeyCalls;
            block = Block(0xA0, 1);
        };
        dsa.OnProgress = [&](Dsa&, bool&) { ++progress; };
        ASSERT_TRUE(dsa.GenerateKeyPair());
        EXPECT_EQ(seedCalls, 1);
        EXPECT_EQ(xkeyCalls, 1);
        // One progress call per rejected p candidate, so the count equals the counter at which p
        // was found.
        EXPECT_EQ(progress, c.size == aks512 ? 160 : 451);  // one per rejected candidate
        EXPECT_EQ(BigEndianHex(dsa.Q()), "c5dbbe551fad54bd410c775f49acac30f5fae793");
        EXPECT_EQ(BigEndianHex(dsa.P()), c.p);
        EXPECT_EQ(BigEndianHex(dsa.G()), c.g);
        EXPECT_EQ(BigEndianHex(dsa.X()), "bca38ee0d64f9f2c16e78f077c750ab458ba52fe");
        EXPECT_EQ(BigEndianHex(dsa.Y()), c.y);
        ExpectValidParameters(dsa, c.bits);
    }
}

// The start-up configuration: no handlers, one round.
TEST(DsaTest, RandomParametersWithOneRoundAreValid) {
    Dsa dsa;
    // aks256 is raised to 512 bits, so the checks below use 512.
    dsa.SetKeySize(aks256);
    dsa.SetPrimeTestIterations(1);
    ASSERT_TRUE(dsa.GenerateKeyPair());
    ExpectValidParameters(dsa, 512);
}

// An all-zero block counts as not supplied, and a seed whose q is composite is replaced by
// random seeds; both still end in valid parameters.
TEST(DsaTest, UnusableSuppliedBlocksFallBackToRandomOnes) {
    Dsa dsa;
    // Both blocks all zero: seed and XKEY are treated as not supplied and drawn at random.
    dsa.OnGetSeed = [](Dsa&, Dsa::DsaBlock& block) { block.fill(0); };
    dsa.OnGetXKey = [](Dsa&, Dsa::DsaBlock& block) { block.fill(0); };
    ASSERT_TRUE(dsa.GenerateKeyPair());
    ExpectValidParameters(dsa, 512);

    Dsa composite;
    // This seed gives a composite q, so random seeds take over and q must differ from the fixed
    // vector's q.
    composite.OnGetSeed = [](Dsa&, Dsa::DsaBlock& block) { block = Block(0, 7); };
    composite.SetPrimeTestIterations(1);
    ASSERT_TRUE(composite.GenerateKeyPair());
    ExpectValidParameters(composite, 512);
    EXPECT_NE(BigEndianHex(composite.Q()), "c5dbbe551fad54bd410c775f49acac30f5fae793");
}

TEST(DsaTest, AbortLeavesNothingBehind) {
    Dsa dsa;
    dsa.SetPrimeTestIterations(1);
    // A first successful run leaves filled values, so the abort below must clear them rather than
    // find them empty.
    ASSERT_TRUE(dsa.GenerateKeyPair());
    // This seed's p is the 161st candidate, so the third rejection surely comes first.
    dsa.OnGetSeed = [](Dsa&, Dsa::DsaBlock& block) { block = Block(0x16, 7); };
    int calls = 0;
    // abort is set on the third call, before p's 161st candidate can be reached.
    dsa.OnProgress = [&](Dsa&, bool& abort) { abort = ++calls == 3; };
    EXPECT_FALSE(dsa.GenerateKeyPair());
    EXPECT_EQ(calls, 3);
    // After the abort all five values read back with empty text.
    for (const BigInt* n : {&dsa.P(), &dsa.Q(), &dsa.G(), &dsa.X(), &dsa.Y()}) {
        EXPECT_EQ(n->Text(), "");
    }

    // A handler's own error passes through and leaves nothing behind either.
    dsa.OnProgress = [](Dsa&, bool&) { throw std::logic_error("handler"); };
    // The handler's exception escapes GenerateKeyPair unchanged, and p is left at zero.
    EXPECT_THROW(dsa.GenerateKeyPair(), std::logic_error);
    EXPECT_TRUE(dsa.P().IsZero());
}

}  // namespace
}  // namespace vorn::crypto
