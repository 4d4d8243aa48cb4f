// One RSA key: its size, modulus and exponent, and their text forms.
#pragma once

#include <string>

#include "crypto/pubkey/AsymKeySize.h"
#include "crypto/pubkey/BigInt.h"

namespace vorn::crypto {

class RsaKey {
  public:
    explicit RsaKey(AsymKeySize size = aks512);

    AsymKeySize KeySize() const { return keySize_; }
    // A key of another size cannot keep its numbers, so changing the size empties the key.
    void SetKeySize(AsymKeySize size);

    const BigInt& Modulus() const { return modulus_; }
    const BigInt& Exponent() const { return exponent_; }
    // Both numbers must fit the key size's byte capacity (BigIntError otherwise); they keep
    // the stored lengths they arrive with.
    void SetNumbers(BigInt modulus, BigInt exponent);
    bool IsEmpty() const { return modulus_.StoredLength() == 0 && exponent_.StoredLength() == 0; }
    // Wipes both numbers.
    void Clear();

    // Every stored byte from least to most significant, two upper-case hex digits each;
    // empty for an empty key.
    std::string ExponentText() const { return exponent_.Text(); }
    std::string ModulusText() const { return modulus_.Text(); }

  private:
    AsymKeySize keySize_;
    BigInt modulus_;
    BigInt exponent_;
};

}  // namespace vorn::crypto
