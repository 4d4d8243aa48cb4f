// One RSA key: size checks and wiping.
#include "crypto/pubkey/RsaKey.h"

#include <utility>

namespace vorn::crypto {

// KeySizeBytes is called only for its check, its result discarded, so a bad size stops
// construction.
RsaKey::RsaKey(AsymKeySize size) : keySize_(size) {
    KeySizeBytes(size);
}

void RsaKey::SetKeySize(AsymKeySize size) {
    KeySizeBytes(size);  // rejects values outside the enumeration
    // Setting the same size again keeps both numbers.
    if (size != keySize_)
        Clear();
    keySize_ = size;
}

void RsaKey::SetNumbers(BigInt modulus, BigInt exponent) {
    // Both numbers are checked before either is moved in, so a rejected call leaves the old
    // numbers in place.
    const std::size_t capacity = KeySizeBytes(keySize_);
    if (modulus.StoredLength() > capacity || exponent.StoredLength() > capacity) {
        throw BigIntError("Number exceeds the key size");
    }
    modulus_ = std::move(modulus);
    exponent_ = std::move(exponent);
}

void RsaKey::Clear() {
    modulus_.Wipe();
    exponent_.Wipe();
}

}  // namespace vorn::crypto
