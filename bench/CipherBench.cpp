// `vorn-bench cipher`: Rijndael and RC6 CBC throughput beside OpenSSL AES and Crypto++ RC6,
// each Rijndael kernel beside OpenSSL restricted to the same instructions.
#include <openssl/evp.h>

#include <crypto++/modes.h>
#include <crypto++/rc6.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Bench.h"
#include "RestrictedRow.h"
#include "crypto/CpuFeatures.h"
#include "crypto/cipher/Rc6.h"
#include "crypto/cipher/Rijndael.h"
#include "crypto/cipher/RijndaelAesNi.h"
#include "crypto/cipher/RijndaelKernel.h"

namespace vorn::bench {
namespace {

// Each timed call processes this many bytes in place, and MegabytesPerSecond is told the same
// figure.
constexpr std::size_t kBuffer = 16 * 1024;

using Bytes = std::vector<std::uint8_t>;

// Five turns of 0.3 s per side is about 3 s of processor time per row.
constexpr int kTurns = 5;
constexpr double kSecondsPerTurn = 0.3;

// Takes the vector by value because it sorts it. With kTurns = 5, index 2 is the exact middle.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Ours and the peer's measured in turns, A B A B, and the medians kept: on a busy machine a
// figure taken alone drifts with whatever else runs at that moment.
void Compare(std::string_view label, const std::function<double()>& ours, std::string_view peer,
             const std::function<double()>& theirs) {
    std::vector<double> a, b;
    for (int turn = 0; turn < kTurns; ++turn) {
        a.push_back(ours());
        b.push_back(theirs());
    }
    PrintThroughput(label, Median(a), peer, Median(b));
}

// Gives Compare a function that takes a fresh measurement on each turn. The work is moved into the
// lambda and owned by it.
std::function<double()> Throughput(std::function<void()> work) {
    return [work = std::move(work)] { return MegabytesPerSecond(work, kBuffer, kSecondsPerTurn); };
}

// Fixed seeds make the key, IV and data the same on every run and in parent and child alike.
Bytes Random(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto& v : b)
        v = static_cast<std::uint8_t>(rng());
    return b;
}

using EvpCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// OpenSSL's CBC, continuing its chain from call to call as ours does.
EvpCtx OpenSslCbc(const char* name, const Bytes& key, const Bytes& iv, bool encrypt) {
    EvpCtx ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    EVP_CipherInit_ex(ctx.get(), EVP_get_cipherbyname(name), nullptr, key.data(), iv.data(),
                      encrypt ? 1 : 0);
    // With padding off, decryption also emits every full block at once instead of holding the last
    // one back for a final call, so both sides do 16 KiB per call.
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    return ctx;
}

// The closure refers to the cipher and the buffer, which must outlive it. Working in place, each
// call processes the previous call's output.
std::function<void()> OursCbc(crypto::BlockCipher& c, Bytes& buf, bool encrypt) {
    if (encrypt)
        return [&c, &buf] { c.EncryptCBC(buf.data(), buf.data(), kBuffer); };
    return [&c, &buf] { c.DecryptCBC(buf.data(), buf.data(), kBuffer); };
}

std::size_t AesKeyBytes(std::size_t keyBytes) {
    // Rounds a key length up to an AES size: 16 stays 16, 17 to 24 become 24, and anything longer
    // becomes 32.
    return keyBytes <= 16 ? 16 : keyBytes <= 24 ? 24 : 32;
}

// One Rijndael row: our kernel in use beside OpenSSL as this process lets it run.
void RijndaelRow(const std::string& label, std::size_t keyBytes, bool encrypt) {
    const Bytes key = Random(keyBytes, 1);
    const Bytes iv = Random(16, 3);
    crypto::Rijndael ours;
    ours.InitKey(key.data(), static_cast<std::uint32_t>(keyBytes * 8), iv.data());
    // Rijndael pads a 20-byte key with zeros to AES-192; OpenSSL gets the padded key.
    Bytes aesKey = key;
    aesKey.resize(AesKeyBytes(keyBytes), 0);
    // keyBytes 20 gives a 24-byte aesKey and the name AES-192-CBC.
    const std::string peer = "AES-" + std::to_string(8 * aesKey.size()) + "-CBC";
    EvpCtx ctx = OpenSslCbc(peer.c_str(), aesKey, iv, encrypt);
    // Both sides start from identical copies of the data, and each works only on its own copy.
    Bytes mine = Random(kBuffer, 2), theirs = mine;
    // The peer lambda captures ctx and theirs by reference; both live until Compare returns.
    Compare(label, Throughput(OursCbc(ours, mine, encrypt)), "OpenSSL", Throughput([&] {
                int n = 0;
                EVP_CipherUpdate(ctx.get(), theirs.data(), &n, theirs.data(),
                                 static_cast<int>(kBuffer));
            }));
}

// The rows for CPUs without AES-NI, each measured in a child held to what its kernel needs,
// with OpenSSL held to the same (SSSE3 for vector permutation, nothing for the tables).
struct RestrictedRowPlan {
    crypto::RijndaelKernel kernel;
    // The instruction sets the child is held to, for our kernel and for OpenSSL alike. 0 holds
    // both sides to portable code.
    crypto::CpuFeatureSet needs;
    std::size_t keyBytes;
    bool encrypt;

    // This name is both the printed label and the VORN_BENCH_ROW value, so parent and child must
    // build it identically. A 20-byte encrypt row gives "Rijndael-160 CBC enc " followed by the
    // kernel's name.
    std::string Name() const {
        return "Rijndael-" + std::to_string(keyBytes * 8) + " CBC " + (encrypt ? "enc " : "dec ") +
               std::string(crypto::RijndaelKernelName(kernel));
    }
};

// Eight rows: six vector-permutation rows (both directions, keys of 16, 20 and 32 bytes) and two
// table rows with a 20-byte key. Parent and child both call this, so the list must not depend on
// anything that differs between them.
std::vector<RestrictedRowPlan> RestrictedRows() {
    std::vector<RestrictedRowPlan> rows;
    for (bool encrypt : {true, false})
        for (std::size_t keyBytes : {16u, 20u, 32u})
            rows.push_back(
                {crypto::RijndaelKernel::VectorPermutation, crypto::kCpuSsse3, keyBytes, encrypt});
    for (bool encrypt : {true, false})
        rows.push_back({crypto::RijndaelKernel::Tables, 0, 20, encrypt});
    return rows;
}

// In the child: the one row asked for.
int MeasureRow(std::string_view name) {
    for (const RestrictedRowPlan& row : RestrictedRows()) {
        if (row.Name() != name)
            continue;
        // A child whose environment did not select the planned kernel reports that instead of
        // measuring a different kernel under this row's name.
        if (crypto::ActiveRijndaelKernel() != row.kernel) {
            std::printf("%s: the %s kernel did not run here\n", row.Name().c_str(),
                        std::string(crypto::RijndaelKernelName(row.kernel)).c_str());
            return 1;
        }
        RijndaelRow(row.Name(), row.keyBytes, row.encrypt);
        return 0;
    }
    // Status 1 makes RunRestrictedRow return false, and the parent then prints "failed to
    // measure".
    std::printf("no such row: %s\n", std::string(name).c_str());
    return 1;
}

void Rc6Row(const std::string& label, bool encrypt) {
    const Bytes key = Random(16, 1);
    const Bytes iv = Random(16, 3);
    crypto::Rc6 ours;
    ours.InitKey(key.data(), 128, iv.data());
    Bytes mine = Random(kBuffer, 2), theirs = mine;
    CryptoPP::CBC_Mode<CryptoPP::RC6>::Encryption e(key.data(), key.size(), iv.data());
    CryptoPP::CBC_Mode<CryptoPP::RC6>::Decryption d(key.data(), key.size(), iv.data());
    Compare(label, Throughput(OursCbc(ours, mine, encrypt)), "Crypto++", Throughput([&] {
                if (encrypt)
                    e.ProcessData(theirs.data(), theirs.data(), kBuffer);
                else
                    d.ProcessData(theirs.data(), theirs.data(), kBuffer);
            }));
}

void Run() {
    // In a child started by RunRestrictedRow, only the requested row runs. Its status reaches the
    // parent through waitpid.
    if (const std::string_view row = RequestedRow(); !row.empty()) {
        std::fflush(stdout);
        std::exit(MeasureRow(row));
    }
    using crypto::RijndaelKernel;
    crypto::ForceRijndaelKernel(std::nullopt);
    PrintCpu();
    const RijndaelKernel inUse = crypto::ActiveRijndaelKernel();
    std::printf("VAES %s; Rijndael kernel in use: %s\n",
                crypto::aesni::CpuHasVaes() ? "present" : "absent",
                std::string(crypto::RijndaelKernelName(inUse)).c_str());
    std::printf("16 KiB buffers, CBC in place; medians of %d turns taken in alternation\n", kTurns);
    // Hardware kernel rows run in this process with OpenSSL unrestricted. Only 20- and 32-byte
    // keys are shown here; 16-byte keys appear in the restricted rows.
    if (inUse == RijndaelKernel::AesNi || inUse == RijndaelKernel::Vaes) {
        const std::string name(crypto::RijndaelKernelName(inUse));
        for (bool encrypt : {true, false})
            for (std::size_t keyBytes : {20u, 32u})
                RijndaelRow("Rijndael-" + std::to_string(keyBytes * 8) + " CBC " +
                                (encrypt ? "enc " : "dec ") + name,
                            keyBytes, encrypt);
    }
    for (bool encrypt : {true, false})
        Rc6Row(encrypt ? "RC6-128 CBC enc" : "RC6-128 CBC dec", encrypt);
    std::printf(
        "Below, each row in a child where ours and OpenSSL are held to the same instruction\n"
        "sets: SSSE3 for vperm, none for tables (OPENSSL_ia32cap).\n");
    // A row needing an extension this CPU lacks is skipped, since its child would fail the kernel
    // check. A vector-permutation row on a CPU without SSSE3 leaves missing equal to SSSE3.
    for (const RestrictedRowPlan& row : RestrictedRows()) {
        if (const crypto::CpuFeatureSet missing = row.needs & ~crypto::CpuFeaturesPresent();
            missing != 0) {
            std::printf("%-28s skipped: this CPU lacks %s\n", row.Name().c_str(),
                        crypto::DescribeCpuFeatures(missing).c_str());
            continue;
        }
        // The needs go to the child without RowFeatures, because SSSE3 and the empty set imply
        // nothing further.
        if (!RunRestrictedRow("cipher", row.Name(), row.needs))
            std::printf("%-28s failed to measure\n", row.Name().c_str());
    }
}

const SuiteRegistration kCipher{
    {"cipher",
     "Rijndael per kernel and RC6, CBC, beside OpenSSL on the same instructions and Crypto++",
     &Run}};

}  // namespace
}  // namespace vorn::bench
