// `vorn-bench hash`: every hash kind's throughput beside OpenSSL's or Crypto++'s.
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <crypto++/ripemd.h>
#include <crypto++/tiger.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Bench.h"
#include "crypto/CpuFeatures.h"
#include "crypto/Haval.h"
#include "crypto/Md4.h"
#include "crypto/Md5.h"
#include "crypto/Ripemd128.h"
#include "crypto/Ripemd160.h"
#include "crypto/Sha1.h"
#include "crypto/Sha256.h"
#include "crypto/Sha384.h"
#include "crypto/Sha512.h"
#include "crypto/Tiger.h"

namespace vorn::bench {
namespace {

constexpr std::size_t kBuffer = 16 * 1024;

// Both sides stream the same 16 KiB buffer into one running digest, as a file is hashed.
std::function<void()> Ours(crypto::Hash& h, const std::vector<std::uint8_t>& buf) {
    h.Init();
    return [&h, &buf] { h.Update(buf.data(), kBuffer); };
}

using EvpCtx = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

EvpCtx OpenSslDigest(const char* name) {
    // MD4 lives in the legacy provider; loading it keeps the default one in place too.
    static const bool providers = [] {
        OSSL_PROVIDER_load(nullptr, "default");
        OSSL_PROVIDER_load(nullptr, "legacy");
        return true;
    }();
    (void)providers;
    EvpCtx ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    EVP_MD* md = EVP_MD_fetch(nullptr, name, nullptr);
    if (md == nullptr || EVP_DigestInit_ex(ctx.get(), md, nullptr) != 1)
        ctx.reset();
    EVP_MD_free(md);
    return ctx;
}

// Ours and the peer's measured in turns, four times each, best kept, so that a burst of
// other work on a shared machine does not land on one side only.
void Compare(std::string_view label, const std::function<void()>& ours, std::string_view peer,
             const std::function<void()>& theirs) {
    double a = 0, b = 0;
    for (int round = 0; round < 4; ++round) {
        a = std::max(a, MegabytesPerSecond(ours, kBuffer, 0.3));
        if (theirs)
            b = std::max(b, MegabytesPerSecond(theirs, kBuffer, 0.3));
    }
    PrintThroughput(label, a, peer, b);
}

template <class H>
void AgainstOpenSsl(std::string_view label, const char* name,
                    const std::vector<std::uint8_t>& buf) {
    H ours;
    EvpCtx ctx = OpenSslDigest(name);
    std::function<void()> theirs;
    if (ctx)
        theirs = [&ctx, &buf] { EVP_DigestUpdate(ctx.get(), buf.data(), kBuffer); };
    Compare(label, Ours(ours, buf), ctx ? "OpenSSL" : "OpenSSL n/a", theirs);
}

template <class H, class Peer>
void AgainstCryptoPp(std::string_view label, const std::vector<std::uint8_t>& buf) {
    H ours;
    Peer peer;
    Compare(label, Ours(ours, buf), "Crypto++",
            [&peer, &buf] { peer.Update(buf.data(), kBuffer); });
}

void Run() {
    std::vector<std::uint8_t> buf(kBuffer);
    std::mt19937 rng(1);
    for (auto& b : buf)
        b = static_cast<std::uint8_t>(rng());

    const char* path = crypto::UseShaNi() ? "SHA-NI" : "portable";
    AgainstOpenSsl<crypto::Sha1>(std::string("SHA1 (") + path + ")", "SHA1", buf);
    AgainstOpenSsl<crypto::Sha256>(std::string("SHA256 (") + path + ")", "SHA256", buf);
    const char* wide = crypto::Sha512Base::HasAvx512()     ? "AVX-512"
                       : crypto::hash_detail::CpuHasBmi2() ? "BMI2"
                                                           : "plain";
    AgainstOpenSsl<crypto::Sha384>(std::string("SHA384 (") + wide + ")", "SHA384", buf);
    AgainstOpenSsl<crypto::Sha512>(std::string("SHA512 (") + wide + ")", "SHA512", buf);
    AgainstOpenSsl<crypto::Md5>("MD5", "MD5", buf);
    AgainstOpenSsl<crypto::Md4>("MD4", "MD4", buf);
    AgainstOpenSsl<crypto::Ripemd160>("RipeMD-160", "RIPEMD160", buf);
    AgainstCryptoPp<crypto::Ripemd128, CryptoPP::RIPEMD128>("RipeMD-128", buf);
    AgainstCryptoPp<crypto::Tiger, CryptoPP::Tiger>("Tiger", buf);
    {
        crypto::Haval haval;
        Compare("Haval (no peer has it)", Ours(haval, buf), "-", {});
    }
    if (crypto::UseShaNi()) {
        // The portable kernels, for machines without the SHA extensions.
        crypto::ForcePortableCrypto(true);
        AgainstOpenSsl<crypto::Sha1>("SHA1 (portable)", "SHA1", buf);
        AgainstOpenSsl<crypto::Sha256>("SHA256 (portable)", "SHA256", buf);
        crypto::ForcePortableCrypto(false);
    }
}

const SuiteRegistration kRegistration({"hash", "the ten hash kinds beside OpenSSL / Crypto++",
                                       &Run});

}  // namespace
}  // namespace vorn::bench
