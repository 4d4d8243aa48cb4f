// DSA generation: q from two SHA-1 digests of a seed, p by the FIPS 186-2 search, g, x, y.
#include "crypto/pubkey/Dsa.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "crypto/Wipe.h"
#include "crypto/hash/Sha1.h"
#include "crypto/pubkey/Primes.h"
#include "crypto/random/RandomGenerator.h"

namespace vorn::crypto {

namespace {

constexpr std::size_t kSeedBytes = 20;
constexpr std::size_t kSeedBits = 160;
constexpr std::uint32_t kMaxCandidates = 4096;

using Block = Dsa::DsaBlock;

Block Sha1Of(const Block& data) {
    Sha1 sha1;
    sha1.Init();
    sha1.Update(data.data(), static_cast<std::uint32_t>(data.size()));
    Block digest;
    sha1.Final(digest.data());
    return digest;
}

// (seed + add) mod 2^160, the seed read as a big-endian number.
Block AddToSeed(const Block& seed, std::uint32_t add) {
    Block out = seed;
    std::uint64_t carry = add;
    for (std::size_t i = out.size(); i-- > 0 && carry != 0;) {
        carry += out[i];
        out[i] = static_cast<std::uint8_t>(carry);
        carry >>= 8;
    }
    return out;
}

BigInt FromDigest(const Block& digest) {
    return BigInt::FromBytesBE(digest.data(), digest.size());
}

bool IsAllZero(const Block& block) {
    return std::all_of(block.begin(), block.end(), [](std::uint8_t b) { return b == 0; });
}

Block RandomBlock() {
    Block block;
    RandomGenerator generator;
    generator.Fill(block.data(), block.size());
    return block;
}

// The handler's block, or a fresh random one when there is no handler or it left zeros.
Block AskBlock(Dsa& sender, const Dsa::DsaBlockEvent& event) {
    Block block{};
    if (event)
        event(sender, block);
    if (IsAllZero(block))
        block = RandomBlock();
    return block;
}

// Runs one step of the engine; whatever goes wrong inside it becomes `message`.
template <class Step>
auto Engine(const char* message, Step&& step) {
    try {
        return step();
    } catch (const std::exception&) {
        throw DsaError(message);
    }
}

constexpr const char* kPqgFailure = "DSA PQG parameter failure";
constexpr const char* kXyFailure = "DSA XY parameter failure";

}  // namespace

void Dsa::SetKeySize(AsymKeySize size) {
    keySize_ = (size < aks512 || size > aks1024) ? aks512 : size;
}

void Dsa::Clear() {
    p_.Wipe();
    q_.Wipe();
    g_.Wipe();
    x_.Wipe();
    y_.Wipe();
}

bool Dsa::GenerateKeyPair() {
    Clear();
    try {
        if (!GenerateParameters()) {
            Clear();
            return false;
        }
        GenerateKeys();
        return true;
    } catch (...) {
        Clear();
        throw;
    }
}

bool Dsa::GenerateParameters() {
    const int rounds = primeTestIterations_;
    const std::size_t pBytes = KeySizeBytes(keySize_);
    const std::size_t l = 8 * pBytes;

    // q = SHA-1(seed) xor SHA-1(seed + 1) with the top and low bits set; a seed whose q is
    // not prime is replaced by a random one.
    Block seed = AskBlock(*this, OnGetSeed);
    BigInt q;
    for (std::uint32_t attempt = 0;; ++attempt) {
        if (attempt == kMaxCandidates) {
            throw DsaError(kPqgFailure);
        }
        if (attempt != 0) {
            seed = Engine(kPqgFailure, RandomBlock);
        }
        const bool prime = Engine(kPqgFailure, [&] {
            const Block a = Sha1Of(seed);
            const Block b = Sha1Of(AddToSeed(seed, 1));
            Block u;
            for (std::size_t i = 0; i < u.size(); ++i)
                u[i] = a[i] ^ b[i];
            u[0] |= 0x80;
            u[kSeedBytes - 1] |= 0x01;
            q = FromDigest(u);
            return IsProbablePrime(q, rounds);
        });
        if (prime)
            break;
    }

    // p: L - 1 = n * 160 + b; W gathers n + 1 digests of seed + offset + j, the last cut to
    // b bits; X = W + 2^(L-1) and p = X - (X mod 2q) + 1, which is 1 mod 2q.
    const std::size_t n = (l - 1) / kSeedBits;
    const std::size_t b = (l - 1) % kSeedBits;
    std::uint32_t offset = 2;
    BigInt p;
    bool found = false;
    for (std::uint32_t counter = 0; counter < kMaxCandidates && !found; ++counter) {
        found = Engine(kPqgFailure, [&] {
            BigInt w;
            for (std::size_t j = 0; j <= n; ++j) {
                BigInt v =
                    FromDigest(Sha1Of(AddToSeed(seed, offset + static_cast<std::uint32_t>(j))));
                if (j == n)
                    v = v - ((v >> b) << b);
                w = w + (v << (j * kSeedBits));
            }
            BigInt top;
            top.SetBit(l - 1);
            const BigInt x = w + top;
            const BigInt twoQ = q << 1;
            p = (x - x % twoQ) + BigInt(1);
            return p >= top && IsProbablePrime(p, rounds);
        });
        offset += static_cast<std::uint32_t>(n + 1);
        if (!found) {
            bool abort = false;
            if (OnProgress)
                OnProgress(*this, abort);
            if (abort)
                return false;
        }
    }
    SecureZero(seed.data(), seed.size());
    if (!found) {
        throw DsaError(kPqgFailure);
    }

    // g = h^((p-1)/q) mod p for the first h = 2, 3, ... that gives more than 1.
    BigInt g = Engine(kPqgFailure, [&] {
        const BigInt one(1);
        const BigInt e = (p - one) / q;
        for (std::uint32_t h = 2;; ++h) {
            BigInt candidate = BigInt::ModPow(BigInt(h), e, p);
            if (candidate > one)
                return candidate;
        }
    });

    Engine(kPqgFailure, [&] {
        p.SetStoredLength(pBytes);
        q.SetStoredLength(kSeedBytes);
        g.SetStoredLength(pBytes);
    });
    p_ = std::move(p);
    q_ = std::move(q);
    g_ = std::move(g);
    return true;
}

void Dsa::GenerateKeys() {
    Block xkey = AskBlock(*this, OnGetXKey);
    Engine(kXyFailure, [&] {
        BigInt x = FromDigest(Sha1Of(xkey)) % q_;
        // x = 0 would make y = 1 and the key worthless.
        if (x.IsZero())
            throw DsaError(kXyFailure);
        BigInt y = BigInt::ModPow(g_, x, p_);
        x.SetStoredLength(kSeedBytes);
        y.SetStoredLength(p_.StoredLength());
        x_ = std::move(x);
        y_ = std::move(y);
    });
    SecureZero(xkey.data(), xkey.size());
}

}  // namespace vorn::crypto
