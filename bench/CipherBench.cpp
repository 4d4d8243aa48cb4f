// `vorn-bench cipher`: Rijndael and RC6 CBC throughput beside OpenSSL AES and Crypto++ RC6.
#include <openssl/evp.h>

#include <crypto++/modes.h>
#include <crypto++/rc6.h>

#include <cstdio>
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

Bytes Random(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto& v : b)
        v = static_cast<std::uint8_t>(rng());
    return b;
}

// OpenSSL's CBC over the same buffer, continuing its chain from call to call as ours does.
double OpenSslCbc(const char* name, const Bytes& key, const Bytes& iv, bool encrypt) {
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                        EVP_CIPHER_CTX_free);
    EVP_CipherInit_ex(ctx.get(), EVP_get_cipherbyname(name), nullptr, key.data(), iv.data(),
                      encrypt ? 1 : 0);
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    Bytes buf = Random(kBuffer, 2);
    return MegabytesPerSecond(
        [&] {
            int n = 0;
            EVP_CipherUpdate(ctx.get(), buf.data(), &n, buf.data(), static_cast<int>(kBuffer));
        },
        kBuffer);
}

double OursCbc(crypto::BlockCipher& c, bool encrypt) {
    Bytes buf = Random(kBuffer, 2);
    if (encrypt)
        return MegabytesPerSecond([&] { c.EncryptCBC(buf.data(), buf.data(), kBuffer); }, kBuffer);
    return MegabytesPerSecond([&] { c.DecryptCBC(buf.data(), buf.data(), kBuffer); }, kBuffer);
}

void RijndaelRow(const char* label, std::size_t keyBytes, const char* peer, bool encrypt,
                 bool portable) {
    const Bytes key = Random(keyBytes, 1);
    const Bytes iv = Random(16, 3);
    crypto::ForcePortableCrypto(portable);
    crypto::Rijndael ours;
    ours.InitKey(key.data(), static_cast<std::uint32_t>(keyBytes * 8), iv.data());
    const double mine = OursCbc(ours, encrypt);
    crypto::ForcePortableCrypto(false);
    // Rijndael pads a 20-byte key with zeros to AES-192; OpenSSL gets the padded key.
    Bytes aesKey = key;
    aesKey.resize(keyBytes <= 16 ? 16 : keyBytes <= 24 ? 24 : 32, 0);
    PrintThroughput(label, mine, peer, OpenSslCbc(peer, aesKey, iv, encrypt));
}

void Rc6Row(const char* label, bool encrypt) {
    const Bytes key = Random(16, 1);
    const Bytes iv = Random(16, 3);
    crypto::Rc6 ours;
    ours.InitKey(key.data(), 128, iv.data());
    const double mine = OursCbc(ours, encrypt);
    Bytes buf = Random(kBuffer, 2);
    double theirs = 0;
    if (encrypt) {
        CryptoPP::CBC_Mode<CryptoPP::RC6>::Encryption e(key.data(), key.size(), iv.data());
        theirs =
            MegabytesPerSecond([&] { e.ProcessData(buf.data(), buf.data(), kBuffer); }, kBuffer);
    } else {
        CryptoPP::CBC_Mode<CryptoPP::RC6>::Decryption d(key.data(), key.size(), iv.data());
        theirs =
            MegabytesPerSecond([&] { d.ProcessData(buf.data(), buf.data(), kBuffer); }, kBuffer);
    }
    PrintThroughput(label, mine, "Crypto++", theirs);
}

void Run() {
    crypto::ForcePortableCrypto(false);
    std::printf("16 KiB buffers, CBC in place; AES-NI %s\n",
                crypto::UseAesNi() ? "in use" : "not available");
    for (bool encrypt : {true, false}) {
        const char* dir = encrypt ? "enc" : "dec";
        RijndaelRow((std::string("Rijndael-160 CBC ") + dir).c_str(), 20, "AES-192-CBC", encrypt,
                    false);
        RijndaelRow((std::string("Rijndael-256 CBC ") + dir).c_str(), 32, "AES-256-CBC", encrypt,
                    false);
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
