// `vorn-bench cipher`: Rijndael and RC6 CBC throughput beside OpenSSL AES and Crypto++ RC6,
// each Rijndael kernel beside OpenSSL restricted to the same instructions.
#include <openssl/evp.h>

#include <crypto++/modes.h>
#include <crypto++/rc6.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Bench.h"
#include "ChildProbe.h"
#include "crypto/CpuFeatures.h"
#include "crypto/Rc6.h"
#include "crypto/Rijndael.h"
#include "crypto/RijndaelAesNi.h"
#include "crypto/RijndaelKernel.h"

namespace vorn::bench {
namespace {

constexpr std::size_t kBuffer = 16 * 1024;

using Bytes = std::vector<std::uint8_t>;

constexpr int kTurns = 5;
constexpr double kSecondsPerTurn = 0.3;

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

std::function<double()> Throughput(std::function<void()> work) {
    return [work = std::move(work)] { return MegabytesPerSecond(work, kBuffer, kSecondsPerTurn); };
}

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
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    return ctx;
}

std::function<void()> OursCbc(crypto::BlockCipher& c, Bytes& buf, bool encrypt) {
    if (encrypt)
        return [&c, &buf] { c.EncryptCBC(buf.data(), buf.data(), kBuffer); };
    return [&c, &buf] { c.DecryptCBC(buf.data(), buf.data(), kBuffer); };
}

std::size_t AesKeyBytes(std::size_t keyBytes) {
    return keyBytes <= 16 ? 16 : keyBytes <= 24 ? 24 : 32;
}

std::string AesName(std::size_t keyBytes) {
    return "AES-" + std::to_string(8 * AesKeyBytes(keyBytes)) + "-CBC";
}

// OpenSSL's CBC on a 16 KiB buffer in place: the figure of a child probe.
double OpenSslCbcThroughput(std::size_t keyBytes, bool encrypt) {
    Bytes key = Random(keyBytes, 1);
    key.resize(AesKeyBytes(keyBytes), 0);  // Rijndael pads a 20-byte key with zeros
    const Bytes iv = Random(16, 3);
    EvpCtx ctx = OpenSslCbc(AesName(keyBytes).c_str(), key, iv, encrypt);
    Bytes buf = Random(kBuffer, 2);
    return MegabytesPerSecond(
        [&] {
            int n = 0;
            EVP_CipherUpdate(ctx.get(), buf.data(), &n, buf.data(), static_cast<int>(kBuffer));
        },
        kBuffer, kSecondsPerTurn);
}

// Argument "KEYBYTES enc|dec".
double OpenSslCbcProbe(std::string_view argument) {
    const std::size_t keyBytes = std::stoul(std::string(argument));
    return OpenSslCbcThroughput(keyBytes, argument.find("enc") != std::string_view::npos);
}

const ProbeRegistration kOpenSslProbe{"openssl-aes-cbc", &OpenSslCbcProbe};

// OpenSSL with AES-NI masked off (bit 57 of OPENSSL_ia32cap: CPUID.1:ECX.AES). It then uses
// its own constant-time SSSE3 code, or its tables on CPUs without SSSE3.
constexpr const char* kWithoutAesNi = "~0x200000000000000";

// A Rijndael row: our kernel against OpenSSL as it is (peerMask empty) or, in a child
// process, under the capability mask.
void RijndaelRow(std::size_t keyBytes, bool encrypt, crypto::RijndaelKernel kernel,
                 const char* peerMask) {
    const Bytes key = Random(keyBytes, 1);
    const Bytes iv = Random(16, 3);
    crypto::Rijndael ours;
    ours.InitKey(key.data(), static_cast<std::uint32_t>(keyBytes * 8), iv.data());
    Bytes mine = Random(kBuffer, 2);
    const auto run = OursCbc(ours, mine, encrypt);
    const std::string label = "Rijndael-" + std::to_string(keyBytes * 8) + " CBC " +
                              (encrypt ? "enc " : "dec ") +
                              std::string(crypto::RijndaelKernelName(kernel));
    std::function<double()> theirs;
    std::string peer = "OpenSSL";
    if (peerMask == nullptr) {
        theirs = [keyBytes, encrypt] { return OpenSslCbcThroughput(keyBytes, encrypt); };
    } else {
        peer = "OpenSSL-noni";
        const std::string argument = std::to_string(keyBytes) + (encrypt ? " enc" : " dec");
        theirs = [argument, peerMask] {
            return ProbeInChild("openssl-aes-cbc", argument, {{"OPENSSL_ia32cap", peerMask}});
        };
    }
    Compare(
        label,
        [&] {
            crypto::ForceRijndaelKernel(kernel);
            const double v = MegabytesPerSecond(run, kBuffer, kSecondsPerTurn);
            crypto::ForceRijndaelKernel(std::nullopt);
            return v;
        },
        peer, theirs);
}

std::string CpuModel() {
    std::ifstream in("/proc/cpuinfo");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("model name", 0) == 0)
            return line.substr(line.find(':') + 2);
    return "unknown CPU";
}

void PrintCpu() {
    std::printf("CPU: %s\n  features: %s%s; Rijndael kernel in use: %s\n", CpuModel().c_str(),
                crypto::DescribeCpuFeatures(crypto::CpuFeaturesPresent()).c_str(),
                crypto::aesni::CpuHasVaes() ? " vaes" : "",
                std::string(crypto::RijndaelKernelName(crypto::ActiveRijndaelKernel())).c_str());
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
    crypto::ResetCryptoFeatures();
    crypto::ForceRijndaelKernel(std::nullopt);
    PrintCpu();
    std::printf("16 KiB buffers, CBC in place; medians of %d turns taken in alternation\n", kTurns);
    using crypto::RijndaelKernel;
    const RijndaelKernel hardware = crypto::ActiveRijndaelKernel();
    if (hardware == RijndaelKernel::AesNi || hardware == RijndaelKernel::Vaes) {
        for (bool encrypt : {true, false})
            for (std::size_t keyBytes : {20u, 32u})
                RijndaelRow(keyBytes, encrypt, hardware, nullptr);
    }
    for (bool encrypt : {true, false})
        Rc6Row(encrypt ? "RC6-128 CBC enc" : "RC6-128 CBC dec", encrypt);
    // The kernels for CPUs without AES-NI, beside OpenSSL without it.
    if (crypto::RijndaelKernelAvailable(RijndaelKernel::VectorPermutation)) {
        for (bool encrypt : {true, false})
            for (std::size_t keyBytes : {16u, 20u, 32u})
                RijndaelRow(keyBytes, encrypt, RijndaelKernel::VectorPermutation, kWithoutAesNi);
    }
    for (bool encrypt : {true, false})
        RijndaelRow(20, encrypt, RijndaelKernel::Tables, kWithoutAesNi);
}

const SuiteRegistration kCipher{
    {"cipher",
     "Rijndael kernels and RC6, CBC, beside OpenSSL (with and without AES-NI) and Crypto++", &Run}};

}  // namespace
}  // namespace vorn::bench
