// `vorn-bench cipher`: Rijndael and RC6 CBC throughput beside OpenSSL AES and Crypto++ RC6.
#include <openssl/evp.h>

#include <crypto++/modes.h>
#include <crypto++/rc6.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Bench.h"
#include "crypto/CpuFeatures.h"
#include "crypto/Rc6.h"
#include "crypto/Rijndael.h"

namespace vorn::bench {
namespace {

constexpr std::size_t kBuffer = 16 * 1024;

using Bytes = std::vector<std::uint8_t>;

// Ours and the peer's measured in turns, twice each, best kept: on a busy machine a figure
// taken alone drifts with whatever else runs at that moment.
void Compare(std::string_view label, const std::function<void()>& ours, std::string_view peer,
             const std::function<void()>& theirs) {
    double a = 0, b = 0;
    for (int round = 0; round < 2; ++round) {
        a = std::max(a, MegabytesPerSecond(ours, kBuffer, 0.5));
        b = std::max(b, MegabytesPerSecond(theirs, kBuffer, 0.5));
    }
    PrintThroughput(label, a, peer, b);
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

void RijndaelRow(const std::string& label, std::size_t keyBytes, const char* peer, bool encrypt,
                 bool portable) {
    const Bytes key = Random(keyBytes, 1);
    const Bytes iv = Random(16, 3);
    crypto::Rijndael ours;
    ours.InitKey(key.data(), static_cast<std::uint32_t>(keyBytes * 8), iv.data());
    // Rijndael pads a 20-byte key with zeros to AES-192; OpenSSL gets the padded key.
    Bytes aesKey = key;
    aesKey.resize(keyBytes <= 16 ? 16 : keyBytes <= 24 ? 24 : 32, 0);
    EvpCtx ctx = OpenSslCbc(peer, aesKey, iv, encrypt);
    Bytes mine = Random(kBuffer, 2), theirs = mine;
    const auto run = OursCbc(ours, mine, encrypt);
    Compare(
        label,
        [&] {
            crypto::ForcePortableCrypto(portable);
            run();
            crypto::ForcePortableCrypto(false);
        },
        peer,
        [&] {
            int n = 0;
            EVP_CipherUpdate(ctx.get(), theirs.data(), &n, theirs.data(),
                             static_cast<int>(kBuffer));
        });
}

void Rc6Row(const std::string& label, bool encrypt) {
    const Bytes key = Random(16, 1);
    const Bytes iv = Random(16, 3);
    crypto::Rc6 ours;
    ours.InitKey(key.data(), 128, iv.data());
    Bytes mine = Random(kBuffer, 2), theirs = mine;
    CryptoPP::CBC_Mode<CryptoPP::RC6>::Encryption e(key.data(), key.size(), iv.data());
    CryptoPP::CBC_Mode<CryptoPP::RC6>::Decryption d(key.data(), key.size(), iv.data());
    Compare(label, OursCbc(ours, mine, encrypt), "Crypto++", [&] {
        if (encrypt)
            e.ProcessData(theirs.data(), theirs.data(), kBuffer);
        else
            d.ProcessData(theirs.data(), theirs.data(), kBuffer);
    });
}

void Run() {
    crypto::ForcePortableCrypto(false);
    std::printf("16 KiB buffers, CBC in place; AES-NI %s\n",
                crypto::UseAesNi() ? "in use" : "not available");
    for (bool encrypt : {true, false}) {
        const char* dir = encrypt ? "enc" : "dec";
        RijndaelRow(std::string("Rijndael-160 CBC ") + dir, 20, "AES-192-CBC", encrypt, false);
        RijndaelRow(std::string("Rijndael-256 CBC ") + dir, 32, "AES-256-CBC", encrypt, false);
    }
    for (bool encrypt : {true, false})
        Rc6Row(encrypt ? "RC6-128 CBC enc" : "RC6-128 CBC dec", encrypt);
    // The table path, for CPUs without AES-NI.
    for (bool encrypt : {true, false}) {
        const char* dir = encrypt ? "enc" : "dec";
        RijndaelRow((std::string("Rijndael-160 CBC ") + dir + " tables").c_str(), 20, "AES-192-CBC",
                    encrypt, true);
    }
}

const SuiteRegistration kCipher{
    {"cipher", "Rijndael (160/256-bit keys) and RC6, CBC, beside OpenSSL and Crypto++", &Run}};

}  // namespace
}  // namespace vorn::bench
