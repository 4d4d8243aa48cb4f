// Prime tables, the probabilistic prime test and the random prime search shared by RSA and DSA.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "crypto/pubkey/BigInt.h"

namespace vorn::crypto {

// The first 2064 primes, 2 to 17989.
const std::vector<std::uint32_t>& SmallPrimes();
// Trial division uses the first 304 of them, 2 to 2003.
inline constexpr std::size_t kTrialDivisionPrimes = 304;

// Trial division, then Miller-Rabin with `rounds` rounds (at least one) whose bases come from
// a fresh RandomGenerator, each drawn from floor(L/2)+1 bytes where L is n's stored length.
bool IsProbablePrime(const BigInt& n, int rounds);

// A random prime of exactly `bytes` bytes: a fresh generator's bytes with the low bit and the
// top bit set, then +2 steps until a candidate passes IsProbablePrime. bytes must be >= 1.
BigInt RandomPrime(std::size_t bytes, int rounds);

}  // namespace vorn::crypto
