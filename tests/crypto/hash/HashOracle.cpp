// OpenSSL and Crypto++ digests for checking our hash kinds on the same messages.
#include "crypto/hash/HashOracle.h"

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <cryptopp/ripemd.h>
#include <cryptopp/tiger.h>

#include <stdexcept>

#include "crypto/CpuFeatures.h"

namespace vorn::crypto::test {

namespace {

// Kind ids as the engine numbers them.
constexpr int kSha1 = 2, kSha256 = 28, kSha384 = 29, kSha512 = 30, kMd5 = 16, kMd4 = 17,
              kRipemd160 = 10, kRipemd128 = 27, kTiger = 18;

// Maps kind ids to OpenSSL digest names and returns nullptr for any other id. That sends Tiger and
// RIPEMD-128 to Crypto++ and leaves every other kind without an oracle.
const char* OpenSslName(int id) {
    switch (id) {
        case kSha1:
            return "SHA1";
        case kSha256:
            return "SHA256";
        case kSha384:
            return "SHA384";
        case kSha512:
            return "SHA512";
        case kMd5:
            return "MD5";
        case kMd4:
            return "MD4";
        case kRipemd160:
            return "RIPEMD160";
        default:
            return nullptr;
    }
}

// The static's initializer loads both providers once, on the first call; the bool only carries
// that. EVP_MD_fetch returns null when no loaded provider has the name, and a fetched digest must
// be freed with EVP_MD_free.
EVP_MD* FetchOpenSsl(const char* name) {
    // MD4 (and RIPEMD-160 in some 3.0 builds) live only in the legacy provider.
    static const bool providers = [] {
        OSSL_PROVIDER_load(nullptr, "default");
        OSSL_PROVIDER_load(nullptr, "legacy");
        return true;
    }();
    (void)providers;
    return EVP_MD_fetch(nullptr, name, nullptr);
}

template <class H>
Bytes CryptoPpDigest(const Bytes& message) {
    H h;
    // The output is sized from the Crypto++ digest size.
    Bytes out(h.DigestSize());
    h.CalculateDigest(out.data(), message.data(), message.size());
    return out;
}

}  // namespace

Bytes RandomBytes(std::mt19937_64& rng, std::size_t size) {
    Bytes b(size);
    // Makes one rng call per byte and keeps its low eight bits.
    for (auto& x : b)
        x = static_cast<std::uint8_t>(rng());
    return b;
}

// HexDigest gives upper case; lowering it lets results compare with lowercase digest strings.
std::string LowerHex(const Bytes& digest) {
    std::string hex = HexDigest(digest.data(), digest.size());
    for (char& c : hex)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return hex;
}

Bytes OurDigest(const HashKind& kind, const Bytes& message) {
    auto h = kind.Create();
    h->Init();
    // The whole message goes in one Update, whose length is 32-bit. The output holds hashSize/8
    // bytes, for example 20 for a 160-bit kind.
    h->Update(message.data(), static_cast<std::uint32_t>(message.size()));
    Bytes out(static_cast<std::size_t>(kind.hashSize / 8));
    h->Final(out.data());
    return out;
}

Bytes OurDigestSplit(const HashKind& kind, const Bytes& message, std::mt19937_64& rng,
                     std::size_t maxPiece) {
    auto h = kind.Create();
    h->Init();
    std::size_t at = 0;
    while (at < message.size()) {
        // Each piece is 0 to maxPiece bytes, and empty pieces are fed too, so maxPiece 1 gives
        // pieces of 0 or 1 byte. An empty message makes no Update call at all.
        const std::size_t piece = std::min(message.size() - at, rng() % (maxPiece + 1));
        h->Update(message.data() + at, static_cast<std::uint32_t>(piece));
        at += piece;
    }
    Bytes out(static_cast<std::size_t>(kind.hashSize / 8));
    h->Final(out.data());
    return out;
}

std::string_view OracleName(int kindId) {
    if (OpenSslName(kindId) != nullptr)
        return "OpenSSL";
    if (kindId == kTiger || kindId == kRipemd128)
        return "Crypto++";
    return {};
}

Bytes OracleDigest(int kindId, const Bytes& message) {
    if (const char* name = OpenSslName(kindId)) {
        EVP_MD* md = FetchOpenSsl(name);
        if (md == nullptr)
            throw std::runtime_error(std::string("OpenSSL lacks ") + name);
        // The output is sized by the digest and EVP_Digest fills it. md is freed before ok is
        // checked, so a failure throws without leaking it.
        Bytes out(static_cast<std::size_t>(EVP_MD_get_size(md)));
        unsigned int len = 0;
        const int ok = EVP_Digest(message.data(), message.size(), out.data(), &len, md, nullptr);
        EVP_MD_free(md);
        if (ok != 1)
            throw std::runtime_error(std::string("OpenSSL failed on ") + name);
        return out;
    }
    if (kindId == kTiger)
        return CryptoPpDigest<CryptoPP::Tiger>(message);
    if (kindId == kRipemd128)
        return CryptoPpDigest<CryptoPP::RIPEMD128>(message);
    // Returns empty for a kind no oracle has, matching OracleName's empty answer.
    return {};
}

PortablePath::PortablePath(bool on) {
    ForcePortableCrypto(on);
}
// The destructor always turns the override off, whatever the constructor was given.
PortablePath::~PortablePath() {
    ForcePortableCrypto(false);
}

}  // namespace vorn::crypto::test
