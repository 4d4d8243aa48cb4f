// Test oracles: OpenSSL AES, Crypto++ RC6, and a plain model of our chaining rules.
#pragma once

#include <openssl/evp.h>

#include <crypto++/modes.h>
#include <crypto++/rc6.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "crypto/CpuFeatures.h"
#include "crypto/cipher/BlockCipher.h"
#include "crypto/cipher/Rc6.h"
#include "crypto/cipher/Rijndael.h"
#include "crypto/cipher/RijndaelKernel.h"

namespace vorn::crypto::testing {

using Bytes = std::vector<std::uint8_t>;

inline Bytes FromHex(std::string_view hex) {
    Bytes out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(
            static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

inline std::string ToHex(const Bytes& b) {
    static const char* d = "0123456789abcdef";
    std::string s;
    for (auto v : b) {
        s += d[v >> 4];
        s += d[v & 15];
    }
    return s;
}

inline Bytes RandomBytes(std::mt19937& rng, std::size_t n) {
    Bytes b(n);
    for (auto& v : b)
        v = static_cast<std::uint8_t>(rng());
    return b;
}

// One block each way under some key, from an implementation that is not ours.
struct BlockOracle {
    std::function<void(const std::uint8_t*, std::uint8_t*)> encrypt;
    std::function<void(const std::uint8_t*, std::uint8_t*)> decrypt;
};

inline const EVP_CIPHER* AesCipher(std::size_t keyBytes, const char* mode) {
    const std::string name = "AES-" + std::to_string(keyBytes * 8) + "-" + mode;
    const EVP_CIPHER* c = EVP_get_cipherbyname(name.c_str());
    if (c == nullptr)
        throw std::runtime_error("no OpenSSL cipher " + name);
    return c;
}

// Runs an OpenSSL AES mode without padding over the whole input in one go.
inline Bytes OpenSslAes(const Bytes& key, const char* mode, const Bytes& iv, const Bytes& in,
                        bool encrypt) {
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                        EVP_CIPHER_CTX_free);
    if (EVP_CipherInit_ex(ctx.get(), AesCipher(key.size(), mode), nullptr, key.data(),
                          iv.empty() ? nullptr : iv.data(), encrypt ? 1 : 0) != 1)
        throw std::runtime_error("EVP_CipherInit_ex");
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    Bytes out(in.size() + 32);
    int n = 0, m = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &n, in.data(), static_cast<int>(in.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), out.data() + n, &m) != 1)
        throw std::runtime_error("EVP_CipherUpdate");
    out.resize(static_cast<std::size_t>(n + m));
    return out;
}

inline BlockOracle OpenSslAesBlock(const Bytes& key) {
    return {[key](const std::uint8_t* in, std::uint8_t* out) {
                const Bytes r = OpenSslAes(key, "ECB", {}, Bytes(in, in + 16), true);
                std::copy(r.begin(), r.end(), out);
            },
            [key](const std::uint8_t* in, std::uint8_t* out) {
                const Bytes r = OpenSslAes(key, "ECB", {}, Bytes(in, in + 16), false);
                std::copy(r.begin(), r.end(), out);
            }};
}

// Crypto++ limits RC6 keys to 16, 24 and 32 bytes at its front door; its key schedule itself
// takes any length, which is what our wider key range is checked against.
inline std::shared_ptr<CryptoPP::RC6::Encryption> CryptoppRc6Enc(const Bytes& key) {
    auto e = std::make_shared<CryptoPP::RC6::Encryption>();
    e->UncheckedSetKey(key.data(), static_cast<unsigned>(key.size()),
                       CryptoPP::g_nullNameValuePairs);
    return e;
}

inline std::shared_ptr<CryptoPP::RC6::Decryption> CryptoppRc6Dec(const Bytes& key) {
    auto d = std::make_shared<CryptoPP::RC6::Decryption>();
    d->UncheckedSetKey(key.data(), static_cast<unsigned>(key.size()),
                       CryptoPP::g_nullNameValuePairs);
    return d;
}

inline BlockOracle CryptoppRc6Block(const Bytes& key) {
    auto e = CryptoppRc6Enc(key);
    auto d = CryptoppRc6Dec(key);
    return {[e](const std::uint8_t* in, std::uint8_t* out) { e->ProcessBlock(in, out); },
            [d](const std::uint8_t* in, std::uint8_t* out) { d->ProcessBlock(in, out); }};
}

// The chaining rules written out plainly, one block or byte at a time, on an oracle's block
// function: whole blocks, then the trailing partial block, with the chaining value running on
// from call to call.
class ModeModel {
  public:
    ModeModel(BlockOracle oracle, const std::uint8_t* iv) : o_(std::move(oracle)) {
        std::copy(iv, iv + 16, cv_.begin());
    }

    Bytes Run(ChainingMode mode, bool encrypt, const Bytes& in) {
        Bytes out(in.size());
        const std::size_t whole = in.size() / 16 * 16;
        if (mode == cmCFB8bit) {
            for (std::size_t i = 0; i < in.size(); ++i) {
                Block t;
                o_.encrypt(cv_.data(), t.data());
                out[i] = in[i] ^ t[0];
                const std::uint8_t c = encrypt ? out[i] : in[i];
                std::rotate(cv_.begin(), cv_.begin() + 1, cv_.end());
                cv_[15] = c;
            }
            return out;
        }
        for (std::size_t b = 0; b < whole; b += 16) {
            const std::uint8_t* p = in.data() + b;
            std::uint8_t* q = out.data() + b;
            Block t;
            switch (mode) {
                case cmCBC:
                    if (encrypt) {
                        for (int k = 0; k < 16; ++k)
                            t[k] = p[k] ^ cv_[k];
                        o_.encrypt(t.data(), cv_.data());
                        std::copy(cv_.begin(), cv_.end(), q);
                    } else {
                        o_.decrypt(p, t.data());
                        for (int k = 0; k < 16; ++k)
                            q[k] = t[k] ^ cv_[k];
                        std::copy(p, p + 16, cv_.begin());
                    }
                    break;
                case cmCFBblock:
                    o_.encrypt(cv_.data(), cv_.data());
                    for (int k = 0; k < 16; ++k)
                        q[k] = p[k] ^ cv_[k];
                    std::copy(encrypt ? q : p, (encrypt ? q : p) + 16, cv_.begin());
                    break;
                case cmOFB:
                    o_.encrypt(cv_.data(), cv_.data());
                    for (int k = 0; k < 16; ++k)
                        q[k] = p[k] ^ cv_[k];
                    break;
                case cmCTR:
                    o_.encrypt(cv_.data(), t.data());
                    Increment();
                    for (int k = 0; k < 16; ++k)
                        q[k] = p[k] ^ t[k];
                    break;
                case cmCFB8bit:
                    break;
            }
        }
        if (const std::size_t r = in.size() - whole; r != 0) {
            Block t;
            if (mode == cmCTR) {
                o_.encrypt(cv_.data(), t.data());
                Increment();
            } else {
                o_.encrypt(cv_.data(), cv_.data());
                t = cv_;
            }
            for (std::size_t k = 0; k < r; ++k)
                out[whole + k] = in[whole + k] ^ t[k];
        }
        return out;
    }

  private:
    using Block = std::array<std::uint8_t, 16>;

    void Increment() {
        for (int i = 15; i >= 0; --i)
            if (++cv_[i] != 0)
                break;
    }

    BlockOracle o_;
    Block cv_;
};

// Every Rijndael kernel, whether or not this CPU has it.
inline constexpr RijndaelKernel kRijndaelKernels[] = {RijndaelKernel::Tables,
                                                      RijndaelKernel::VectorPermutation,
                                                      RijndaelKernel::AesNi, RijndaelKernel::Vaes};

// The kernels this CPU can run: a test loops over these.
inline std::vector<RijndaelKernel> AvailableRijndaelKernels() {
    std::vector<RijndaelKernel> out;
    for (RijndaelKernel k : kRijndaelKernels)
        if (RijndaelKernelAvailable(k))
            out.push_back(k);
    return out;
}

// Why a kernel's test cannot run here, for the skip message; empty when it can.
inline std::string MissingKernel(std::optional<RijndaelKernel> kernel) {
    if (!kernel || RijndaelKernelAvailable(*kernel))
        return {};
    return "this CPU cannot run the Rijndael kernel " + std::string(RijndaelKernelName(*kernel)) +
           "; its tests run only on CPUs that have it";
}

// A cipher under test: which class, and for Rijndael which kernel.
struct CipherCase {
    const char* name;
    int kind;  // 0 RC6, 1 Rijndael
    std::optional<RijndaelKernel> kernel;

    std::unique_ptr<BlockCipher> Make() const {
        if (kind == 0)
            return std::make_unique<Rc6>();
        return std::make_unique<Rijndael>();
    }
    BlockOracle Oracle(const Bytes& key) const {
        if (kind == 0)
            return CryptoppRc6Block(key);
        // Our Rijndael pads a short key with zeros to the next AES size.
        Bytes padded = key;
        padded.resize(key.size() <= 16 ? 16 : key.size() <= 24 ? 24 : 32, 0);
        return OpenSslAesBlock(padded);
    }
    // Key lengths in bytes worth trying for this cipher.
    std::vector<std::size_t> KeySizes() const {
        if (kind == 0)
            return {1, 5, 16, 20, 24, 32, 33, 100, 255, 256};
        return {1, 16, 17, 20, 24, 25, 32};
    }
};

inline const CipherCase kCipherCases[] = {
    {"Rc6", 0, std::nullopt},
    {"RijndaelTables", 1, RijndaelKernel::Tables},
    {"RijndaelVperm", 1, RijndaelKernel::VectorPermutation},
    {"RijndaelAesNi", 1, RijndaelKernel::AesNi},
    {"RijndaelVaes", 1, RijndaelKernel::Vaes},
};

// Runs Rijndael on one kernel for the life of a test, then goes back to the automatic choice.
class KernelScope {
  public:
    explicit KernelScope(std::optional<RijndaelKernel> kernel) { ForceRijndaelKernel(kernel); }
    ~KernelScope() { ForceRijndaelKernel(std::nullopt); }
    KernelScope(const KernelScope&) = delete;
    KernelScope& operator=(const KernelScope&) = delete;
};

}  // namespace vorn::crypto::testing
