// Prime tables, trial division, Miller-Rabin and the +2 prime search.
#include "crypto/pubkey/Primes.h"

#include <vector>

#include "crypto/Wipe.h"
#include "crypto/random/RandomGenerator.h"

namespace vorn::crypto {

namespace {

constexpr std::size_t kTablePrimes = 2064;

std::vector<std::uint32_t> SievePrimes(std::size_t count) {
    std::vector<std::uint32_t> primes;
    // 18000 is just above the 2064th prime, 17989.
    std::vector<bool> composite(18000, false);
    for (std::uint32_t i = 2; i < composite.size() && primes.size() < count; ++i) {
        if (composite[i])
            continue;
        primes.push_back(i);
        for (std::size_t j = std::size_t{i} * i; j < composite.size(); j += i)
            composite[j] = true;
    }
    return primes;
}

// Miller-Rabin on an odd n > 3 that passed trial division.
bool MillerRabin(const BigInt& n, int rounds) {
    if (rounds < 1)
        rounds = 1;
    const BigInt one(1);
    const BigInt nMinus1 = n - one;
    std::size_t s = 0;
    while (!nMinus1.Bit(s))
        ++s;
    const BigInt d = nMinus1 >> s;

    RandomGenerator generator;
    std::vector<std::uint8_t> bytes(n.StoredLength() / 2 + 1);
    for (int round = 0; round < rounds; ++round) {
        BigInt base;
        do {
            generator.Fill(bytes.data(), bytes.size());
            base = BigInt::FromBytesLE(bytes.data(), bytes.size());
        } while (base <= one || base >= n);

        BigInt x = BigInt::ModPow(base, d, n);
        if (x.IsOne() || x == nMinus1)
            continue;
        bool witness = true;
        for (std::size_t i = 1; i < s && witness; ++i) {
            x = (x * x) % n;
            if (x == nMinus1)
                witness = false;
            else if (x.IsOne())
                break;
        }
        if (witness) {
            SecureZero(bytes.data(), bytes.size());
            return false;
        }
    }
    SecureZero(bytes.data(), bytes.size());
    return true;
}

}  // namespace

const std::vector<std::uint32_t>& SmallPrimes() {
    static const std::vector<std::uint32_t> primes = SievePrimes(kTablePrimes);
    return primes;
}

bool IsProbablePrime(const BigInt& n, int rounds) {
    const auto& primes = SmallPrimes();
    const std::uint32_t largestTrial = primes[kTrialDivisionPrimes - 1];
    const bool small = n <= BigInt(largestTrial);
    for (std::size_t i = 0; i < kTrialDivisionPrimes; ++i) {
        if (small && n == BigInt(primes[i]))
            return true;
        if (n.ModSmall(primes[i]) == 0)
            return false;
    }
    if (small)
        return false;  // 0 and 1
    return MillerRabin(n, rounds);
}

BigInt RandomPrime(std::size_t bytes, int rounds) {
    if (bytes == 0)
        throw BigIntError("Invalid prime size");
    const auto& primes = SmallPrimes();
    const std::size_t bits = 8 * bytes;
    std::vector<std::uint8_t> buffer(bytes);
    for (;;) {
        {
            RandomGenerator generator;
            generator.Fill(buffer.data(), buffer.size());
        }
        buffer[0] |= 0x01;
        buffer[bytes - 1] |= 0x80;
        BigInt candidate = BigInt::FromBytesLE(buffer.data(), buffer.size());
        SecureZero(buffer.data(), buffer.size());

        if (bytes <= 2) {
            // Candidates this small may equal a table prime; the plain test handles that.
            for (; candidate.BitLength() <= bits; candidate += 2) {
                if (IsProbablePrime(candidate, rounds))
                    return candidate;
            }
            continue;
        }

        // Keep the residues by the trial primes and step them with the candidate, so each
        // +2 step costs one addition per prime instead of a division of the whole number.
        std::vector<std::uint32_t> residues(kTrialDivisionPrimes);
        for (std::size_t i = 0; i < kTrialDivisionPrimes; ++i)
            residues[i] = candidate.ModSmall(primes[i]);
        // A candidate that steps past `bytes` bytes is dropped for a fresh draw.
        while (candidate.BitLength() <= bits) {
            bool divisible = false;
            for (std::uint32_t r : residues) {
                if (r == 0) {
                    divisible = true;
                    break;
                }
            }
            if (!divisible && MillerRabin(candidate, rounds))
                return candidate;
            candidate += 2;
            for (std::size_t i = 0; i < kTrialDivisionPrimes; ++i) {
                residues[i] += 2;
                if (residues[i] >= primes[i])
                    residues[i] -= primes[i];
            }
        }
    }
}

}  // namespace vorn::crypto
