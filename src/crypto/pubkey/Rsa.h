// RSA key-pair generation with the system's own prime search.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>

#include "crypto/pubkey/AsymKeySize.h"
#include "crypto/pubkey/RsaKey.h"

namespace vorn::crypto {

class RsaError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class Rsa {
  public:
    // Called after each prime found; setting abort stops the generation without keys.
    using ProgressEvent = std::function<void(Rsa& sender, bool& abort)>;

    Rsa();

    AsymKeySize KeySize() const { return keySize_; }
    // Sets the size on both keys too (emptying them if it changes).
    void SetKeySize(AsymKeySize size);

    std::uint8_t PrimeTestIterations() const { return primeTestIterations_; }
    void SetPrimeTestIterations(std::uint8_t rounds) { primeTestIterations_ = rounds; }

    ProgressEvent OnProgress;

    const RsaKey& PublicKey() const { return publicKey_; }
    const RsaKey& PrivateKey() const { return privateKey_; }

    // Discards both keys and makes a new pair of KeySize(): primes p and q of half the key's
    // bytes, e a small prime drawn from the table of the first 2064 primes (index 4..2063),
    // d = e^-1 mod (p-1)(q-1). Returns false, with both keys empty, when OnProgress aborted.
    // Any failure throws RsaError("RSA key pair failure") and leaves both keys empty; an
    // exception thrown by the OnProgress handler itself passes through unchanged.
    bool GenerateKeyPair();

  private:
    AsymKeySize keySize_ = aks512;
    std::uint8_t primeTestIterations_ = 20;
    RsaKey publicKey_{aks512};
    RsaKey privateKey_{aks512};
};

}  // namespace vorn::crypto
