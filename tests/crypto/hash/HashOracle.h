// Test helpers: digests by our hash kinds and by the OpenSSL / Crypto++ oracles.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "crypto/hash/Hash.h"

namespace vorn::crypto::test {

using Bytes = std::vector<std::uint8_t>;

Bytes RandomBytes(std::mt19937_64& rng, std::size_t size);
std::string LowerHex(const Bytes& digest);

// Our digest of message fed in one Update.
Bytes OurDigest(const HashKind& kind, const Bytes& message);
// Our digest of message fed in random pieces (some empty) of up to maxPiece bytes.
Bytes OurDigestSplit(const HashKind& kind, const Bytes& message, std::mt19937_64& rng,
                     std::size_t maxPiece);

// The oracle's digest for a kind id, or an empty result when no oracle has the kind.
Bytes OracleDigest(int kindId, const Bytes& message);
// Name of the oracle used for a kind id ("OpenSSL", "Crypto++" or "").
std::string_view OracleName(int kindId);

// Sets the portable override for the life of the object and restores the default after.
class PortablePath {
  public:
    explicit PortablePath(bool on);
    ~PortablePath();
    PortablePath(const PortablePath&) = delete;
    PortablePath& operator=(const PortablePath&) = delete;
};

}  // namespace vorn::crypto::test
