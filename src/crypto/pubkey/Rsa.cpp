// RSA key-pair generation: two random primes, a small prime public exponent, its inverse.
#include "crypto/pubkey/Rsa.h"

#include <exception>
#include <optional>
#include <utility>

#include "crypto/pubkey/Primes.h"
#include "crypto/random/RandomGenerator.h"

namespace vorn::crypto {

namespace {

// Sixteen random bits whose low twelve index the prime table; indexes 0..3 (2, 3, 5, 7) and
// those past the table are drawn again.
BigInt DrawPublicExponent() {
    const auto& primes = SmallPrimes();
    RandomGenerator generator;
    for (;;) {
        std::uint8_t bits[2];
        generator.Fill(bits, sizeof bits);
        const unsigned index = (bits[0] | (unsigned{bits[1]} << 8)) & 0xFFFu;
        if (index >= 4 && index < primes.size())
            return BigInt(primes[index]);
    }
}

}  // namespace

Rsa::Rsa() = default;

void Rsa::SetKeySize(AsymKeySize size) {
    publicKey_.SetKeySize(size);
    privateKey_.SetKeySize(size);
    keySize_ = size;
}

bool Rsa::GenerateKeyPair() {
    publicKey_.Clear();
    privateKey_.Clear();
    auto failure = [this] {
        publicKey_.Clear();
        privateKey_.Clear();
        return RsaError("RSA key pair failure");
    };
    // Runs one step of the engine; whatever goes wrong inside it is the one failure message.
    auto engine = [&](auto&& step) {
        try {
            return step();
        } catch (const std::exception&) {
            throw failure();
        }
    };
    auto aborted = [this] {
        bool abort = false;
        if (OnProgress)
            OnProgress(*this, abort);
        return abort;
    };

    const std::size_t keyBytes = engine([&] { return KeySizeBytes(keySize_); });
    const int rounds = primeTestIterations_;
    for (;;) {
        BigInt p = engine([&] { return RandomPrime(keyBytes / 2, rounds); });
        if (aborted())
            return false;
        BigInt q = engine([&] { return RandomPrime(keyBytes / 2, rounds); });
        if (aborted())
            return false;
        if (p == q)
            continue;

        const bool done = engine([&] {
            const BigInt one(1);
            BigInt n = p * q;
            const BigInt phi = (p - one) * (q - one);
            BigInt e = DrawPublicExponent();
            std::optional<BigInt> d = BigInt::ModInverse(e, phi);
            if (!d)
                return false;
            n.SetStoredLength(keyBytes);
            e.SetStoredLength(2);
            d->SetStoredLength(keyBytes);
            publicKey_.SetNumbers(n, std::move(e));
            privateKey_.SetNumbers(std::move(n), std::move(*d));
            return true;
        });
        p.Wipe();
        q.Wipe();
        if (done)
            return true;
    }
}

}  // namespace vorn::crypto
