// DSA domain parameters and key pair in the manner of FIPS 186-2 with SHA-1.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <stdexcept>

#include "crypto/pubkey/AsymKeySize.h"
#include "crypto/pubkey/BigInt.h"

namespace vorn::crypto {

class DsaError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class Dsa {
  public:
    using DsaBlock = std::array<std::uint8_t, 20>;
    // Asks the handler to fill a 20-byte block; a block left all zero counts as not supplied.
    using DsaBlockEvent = std::function<void(Dsa& sender, DsaBlock& block)>;
    // Called after each rejected p candidate; setting abort stops the search.
    using ProgressEvent = std::function<void(Dsa& sender, bool& abort)>;

    AsymKeySize KeySize() const { return keySize_; }
    // Sizes below aks512 or above aks1024 become aks512.
    void SetKeySize(AsymKeySize size);

    std::uint8_t PrimeTestIterations() const { return primeTestIterations_; }
    void SetPrimeTestIterations(std::uint8_t rounds) { primeTestIterations_ = rounds; }

    DsaBlockEvent OnGetSeed;
    DsaBlockEvent OnGetXKey;
    // Blocks for signing; key generation does not ask for them.
    DsaBlockEvent OnGetKKey;
    DsaBlockEvent OnGetR;
    DsaBlockEvent OnGetS;
    ProgressEvent OnProgress;

    const BigInt& P() const { return p_; }  // KeySize bytes
    const BigInt& Q() const { return q_; }  // 20 bytes
    const BigInt& G() const { return g_; }  // KeySize bytes
    const BigInt& X() const { return x_; }  // 20 bytes, private
    const BigInt& Y() const { return y_; }  // KeySize bytes

    // Makes p, q, g from a 20-byte seed (OnGetSeed or random), then x from a 20-byte XKEY
    // (OnGetXKey or random) and y = g^x mod p. Returns false, with nothing produced, when
    // OnProgress aborted the p search. Throws DsaError "DSA PQG parameter failure" or
    // "DSA XY parameter failure", with nothing produced; an exception thrown by a handler
    // itself passes through unchanged.
    bool GenerateKeyPair();

    // Wipes all five numbers.
    void Clear();

  private:
    bool GenerateParameters();
    void GenerateKeys();

    AsymKeySize keySize_ = aks512;
    std::uint8_t primeTestIterations_ = 20;
    BigInt p_, q_, g_, x_, y_;
};

}  // namespace vorn::crypto
