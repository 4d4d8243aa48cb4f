// Arbitrary-precision arithmetic on 32-bit limbs with 64-bit intermediates.
#include "crypto/pubkey/BigInt.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "crypto/Wipe.h"
#include "crypto/encoding/Hex.h"

namespace vorn::crypto {

namespace {

using Limb = std::uint32_t;
using Wide = std::uint64_t;
using Limbs = std::vector<Limb>;

// Limb width in bits; shifting a Wide right by it splits off the carry, and shifting left by it
// builds a two-limb value.
constexpr int kLimbBits = 32;

// Zeroes the limbs but keeps the vector's size. An empty vector is skipped because its data() may
// be null.
void WipeLimbs(Limbs& v) {
    if (!v.empty())
        SecureZero(v.data(), v.size() * sizeof(Limb));
}

// Wipes a scratch vector when the computation that used it ends, however it ends.
class ScratchGuard {
  public:
    // Holds a reference, so the guarded vector must outlive the guard. Guards are declared right
    // after their vectors so that they are destroyed first, including when an exception leaves the
    // scope.
    explicit ScratchGuard(Limbs& v) : v_(v) {}
    ~ScratchGuard() { WipeLimbs(v_); }
    ScratchGuard(const ScratchGuard&) = delete;
    ScratchGuard& operator=(const ScratchGuard&) = delete;

  private:
    Limbs& v_;
};

// Maps one hex digit of either case to 0..15, and anything else to -1, which FromText rejects.
int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Relies on both inputs having no high zero limb, so more limbs means a larger value. Equal counts
// are compared from the top limb down. For example, [5, 1] is greater than [9] because it has two
// limbs, and [5, 1] is less than [0, 2].
std::strong_ordering CompareLimbs(const Limb* a, std::size_t na, const Limb* b, std::size_t nb) {
    if (na != nb)
        return na <=> nb;
    for (std::size_t i = na; i-- > 0;) {
        if (a[i] != b[i])
            return a[i] <=> b[i];
    }
    return std::strong_ordering::equal;
}

// r[0..n) = a[0..n) - b[0..n); returns the borrow out.
Limb SubInPlace(Limb* a, const Limb* b, std::size_t n) {
    Limb borrow = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Wide d = static_cast<Wide>(a[i]) - b[i] - borrow;
        a[i] = static_cast<Limb>(d);
        borrow = static_cast<Limb>((d >> kLimbBits) & 1u);
    }
    return borrow;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Construction, copies and wiping

BigInt::BigInt(std::uint64_t value) {
    // Zero keeps an empty limb vector and length 0. 0x100000000 gives limbs [0, 1] and a minimal
    // length of 5 bytes.
    if (value != 0) {
        limbs_.push_back(static_cast<Limb>(value));
        if (value >> kLimbBits)
            limbs_.push_back(static_cast<Limb>(value >> kLimbBits));
    }
    length_ = ByteLength();
}

// Clearing the source leaves it as zero with stored length 0, instead of a moved-from vector in an
// unspecified state.
BigInt::BigInt(BigInt&& other) noexcept
    : limbs_(std::move(other.limbs_)), length_(std::exchange(other.length_, 0)) {
    other.limbs_.clear();
}

// Wipe zeroes the old limbs before their storage is replaced. The self-check stops the source from
// being wiped before it is copied.
BigInt& BigInt::operator=(const BigInt& other) {
    if (this != &other) {
        Wipe();
        limbs_ = other.limbs_;
        length_ = other.length_;
    }
    return *this;
}

BigInt& BigInt::operator=(BigInt&& other) noexcept {
    if (this != &other) {
        Wipe();
        limbs_ = std::move(other.limbs_);
        other.limbs_.clear();
        length_ = std::exchange(other.length_, 0);
    }
    return *this;
}

BigInt::~BigInt() {
    WipeLimbs(limbs_);
}

// clear() after the wipe makes IsZero true, and length 0 means the text and byte forms become
// empty.
void BigInt::Wipe() {
    WipeLimbs(limbs_);
    limbs_.clear();
    length_ = 0;
}

// Restores the no-high-zero-limb invariant that BitLength and CompareLimbs rely on, and leaves
// length_ untouched so that FromBytesLE can keep the caller's size.
void BigInt::TrimLimbs() {
    while (!limbs_.empty() && limbs_.back() == 0)
        limbs_.pop_back();
}

void BigInt::Trim() {
    TrimLimbs();
    length_ = ByteLength();
}

// ---------------------------------------------------------------------------------------
// Byte and text forms

BigInt BigInt::FromBytesLE(const void* data, std::size_t size) {
    // Byte i goes into limb i/4 at bit 8*(i%4). Example: bytes {02, 01, 00} give limb 0x0102; the
    // high zero byte adds no limb, but the stored length stays 3. Size 0 gives zero with length 0.
    BigInt r;
    const auto* p = static_cast<const std::uint8_t*>(data);
    r.limbs_.assign((size + 3) / 4, 0);
    for (std::size_t i = 0; i < size; ++i)
        r.limbs_[i / 4] |= static_cast<Limb>(p[i]) << (8 * (i % 4));
    r.TrimLimbs();
    r.length_ = size;
    return r;
}

// Reverses a copy into little-endian order, then wipes that copy because it may hold key material.
BigInt BigInt::FromBytesBE(const void* data, std::size_t size) {
    std::vector<std::uint8_t> le(static_cast<const std::uint8_t*>(data),
                                 static_cast<const std::uint8_t*>(data) + size);
    std::reverse(le.begin(), le.end());
    BigInt r = FromBytesLE(le.data(), le.size());
    SecureZero(le.data(), le.size());
    return r;
}

// Emits exactly length_ bytes. Positions past the last limb stay zero, which is how the high zero
// bytes of a longer stored length reappear.
std::vector<std::uint8_t> BigInt::ToBytesLE() const {
    std::vector<std::uint8_t> out(length_, 0);
    for (std::size_t i = 0; i < length_ && i / 4 < limbs_.size(); ++i) {
        out[i] = static_cast<std::uint8_t>(limbs_[i / 4] >> (8 * (i % 4)));
    }
    return out;
}

std::vector<std::uint8_t> BigInt::ToBytesBE() const {
    std::vector<std::uint8_t> out = ToBytesLE();
    std::reverse(out.begin(), out.end());
    return out;
}

// Text follows the stored length, so the high zero bytes of a padded number appear as trailing
// "00" pairs.
std::string BigInt::Text() const {
    const std::vector<std::uint8_t> bytes = ToBytesLE();
    return HexText(bytes.data(), bytes.size());
}

// Each pair is one byte, least significant byte first and high nibble first. "0201" gives bytes
// {02, 01}, that is 0x0102, with stored length 2. Empty text gives zero with length 0.
BigInt BigInt::FromText(std::string_view text) {
    if (text.size() % 2 != 0)
        throw BigIntError("Invalid number text");
    std::vector<std::uint8_t> bytes(text.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const int hi = HexValue(text[2 * i]);
        const int lo = HexValue(text[2 * i + 1]);
        if (hi < 0 || lo < 0)
            throw BigIntError("Invalid number text");
        bytes[i] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return FromBytesLE(bytes.data(), bytes.size());
}

// Example: 0x0102 (minimal length 2) may be set to 4, which adds two zero bytes to its forms, but
// setting it to 1 throws.
void BigInt::SetStoredLength(std::size_t bytes) {
    if (bytes < ByteLength())
        throw BigIntError("Number does not fit its stored length");
    length_ = bytes;
}

// Rounds bits up to whole bytes: 9 bits give 2 bytes, and zero gives 0.
std::size_t BigInt::ByteLength() const {
    return (BitLength() + 7) / 8;
}

// The top limb is never zero, so its leading-zero count is below 32. Limbs [x, 1] give 64 - 31 =
// 33 bits.
std::size_t BigInt::BitLength() const {
    if (limbs_.empty())
        return 0;
    return limbs_.size() * kLimbBits - static_cast<std::size_t>(std::countl_zero(limbs_.back()));
}

// Indexes beyond the top limb read as 0, which lets ModPow read a whole window past the exponent's
// top bit.
bool BigInt::Bit(std::size_t index) const {
    const std::size_t limb = index / kLimbBits;
    return limb < limbs_.size() && ((limbs_[limb] >> (index % kLimbBits)) & 1u);
}

// Growing the vector adds zero limbs, but the bit being set then makes the new top limb non-zero,
// so the invariant holds. The stored length only ever grows here.
void BigInt::SetBit(std::size_t index) {
    const std::size_t limb = index / kLimbBits;
    if (limb >= limbs_.size())
        limbs_.resize(limb + 1, 0);
    limbs_[limb] |= Limb{1} << (index % kLimbBits);
    length_ = std::max(length_, ByteLength());
}

// ---------------------------------------------------------------------------------------
// Comparison, addition, subtraction, multiplication, shifts

std::strong_ordering BigInt::Compare(const BigInt& a, const BigInt& b) {
    // Compares values only. Stored length is ignored, so 0x01 stored in 1 byte and 0x01 stored in
    // 4 bytes compare equal.
    return CompareLimbs(a.limbs_.data(), a.limbs_.size(), b.limbs_.data(), b.limbs_.size());
}

// The operand with more limbs drives the loop, and the extra top limb catches the final carry.
// Trim removes that limb when the carry is zero, and sets a minimal stored length whatever the
// inputs stored.
BigInt operator+(const BigInt& a, const BigInt& b) {
    const BigInt& big = a.limbs_.size() >= b.limbs_.size() ? a : b;
    const BigInt& small = a.limbs_.size() >= b.limbs_.size() ? b : a;
    BigInt r;
    r.limbs_.resize(big.limbs_.size() + 1, 0);
    Wide carry = 0;
    for (std::size_t i = 0; i < big.limbs_.size(); ++i) {
        carry += big.limbs_[i];
        if (i < small.limbs_.size())
            carry += small.limbs_[i];
        r.limbs_[i] = static_cast<Limb>(carry);
        carry >>= kLimbBits;
    }
    r.limbs_.back() = static_cast<Limb>(carry);
    r.Trim();
    return r;
}

// Stops as soon as the carry dies, adding a limb only when it passes the top: [0xFFFFFFFF] += 1
// gives [0, 1]. Adding 0 changes nothing. A longer stored length is kept.
BigInt& BigInt::operator+=(std::uint32_t small) {
    Wide carry = small;
    for (std::size_t i = 0; carry != 0; ++i) {
        if (i == limbs_.size())
            limbs_.push_back(0);
        carry += limbs_[i];
        limbs_[i] = static_cast<Limb>(carry);
        carry >>= kLimbBits;
    }
    length_ = std::max(length_, ByteLength());
    return *this;
}

// Because a >= b, a has at least as many limbs as b, and any borrow left after SubInPlace is
// absorbed within a's limbs. A zero limb wraps to 0xFFFFFFFF and passes the borrow on.
BigInt operator-(const BigInt& a, const BigInt& b) {
    if (a < b)
        throw BigIntError("Negative result");
    BigInt r;
    r.limbs_ = a.limbs_;
    Limb borrow = SubInPlace(r.limbs_.data(), b.limbs_.data(), b.limbs_.size());
    for (std::size_t i = b.limbs_.size(); borrow != 0; ++i) {
        borrow = r.limbs_[i] == 0 ? 1u : 0u;
        --r.limbs_[i];
    }
    r.Trim();
    return r;
}

// Schoolbook product. carry stays below 2^64, since (2^32-1)^2 + 2(2^32-1) = 2^64-1. Row i writes
// only up to index i+nb-1 before its last step, so limb i+nb is still zero and can be assigned
// rather than added.
BigInt operator*(const BigInt& a, const BigInt& b) {
    BigInt r;
    if (a.IsZero() || b.IsZero())
        return r;
    const std::size_t na = a.limbs_.size(), nb = b.limbs_.size();
    r.limbs_.assign(na + nb, 0);
    for (std::size_t i = 0; i < na; ++i) {
        Wide carry = 0;
        const Wide ai = a.limbs_[i];
        for (std::size_t j = 0; j < nb; ++j) {
            carry += ai * b.limbs_[j] + r.limbs_[i + j];
            r.limbs_[i + j] = static_cast<Limb>(carry);
            carry >>= kLimbBits;
        }
        r.limbs_[i + nb] = static_cast<Limb>(carry);
    }
    r.Trim();
    return r;
}

// whole moves limbs up and part moves bits within a limb. Each source limb spreads over two
// destination limbs, and the extra limb takes the top overflow. Example: [0x80000000] << 1 gives
// [0, 1]. A part of 0 leaves the upper half empty.
BigInt operator<<(const BigInt& a, std::size_t bits) {
    BigInt r;
    if (a.IsZero())
        return r;
    const std::size_t whole = bits / kLimbBits;
    const unsigned part = static_cast<unsigned>(bits % kLimbBits);
    r.limbs_.assign(a.limbs_.size() + whole + 1, 0);
    for (std::size_t i = 0; i < a.limbs_.size(); ++i) {
        const Wide v = static_cast<Wide>(a.limbs_[i]) << part;
        r.limbs_[i + whole] |= static_cast<Limb>(v);
        r.limbs_[i + whole + 1] |= static_cast<Limb>(v >> kLimbBits);
    }
    r.Trim();
    return r;
}

// Each result limb is cut from a 64-bit window made of two adjacent source limbs. Shifting out
// every limb gives zero. Example: [0, 1] >> 1 gives [0x80000000, 0], which is trimmed to one limb.
BigInt operator>>(const BigInt& a, std::size_t bits) {
    BigInt r;
    const std::size_t whole = bits / kLimbBits;
    if (whole >= a.limbs_.size())
        return r;
    const unsigned part = static_cast<unsigned>(bits % kLimbBits);
    r.limbs_.assign(a.limbs_.size() - whole, 0);
    for (std::size_t i = 0; i < r.limbs_.size(); ++i) {
        Wide v = a.limbs_[i + whole];
        if (i + whole + 1 < a.limbs_.size())
            v |= static_cast<Wide>(a.limbs_[i + whole + 1]) << kLimbBits;
        r.limbs_[i] = static_cast<Limb>(v >> part);
    }
    r.Trim();
    return r;
}

// ---------------------------------------------------------------------------------------
// Division (Knuth, The Art of Computer Programming vol. 2, 4.3.1 algorithm D)

void BigInt::DivMod(const BigInt& a, const BigInt& b, BigInt& quotient, BigInt& remainder) {
    // Both inputs are read in full before either output is assigned.
    if (b.IsZero())
        throw BigIntError("Division by zero");
    BigInt q, r;
    // A dividend smaller than the divisor is the remainder itself. Trim drops its stored length to
    // the minimum, so the remainder never carries padding.
    if (a < b) {
        r = a;
        r.Trim();
        quotient = std::move(q);
        remainder = std::move(r);
        return;
    }
    const std::size_t n = b.limbs_.size();
    const std::size_t m = a.limbs_.size() - n;
    // Short division from the top limb. rem < d keeps cur below d * 2^32, so each digit fits in a
    // limb. Example: [0, 1] / 3 gives digits [0x55555555, 0] and remainder 1.
    if (n == 1) {
        const Wide d = b.limbs_[0];
        q.limbs_.assign(a.limbs_.size(), 0);
        Wide rem = 0;
        for (std::size_t i = a.limbs_.size(); i-- > 0;) {
            const Wide cur = (rem << kLimbBits) | a.limbs_[i];
            q.limbs_[i] = static_cast<Limb>(cur / d);
            rem = cur % d;
        }
        q.Trim();
        quotient = std::move(q);
        remainder = BigInt(rem);
        return;
    }

    // Normalise so the divisor's top limb has its high bit set; quotient digit estimates
    // are then off by at most two.
    const int shift = std::countl_zero(b.limbs_.back());
    // un has one limb more than a, to hold the bits that the normalising shift pushes out of a's
    // top limb.
    Limbs vn(n), un(a.limbs_.size() + 1);
    ScratchGuard guardV(vn), guardU(un);
    // The neighbouring limb is merged only for a non-zero shift, because shifting a 32-bit limb by
    // 32 is undefined.
    for (std::size_t i = n; i-- > 0;) {
        vn[i] = b.limbs_[i] << shift;
        if (shift != 0 && i > 0)
            vn[i] |= b.limbs_[i - 1] >> (kLimbBits - shift);
    }
    un[a.limbs_.size()] = shift == 0 ? 0 : a.limbs_.back() >> (kLimbBits - shift);
    for (std::size_t i = a.limbs_.size(); i-- > 0;) {
        un[i] = a.limbs_[i] << shift;
        if (shift != 0 && i > 0)
            un[i] |= a.limbs_[i - 1] >> (kLimbBits - shift);
    }

    q.limbs_.assign(m + 1, 0);
    const Wide base = Wide{1} << kLimbBits;
    for (std::size_t j = m + 1; j-- > 0;) {
        // Divides the top two limbs of the current window by the divisor's top limb to get a first
        // estimate of one quotient digit.
        const Wide num = (static_cast<Wide>(un[j + n]) << kLimbBits) | un[j + n - 1];
        Wide qhat = num / vn[n - 1];
        Wide rhat = num % vn[n - 1];
        // Compares against the divisor's second limb to lower the estimate. Once rhat reaches the
        // base, the test can no longer hold, so the loop stops.
        while (qhat >= base || qhat * vn[n - 2] > ((rhat << kLimbBits) | un[j + n - 2])) {
            --qhat;
            rhat += vn[n - 1];
            if (rhat >= base)
                break;
        }
        // un[j..j+n] -= qhat * vn
        std::int64_t borrow = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const Wide p = qhat * vn[i];
            const std::int64_t t = static_cast<std::int64_t>(un[i + j]) - borrow -
                                   static_cast<std::int64_t>(p & 0xFFFFFFFFu);
            un[i + j] = static_cast<Limb>(t);
            borrow = static_cast<std::int64_t>(p >> kLimbBits) - (t >> kLimbBits);
        }
        // A negative top limb means qhat times the divisor exceeded the window.
        const std::int64_t t = static_cast<std::int64_t>(un[j + n]) - borrow;
        un[j + n] = static_cast<Limb>(t);
        if (t < 0) {
            // The estimate was one too large: add the divisor back once.
            --qhat;
            Wide carry = 0;
            for (std::size_t i = 0; i < n; ++i) {
                carry += static_cast<Wide>(un[i + j]) + vn[i];
                un[i + j] = static_cast<Limb>(carry);
                carry >>= kLimbBits;
            }
            // The carry out of the top cancels the earlier wrap below zero, and the sum wraps in
            // 32 bits.
            un[j + n] += static_cast<Limb>(carry);
        }
        q.limbs_[j] = static_cast<Limb>(qhat);
    }
    q.Trim();

    // The remainder is the low n limbs of un shifted back. un[n] exists because un has one more
    // limb than a, which has at least n limbs.
    r.limbs_.assign(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        r.limbs_[i] = un[i] >> shift;
        if (shift != 0)
            r.limbs_[i] |= un[i + 1] << (kLimbBits - shift);
    }
    r.Trim();
    quotient = std::move(q);
    remainder = std::move(r);
}

// Runs the whole division and discards the remainder; operator% below likewise discards the
// quotient.
BigInt operator/(const BigInt& a, const BigInt& b) {
    BigInt q, r;
    BigInt::DivMod(a, b, q, r);
    return q;
}

BigInt operator%(const BigInt& a, const BigInt& b) {
    BigInt q, r;
    BigInt::DivMod(a, b, q, r);
    return r;
}

// rem < divisor keeps (rem << 32) | limb below 2^64. Zero has no limbs and gives 0. Example: [0,
// 1] mod 3: 0 % 3 = 0, then 2^32 % 3 = 1.
std::uint32_t BigInt::ModSmall(std::uint32_t divisor) const {
    if (divisor == 0)
        throw BigIntError("Division by zero");
    Wide rem = 0;
    for (std::size_t i = limbs_.size(); i-- > 0;)
        rem = ((rem << kLimbBits) | limbs_[i]) % divisor;
    return static_cast<std::uint32_t>(rem);
}

// ---------------------------------------------------------------------------------------
// Montgomery arithmetic for odd moduli

class Montgomery {
  public:
    // ModPow builds this only for an odd modulus greater than one. Starting from inv = 1, which is
    // correct to 1 bit, five Newton steps give 2, 4, 8, 16 and 32 correct bits. nPrime_ is the
    // negated inverse.
    explicit Montgomery(const BigInt& modulus) : n_(modulus.limbs_), s_(modulus.limbs_.size()) {
        // -n^-1 mod 2^32 by Newton iteration: each step doubles the correct low bits.
        Limb inv = 1;
        for (int i = 0; i < 5; ++i)
            inv *= 2u - n_[0] * inv;
        nPrime_ = ~inv + 1u;
        BigInt r;
        r.limbs_.assign(s_ + 1, 0);
        r.limbs_[s_] = 1;  // R = 2^(32 s)
        // R mod n is the Montgomery form of 1. R^2 mod n lets ToMont convert with a single Mul.
        // Both come from plain division, computed once.
        rModN_ = Pad(r % modulus);
        BigInt r2 = (r * r) % modulus;
        r2ModN_ = Pad(r2);
        t_.assign(s_ + 2, 0);
    }
    ~Montgomery() {
        WipeLimbs(t_);
        WipeLimbs(rModN_);
        WipeLimbs(r2ModN_);
    }
    Montgomery(const Montgomery&) = delete;
    Montgomery& operator=(const Montgomery&) = delete;

    std::size_t Size() const { return s_; }
    const Limbs& One() const { return rModN_; }

    // Pads a reduced number to exactly s limbs.
    Limbs Pad(const BigInt& x) const {
        Limbs v = x.limbs_;
        v.resize(s_, 0);
        return v;
    }

    // out = a * b * R^-1 mod n, all of s limbs; out may alias a or b.
    void Mul(const Limb* a, const Limb* b, Limb* out) {
        std::fill(t_.begin(), t_.end(), 0);
        Limb* t = t_.data();
        const Limb* n = n_.data();
        for (std::size_t i = 0; i < s_; ++i) {
            Wide c = 0;
            const Wide bi = b[i];
            for (std::size_t j = 0; j < s_; ++j) {
                c += static_cast<Wide>(t[j]) + a[j] * bi;
                t[j] = static_cast<Limb>(c);
                c >>= kLimbBits;
            }
            c += t[s_];
            t[s_] = static_cast<Limb>(c);
            t[s_ + 1] = static_cast<Limb>(c >> kLimbBits);

            // m makes t + m*n divisible by 2^32. The loop adds m*n and shifts the sum down one
            // limb, so the zero low limb drops out and only its carry moves on.
            const Wide m = static_cast<Limb>(t[0] * nPrime_);
            c = (static_cast<Wide>(t[0]) + m * n[0]) >> kLimbBits;
            for (std::size_t j = 1; j < s_; ++j) {
                c += static_cast<Wide>(t[j]) + m * n[j];
                t[j - 1] = static_cast<Limb>(c);
                c >>= kLimbBits;
            }
            c += t[s_];
            t[s_ - 1] = static_cast<Limb>(c);
            t[s_] = t[s_ + 1] + static_cast<Limb>(c >> kLimbBits);
        }
        // t < 2n: one conditional subtraction reduces it.
        if (t[s_] != 0 || CompareLimbs(t, s_, n, s_) != std::strong_ordering::less) {
            SubInPlace(t, n, s_);
        }
        std::copy(t, t + s_, out);
    }

    // Requires x < n, so that Pad fits it in s limbs; the result is x*R^2*R^-1 = x*R mod n.
    Limbs ToMont(const BigInt& x) {
        Limbs v = Pad(x);
        Mul(v.data(), r2ModN_.data(), v.data());
        return v;
    }

    // Multiplying by plain 1 removes one factor of R, which returns the ordinary value.
    BigInt FromMont(const Limbs& x) {
        Limbs one(s_, 0);
        one[0] = 1;
        BigInt r;
        r.limbs_.assign(s_, 0);
        Mul(x.data(), one.data(), r.limbs_.data());
        r.Trim();
        return r;
    }

  private:
    // n_ is a copy of the modulus limbs; rModN_, r2ModN_ and t_ are wiped in the destructor.
    Limbs n_;
    std::size_t s_;
    Limb nPrime_ = 0;
    Limbs rModN_;
    Limbs r2ModN_;
    Limbs t_;
};

BigInt BigInt::ModPow(const BigInt& base, const BigInt& exponent, const BigInt& modulus) {
    if (modulus.IsZero())
        throw BigIntError("Division by zero");
    // Every value is 0 modulo 1.
    if (modulus.IsOne())
        return BigInt();
    // Reducing the base first keeps every operand below the modulus, as Pad and ToMont require.
    const BigInt b = base % modulus;
    const std::size_t bits = exponent.BitLength();

    if (!modulus.IsOdd()) {
        // Even moduli never occur in key generation; plain square-and-multiply serves.
        BigInt result(1);
        // Squares once per exponent bit from the top, multiplying by b on set bits. A zero
        // exponent skips the loop and gives 1.
        for (std::size_t i = bits; i-- > 0;) {
            result = (result * result) % modulus;
            if (exponent.Bit(i))
                result = (result * b) % modulus;
        }
        return result;
    }

    // Fixed 4-bit windows over Montgomery products.
    Montgomery mont(modulus);
    const std::size_t s = mont.Size();
    constexpr int kWindow = 4;
    // table[i] holds b^i in Montgomery form for i = 0..15, and table[0] is the Montgomery one.
    std::vector<Limbs> table(1u << kWindow);
    table[0] = mont.One();
    table[1] = mont.ToMont(b);
    for (std::size_t i = 2; i < table.size(); ++i) {
        table[i].resize(s);
        mont.Mul(table[i - 1].data(), table[1].data(), table[i].data());
    }
    Limbs acc = mont.One();
    ScratchGuard guardAcc(acc);
    const std::size_t windows = (bits + kWindow - 1) / kWindow;
    // Example exponent 0x2A: windows = 2. The first window has digit 0010, so acc = b^2. The
    // second squares four times to b^32, then its digit 1010 multiplies by b^10, giving b^42. The
    // first window skips the squaring because acc is still one.
    for (std::size_t w = windows; w-- > 0;) {
        if (w + 1 != windows) {
            for (int k = 0; k < kWindow; ++k)
                mont.Mul(acc.data(), acc.data(), acc.data());
        }
        unsigned digit = 0;
        for (int k = kWindow - 1; k >= 0; --k) {
            digit =
                (digit << 1) | (exponent.Bit(w * kWindow + static_cast<std::size_t>(k)) ? 1u : 0u);
        }
        if (digit != 0)
            mont.Mul(acc.data(), table[digit].data(), acc.data());
    }
    // Wipes the powers of the base; mont wipes its own buffers.
    for (auto& entry : table)
        WipeLimbs(entry);
    return mont.FromMont(acc);
}

// ---------------------------------------------------------------------------------------
// Modular inverse by the extended Euclidean algorithm, with the Bezout coefficient of `a`
// kept reduced modulo the modulus so that nothing goes negative.

std::optional<BigInt> BigInt::ModInverse(const BigInt& a, const BigInt& modulus) {
    if (modulus.IsZero())
        throw BigIntError("Division by zero");
    if (modulus.IsOne())
        return BigInt();
    // The loop keeps t_k * a congruent to r_k modulo the modulus. An a divisible by the modulus
    // skips the loop and leaves r0 = modulus, which is above one, so the result is nothing.
    BigInt r0 = modulus, r1 = a % modulus;
    BigInt t0, t1(1);
    BigInt q, rem;
    while (!r1.IsZero()) {
        DivMod(r0, r1, q, rem);
        r0 = std::move(r1);
        r1 = std::move(rem);
        const BigInt qt = (q * t1) % modulus;
        // Forms t0 - q*t1 modulo the modulus without going negative. Example a=3, modulus=7: t
        // runs 0, 1, 5, 0 while r runs 7, 3, 1, 0. With r0 = 1 the result is 5, and 3*5 = 15,
        // which is 1 mod 7.
        BigInt next = t0 >= qt ? t0 - qt : (t0 + modulus) - qt;
        t0 = std::move(t1);
        t1 = std::move(next);
    }
    if (!r0.IsOne())
        return std::nullopt;
    // Gives the result a minimal stored length.
    t0.Trim();
    return t0;
}

}  // namespace vorn::crypto
