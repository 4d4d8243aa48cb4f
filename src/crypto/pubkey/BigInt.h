// Non-negative arbitrary-precision integers for RSA and DSA key generation.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::crypto {

class BigIntError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A non-negative integer with a stored length in bytes. The stored length is what the
// number's text and byte forms show: a number read from m bytes keeps m bytes (high zero
// bytes included) through copies, while arithmetic results carry their minimal length.
// The limbs are overwritten when a number is destroyed, since keys live in these.
class BigInt {
  public:
    BigInt() = default;
    explicit BigInt(std::uint64_t value);
    BigInt(const BigInt& other) = default;
    BigInt(BigInt&& other) noexcept;
    BigInt& operator=(const BigInt& other);
    BigInt& operator=(BigInt&& other) noexcept;
    ~BigInt();

    // Byte forms, least or most significant byte first; the stored length is `size`.
    static BigInt FromBytesLE(const void* data, std::size_t size);
    static BigInt FromBytesBE(const void* data, std::size_t size);
    std::vector<std::uint8_t> ToBytesLE() const;
    std::vector<std::uint8_t> ToBytesBE() const;

    // Every stored byte from least to most significant as two upper-case hex digits:
    // 0x0102 stored in two bytes reads "0201".
    std::string Text() const;
    // The inverse of Text; throws BigIntError on an odd length or a non-hex digit.
    static BigInt FromText(std::string_view text);

    std::size_t StoredLength() const { return length_; }
    // Pads (or trims) the stored length; throws BigIntError if the value would not fit.
    void SetStoredLength(std::size_t bytes);
    // The minimal number of bytes (0 for zero) and bits (0 for zero).
    std::size_t ByteLength() const;
    std::size_t BitLength() const;

    bool IsZero() const { return limbs_.empty(); }
    bool IsOdd() const { return !limbs_.empty() && (limbs_[0] & 1u); }
    bool IsOne() const { return limbs_.size() == 1 && limbs_[0] == 1u; }
    bool Bit(std::size_t index) const;
    void SetBit(std::size_t index);

    friend bool operator==(const BigInt& a, const BigInt& b) { return a.limbs_ == b.limbs_; }
    friend std::strong_ordering operator<=>(const BigInt& a, const BigInt& b) {
        return Compare(a, b);
    }
    static std::strong_ordering Compare(const BigInt& a, const BigInt& b);

    friend BigInt operator+(const BigInt& a, const BigInt& b);
    // Throws BigIntError when b > a: these numbers are never negative.
    friend BigInt operator-(const BigInt& a, const BigInt& b);
    friend BigInt operator*(const BigInt& a, const BigInt& b);
    // Division and remainder throw BigIntError for a zero divisor.
    friend BigInt operator/(const BigInt& a, const BigInt& b);
    friend BigInt operator%(const BigInt& a, const BigInt& b);
    friend BigInt operator<<(const BigInt& a, std::size_t bits);
    friend BigInt operator>>(const BigInt& a, std::size_t bits);
    static void DivMod(const BigInt& a, const BigInt& b, BigInt& quotient, BigInt& remainder);

    BigInt& operator+=(std::uint32_t small);
    // The remainder by a small non-zero divisor, without building a quotient.
    std::uint32_t ModSmall(std::uint32_t divisor) const;

    // base^exponent mod modulus; Montgomery form for odd moduli. Throws for a zero modulus.
    static BigInt ModPow(const BigInt& base, const BigInt& exponent, const BigInt& modulus);
    // a^-1 mod modulus, or nothing when gcd(a, modulus) != 1. Throws for a zero modulus.
    static std::optional<BigInt> ModInverse(const BigInt& a, const BigInt& modulus);

    // Overwrites the value and leaves zero with stored length 0.
    void Wipe();

  private:
    friend class Montgomery;
    void Trim();  // drops high zero limbs and sets the minimal stored length
    void TrimLimbs();

    std::vector<std::uint32_t> limbs_;  // least significant first, no high zero limb
    std::size_t length_ = 0;
};

}  // namespace vorn::crypto
