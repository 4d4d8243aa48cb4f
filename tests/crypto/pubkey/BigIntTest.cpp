// Big-number arithmetic checked against OpenSSL's BN, plus the stored-length byte and text forms.
#include "crypto/pubkey/BigInt.h"

#include <gtest/gtest.h>
#include <openssl/bn.h>
#include <openssl/err.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace vorn::crypto {
namespace {

using BnPtr = std::unique_ptr<BIGNUM, decltype(&BN_free)>;
using CtxPtr = std::unique_ptr<BN_CTX, decltype(&BN_CTX_free)>;

// BN_bin2bn takes leading zero bytes without changing the value, so a BigInt with a padded stored
// length gives the same BIGNUM.
BnPtr ToBn(const BigInt& x) {
    const std::vector<std::uint8_t> be = x.ToBytesBE();
    return BnPtr(BN_bin2bn(be.data(), static_cast<int>(be.size()), nullptr), &BN_free);
}

// Minimal big-endian bytes of a BN, compared against ours with the same minimal form.
std::vector<std::uint8_t> BnBytes(const BIGNUM* bn) {
    // BN_num_bytes is the minimal byte count, so zero gives an empty vector.
    std::vector<std::uint8_t> out(static_cast<std::size_t>(BN_num_bytes(bn)));
    BN_bn2bin(bn, out.data());
    return out;
}

// Shrinks the copy's stored length to its ByteLength so ToBytesBE has no leading zero bytes and
// can be compared byte for byte with BnBytes.
std::vector<std::uint8_t> Minimal(const BigInt& x) {
    BigInt copy = x;
    copy.SetStoredLength(copy.ByteLength());
    return copy.ToBytesBE();
}

// Operands either of uniformly random bytes, or built from limbs that sit on the carry and
// normalisation boundaries (all ones, top bit only, zero), which uniform bytes almost never
// produce and which the division's correction steps need.
class OperandSource {
  public:
    explicit OperandSource(std::uint64_t seed) : rng_(seed) {}

    // Loops until it has a value meeting the request. Lengths run from 1 to 130 bytes.
    BigInt Next(bool nonZero) {
        for (;;) {
            const std::size_t length = std::uniform_int_distribution<std::size_t>(1, 130)(rng_);
            std::vector<std::uint8_t> bytes(length);
            // Half the time the bytes are uniform; otherwise they are built limb by limb.
            if (rng_() % 2 == 0) {
                for (auto& b : bytes)
                    b = static_cast<std::uint8_t>(rng_());
            } else {
                static constexpr std::uint32_t kLimbs[] = {0u,          1u,          0x7FFFFFFFu,
                                                           0x80000000u, 0xFFFFFFFFu, 0xFFFFFFFEu};
                // Each limb is written as four little-endian bytes, and the last one is cut short;
                // with length 6 the second limb gives only its two low bytes.
                for (std::size_t i = 0; i < length; i += 4) {
                    std::uint32_t limb =
                        rng_() % 3 == 0 ? static_cast<std::uint32_t>(rng_()) : kLimbs[rng_() % 6];
                    for (std::size_t k = 0; k < 4 && i + k < length; ++k) {
                        bytes[i + k] = static_cast<std::uint8_t>(limb >> (8 * k));
                    }
                }
            }
            // Read little-endian to match the byte order the limbs were written in.
            BigInt x = BigInt::FromBytesLE(bytes.data(), bytes.size());
            if (!nonZero || !x.IsZero())
                return x;
        }
    }

    // Shares the generator so shifts and small divisors come from the same seeded sequence.
    std::mt19937_64& Rng() { return rng_; }

  private:
    std::mt19937_64 rng_;
};

TEST(BigIntTest, ArithmeticMatchesOpenSsl) {
    OperandSource source(20261216);
    CtxPtr ctx(BN_CTX_new(), &BN_CTX_free);
    BnPtr expected(BN_new(), &BN_free), rem(BN_new(), &BN_free);
    for (int i = 0; i < 400; ++i) {
        const BigInt a = source.Next(false);
        // b is non-zero so division and remainder are always defined.
        const BigInt b = source.Next(true);
        const BnPtr ba = ToBn(a), bb = ToBn(b);
        SCOPED_TRACE("a=" + a.Text() + " b=" + b.Text());

        BN_add(expected.get(), ba.get(), bb.get());
        EXPECT_EQ(Minimal(a + b), BnBytes(expected.get())) << "sum";
        // Subtraction is checked only when a >= b, since a smaller minuend throws.
        if (a >= b) {
            BN_sub(expected.get(), ba.get(), bb.get());
            EXPECT_EQ(Minimal(a - b), BnBytes(expected.get())) << "difference";
        }
        EXPECT_EQ(a < b, BN_cmp(ba.get(), bb.get()) < 0);

        BN_mul(expected.get(), ba.get(), bb.get(), ctx.get());
        EXPECT_EQ(Minimal(a * b), BnBytes(expected.get())) << "product";

        // Both operands are non-negative, so BN_div's truncated quotient and remainder are the
        // ones DivMod must give.
        BN_div(expected.get(), rem.get(), ba.get(), bb.get(), ctx.get());
        BigInt q, r;
        BigInt::DivMod(a, b, q, r);
        EXPECT_EQ(Minimal(q), BnBytes(expected.get())) << "quotient";
        EXPECT_EQ(Minimal(r), BnBytes(rem.get())) << "remainder";
        EXPECT_EQ(Minimal(a / b), Minimal(q));
        EXPECT_EQ(Minimal(a % b), Minimal(r));

        // Shift counts run from 0 to 99 bits.
        const std::size_t shift = source.Rng()() % 100;
        BN_lshift(expected.get(), ba.get(), static_cast<int>(shift));
        EXPECT_EQ(Minimal(a << shift), BnBytes(expected.get())) << "left shift " << shift;
        BN_rshift(expected.get(), ba.get(), static_cast<int>(shift));
        EXPECT_EQ(Minimal(a >> shift), BnBytes(expected.get())) << "right shift " << shift;

        // Setting the low bit keeps the divisor odd and never zero, because ModSmall(0) throws.
        const std::uint32_t small = static_cast<std::uint32_t>(source.Rng()()) | 1u;
        EXPECT_EQ(a.ModSmall(small), BN_mod_word(ba.get(), small));
    }
}

// Odd moduli take the Montgomery path, even ones the plain path; both are covered.
TEST(BigIntTest, ModularPowerAndInverseMatchOpenSsl) {
    OperandSource source(4242);
    CtxPtr ctx(BN_CTX_new(), &BN_CTX_free);
    BnPtr expected(BN_new(), &BN_free);
    int inverses = 0;
    for (int i = 0; i < 150; ++i) {
        const BigInt base = source.Next(false);
        const BigInt exponent = source.Next(false);
        const BigInt modulus = source.Next(true);
        const BnPtr bb = ToBn(base), be = ToBn(exponent), bm = ToBn(modulus);
        SCOPED_TRACE("base=" + base.Text() + " exp=" + exponent.Text() + " mod=" + modulus.Text());

        BN_mod_exp(expected.get(), bb.get(), be.get(), bm.get(), ctx.get());
        EXPECT_EQ(Minimal(BigInt::ModPow(base, exponent, modulus)), BnBytes(expected.get()));

        // The inverse is compared only for moduli greater than one.
        if (modulus.IsOne())
            continue;
        BnPtr inv(BN_mod_inverse(nullptr, bb.get(), bm.get(), ctx.get()), &BN_free);
        const std::optional<BigInt> ours = BigInt::ModInverse(base, modulus);
        // An inverse exists exactly when base and modulus are coprime, so both libraries must
        // agree on whether there is one before the values are compared.
        ASSERT_EQ(ours.has_value(), inv != nullptr);
        if (inv) {
            ++inverses;
            EXPECT_EQ(Minimal(*ours), BnBytes(inv.get()));
        }
        // A failed BN_mod_inverse leaves an entry on OpenSSL's error queue; clearing it keeps it
        // out of later calls.
        ERR_clear_error();
    }
    EXPECT_GT(inverses, 20);  // the sample really exercised the inverse
}

TEST(BigIntTest, SmallPowersAndInverses) {
    struct Case {
        std::uint64_t base, exponent, modulus, power;
    };
    // Cases include 0^0 taken as 1, modulus 1 giving 0, and 3^4 = 81 giving 1 mod 10.
    const Case cases[] = {
        {4, 13, 497, 445}, {2, 0, 7, 1},
        {0, 0, 7, 1},      {0, 5, 7, 0},
        {5, 3, 1, 0},      {3, 4, 10, 1},
        {7, 1, 2, 1},      {123456789, 65537, 4294967291u, 3923696565u},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BigInt::ModPow(BigInt(c.base), BigInt(c.exponent), BigInt(c.modulus)),
                  BigInt(c.power))
            << c.base << "^" << c.exponent << " mod " << c.modulus;
    }
    EXPECT_EQ(BigInt::ModInverse(BigInt(3), BigInt(11)), BigInt(4));
    // 14 reduces to 3 mod 11, and 3 times 4 is 12, which is 1 mod 11.
    EXPECT_EQ(BigInt::ModInverse(BigInt(14), BigInt(11)), BigInt(4));  // reduced first
    // gcd(6, 9) is 3, so 6 has no inverse mod 9, and zero never has one.
    EXPECT_FALSE(BigInt::ModInverse(BigInt(6), BigInt(9)).has_value());
    EXPECT_FALSE(BigInt::ModInverse(BigInt(0), BigInt(9)).has_value());
}

TEST(BigIntTest, StoredLengthShapesTheTextAndByteForms) {
    const std::uint8_t be[] = {0x01, 0x02};
    const BigInt x = BigInt::FromBytesBE(be, 2);
    // Text lists bytes least significant first: the value 0x0102 is bytes 02, 01, so "0201".
    EXPECT_EQ(x.Text(), "0201");
    EXPECT_EQ(x, BigInt(0x0102));

    // High zero bytes belong to the stored length and survive copies.
    const std::uint8_t le[] = {0x65, 0x00};
    const BigInt e = BigInt::FromBytesLE(le, 2);
    const BigInt copy = e;
    EXPECT_EQ(copy.Text(), "6500");
    EXPECT_EQ(copy.StoredLength(), 2u);
    EXPECT_EQ(copy.ByteLength(), 1u);
    // ToBytesBE pads to the stored length, which restores the high zero byte in front.
    EXPECT_EQ(copy.ToBytesBE(), (std::vector<std::uint8_t>{0x00, 0x65}));

    // Arithmetic results carry their minimal length; zero has none.
    EXPECT_EQ((e * BigInt(1)).Text(), "65");
    // Zero has no bytes, so its text is empty.
    EXPECT_EQ((e - e).Text(), "");
    EXPECT_EQ(BigInt().StoredLength(), 0u);

    BigInt padded = BigInt(0xABCDEF);
    padded.SetStoredLength(5);
    // 0xABCDEF gives "EFCDAB" least significant first, and the two extra stored bytes add "0000".
    EXPECT_EQ(padded.Text(), "EFCDAB0000");
    // FromText takes its stored length from the digit count, two digits per byte, and accepts
    // lowercase digits.
    EXPECT_EQ(BigInt::FromText("EFCDAB0000").StoredLength(), 5u);
    EXPECT_EQ(BigInt::FromText("efcdab0000"), padded);
    // Two bytes cannot hold a three-byte value, so the shrink throws.
    EXPECT_THROW(padded.SetStoredLength(2), BigIntError);
}

TEST(BigIntTest, BitsAndSmallSteps) {
    BigInt x;
    x.SetBit(0);
    x.SetBit(127);
    // SetBit grows the number: bit 127 needs 16 bytes, and a bit past the end reads as clear.
    EXPECT_EQ(x.BitLength(), 128u);
    EXPECT_TRUE(x.Bit(127));
    EXPECT_FALSE(x.Bit(126));
    EXPECT_FALSE(x.Bit(1000));
    EXPECT_EQ(x.StoredLength(), 16u);

    BigInt allOnes = BigInt::FromText("FFFFFFFFFFFFFFFF");
    // In text "FFFFFFFFFFFFFFFF" is 2^64 - 1, so adding 2 gives 2^64 + 1: a low byte of 01, seven
    // zero bytes, then 01 in a ninth byte.
    allOnes += 2;  // carries out of every limb
    EXPECT_EQ(allOnes.Text(), "010000000000000001");
}

TEST(BigIntTest, InvalidOperationsThrow) {
    const BigInt zero, one(1), two(2);
    BigInt q, r;
    EXPECT_THROW(one / zero, BigIntError);
    EXPECT_THROW(one % zero, BigIntError);
    EXPECT_THROW(BigInt::DivMod(one, zero, q, r), BigIntError);
    EXPECT_THROW(one.ModSmall(0), BigIntError);
    EXPECT_THROW(one - two, BigIntError);
    EXPECT_THROW(BigInt::ModPow(two, one, zero), BigIntError);
    EXPECT_THROW(BigInt::ModInverse(two, zero), BigIntError);
    // An odd digit count and a non-hex digit are both rejected.
    EXPECT_THROW(BigInt::FromText("ABC"), BigIntError);
    EXPECT_THROW(BigInt::FromText("0G"), BigIntError);
}

TEST(BigIntTest, WipeLeavesAnEmptyNumber) {
    BigInt x = BigInt::FromText("0102030405060708090A");
    // After Wipe the number must read as zero with empty text.
    x.Wipe();
    EXPECT_TRUE(x.IsZero());
    EXPECT_EQ(x.Text(), "");
}

}  // namespace
}  // namespace vorn::crypto
