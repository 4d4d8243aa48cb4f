// `vorn-bench hash`: every hash kind's throughput beside OpenSSL's or Crypto++'s.
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <crypto++/ripemd.h>
#include <crypto++/tiger.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "Bench.h"
#include "RestrictedRow.h"
#include "crypto/CpuFeatures.h"
#include "crypto/hash/Haval.h"
#include "crypto/hash/Md4.h"
#include "crypto/hash/Md5.h"
#include "crypto/hash/Ripemd128.h"
#include "crypto/hash/Ripemd160.h"
#include "crypto/hash/Sha1.h"
#include "crypto/hash/Sha256.h"
#include "crypto/hash/Sha384.h"
#include "crypto/hash/Sha512.h"
#include "crypto/hash/Tiger.h"

namespace vorn::bench {
namespace {

// Bytes per timed call; each call feeds the whole buffer into the running digest.
constexpr std::size_t kBuffer = 16 * 1024;

// Both sides stream the same 16 KiB buffer into one running digest, as a file is hashed.
std::function<void()> Ours(crypto::Hash& h, const std::vector<std::uint8_t>& buf) {
    // Init runs once, when the closure is made, so every call continues one digest and no
    // finalisation is timed.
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
    // A name OpenSSL cannot fetch, or a failed init, leaves ctx empty; callers test it. The
    // fetched reference is released below either way.
    if (md == nullptr || EVP_DigestInit_ex(ctx.get(), md, nullptr) != 1)
        ctx.reset();
    EVP_MD_free(md);
    return ctx;
}

// Ours and the peer's measured in turns, four times each, best kept, so that a burst of
// other work on a shared machine does not land on one side only.
void Compare(std::string_view label, const std::function<void()>& ours, std::string_view peer,
             const std::function<void()>& theirs) {
    // Each side gets the best of four 0.3 s slices, taken in alternation. An empty theirs leaves b
    // at 0.
    double a = 0, b = 0;
    for (int round = 0; round < 4; ++round) {
        a = std::max(a, MegabytesPerSecond(ours, kBuffer, 0.3));
        // An empty std::function tests false, as it is for Haval.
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
    // Without a context the peer side stays empty, and the label reads "OpenSSL n/a".
    if (ctx)
        theirs = [&ctx, &buf] { EVP_DigestUpdate(ctx.get(), buf.data(), kBuffer); };
    Compare(label, Ours(ours, buf), ctx ? "OpenSSL" : "OpenSSL n/a", theirs);
}

template <class H, class Peer>
void AgainstCryptoPp(std::string_view label, const std::vector<std::uint8_t>& buf) {
    H ours;
    // The Crypto++ object is never finalised, so it also keeps one running digest across calls.
    Peer peer;
    Compare(label, Ours(ours, buf), "Crypto++",
            [&peer, &buf] { peer.Update(buf.data(), kBuffer); });
}

// The kinds with several kernels: one row per kernel, each measured in a child process
// beside OpenSSL held to the same instruction sets (see RestrictedRow.h).
struct KernelRow {
    std::string_view kind;  // as OpenSSL names it, and our label
    std::string_view kernel;
    // The instruction sets the kernel itself needs, before RowFeatures adds the implied lower
    // levels.
    crypto::CpuFeatureSet needs;
    bool byDefault;  // the kernel this CPU runs when nothing is pinned
};

// Marks as default only the first kernel in the list whose needs are all present on this CPU. With
// three kernels needing A, B and nothing, on a CPU with only B, the second gets byDefault.
template <class Word>
void AddRows(std::vector<KernelRow>& rows, std::string_view kind,
             std::span<const crypto::CompressKernel<Word>> kernels) {
    bool found = false;
    for (const auto& k : kernels) {
        const bool runsHere = (k.needs & ~crypto::CpuFeaturesPresent()) == 0;
        rows.push_back({kind, k.name, k.needs, runsHere && !found});
        found = found || runsHere;
    }
}

std::vector<KernelRow> KernelRows() {
    std::vector<KernelRow> rows;
    AddRows(rows, "SHA1", crypto::Sha1::Kernels());
    AddRows(rows, "SHA256", crypto::Sha256::Kernels());
    // SHA-384 and SHA-512 share the Sha512Base kernels, so the same kernels appear under both
    // kinds.
    AddRows(rows, "SHA384", crypto::Sha512Base::Kernels());
    AddRows(rows, "SHA512", crypto::Sha512Base::Kernels());
    return rows;
}

std::string RowName(const KernelRow& row) {
    return std::string(row.kind) + "/" + std::string(row.kernel);
}

// Any kind other than SHA1 and SHA256 reads the Sha512Base kernel, which covers both SHA384 and
// SHA512.
std::string_view ActiveKernel(std::string_view kind) {
    if (kind == "SHA1")
        return crypto::Sha1::ActiveKernel().name;
    if (kind == "SHA256")
        return crypto::Sha256::ActiveKernel().name;
    return crypto::Sha512Base::ActiveKernel().name;
}

// In the child: the one row asked for.
int MeasureRow(std::string_view name, const std::vector<std::uint8_t>& buf) {
    for (const KernelRow& row : KernelRows()) {
        if (RowName(row) != name)
            continue;
        // If kernel selection did not take effect in the child, it exits 1 rather than print a
        // mislabelled figure.
        if (ActiveKernel(row.kind) != row.kernel) {
            std::printf("%s: the %s kernel did not run here\n", RowName(row).c_str(),
                        std::string(row.kernel).c_str());
            return 1;
        }
        // Only the child's label carries the * mark, because the child prints the result lines.
        // The parent's label serves only for skip and failure lines.
        const std::string label =
            std::string(row.kind) + " " + std::string(row.kernel) + (row.byDefault ? " *" : "");
        if (row.kind == "SHA1")
            AgainstOpenSsl<crypto::Sha1>(label, "SHA1", buf);
        else if (row.kind == "SHA256")
            AgainstOpenSsl<crypto::Sha256>(label, "SHA256", buf);
        else if (row.kind == "SHA384")
            AgainstOpenSsl<crypto::Sha384>(label, "SHA384", buf);
        else
            AgainstOpenSsl<crypto::Sha512>(label, "SHA512", buf);
        return 0;
    }
    std::printf("no such row: %s\n", std::string(name).c_str());
    return 1;
}

void Run() {
    // The data are made before the child branch, so parent and child hash the same bytes from seed
    // 1.
    std::vector<std::uint8_t> buf(kBuffer);
    std::mt19937 rng(1);
    for (auto& b : buf)
        b = static_cast<std::uint8_t>(rng());

    if (const std::string_view row = RequestedRow(); !row.empty()) {
        std::fflush(stdout);
        std::exit(MeasureRow(row, buf));
    }

    PrintCpu();
    std::printf(
        "SHA rows: one per kernel of ours (* the one this CPU runs by default), each beside\n"
        "OpenSSL held to the same instruction sets through OPENSSL_ia32cap.\n");
    for (const KernelRow& row : KernelRows()) {
        const std::string label = std::string(row.kind) + " " + std::string(row.kernel);
        // Compares against CryptoFeatures, the sets our kernels may use, then tells apart an
        // extension missing from the CPU from one left out by the environment.
        if (const crypto::CpuFeatureSet missing = row.needs & ~crypto::CryptoFeatures();
            missing != 0) {
            const bool lacks = (missing & ~crypto::CpuFeaturesPresent()) != 0;
            std::printf("%-28s skipped: %s %s\n", label.c_str(),
                        lacks ? "this CPU lacks" : "VORN_CRYPTO_KERNEL leaves out",
                        crypto::DescribeCpuFeatures(missing).c_str());
            continue;
        }
        // RowFeatures widens the needs so that OpenSSL keeps the lower vector levels its paths for
        // that CPU expect.
        if (!RunRestrictedRow("hash", RowName(row), RowFeatures(row.needs)))
            std::printf("%-28s failed to measure\n", label.c_str());
    }
    // The remaining kinds have one kernel each and run in this process, with OpenSSL unrestricted.
    AgainstOpenSsl<crypto::Md5>("MD5", "MD5", buf);
    AgainstOpenSsl<crypto::Md4>("MD4", "MD4", buf);
    AgainstOpenSsl<crypto::Ripemd160>("RipeMD-160", "RIPEMD160", buf);
    AgainstCryptoPp<crypto::Ripemd128, CryptoPP::RIPEMD128>("RipeMD-128", buf);
    AgainstCryptoPp<crypto::Tiger, CryptoPP::Tiger>("Tiger", buf);
    crypto::Haval haval;
    // An empty peer function prints the peer as "-" with a figure of 0.
    Compare("Haval (no peer has it)", Ours(haval, buf), "-", {});
}

const SuiteRegistration kRegistration(
    {"hash", "the ten hash kinds beside OpenSSL / Crypto++, SHA per kernel", &Run});

}  // namespace
}  // namespace vorn::bench
