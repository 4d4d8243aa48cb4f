// The stored formats' building blocks from outside implementations only: pass-phrase keys by
// OpenSSL digests, freshly keyed ciphers modelled on OpenSSL AES or Crypto++ RC6, and Base64
// by OpenSSL. Fixtures assembled from these catch a fault made alike in writer and reader.
#pragma once

#include <openssl/evp.h>

#include <string>
#include <string_view>

#include "crypto/cipher/CipherOracles.h"

namespace vorn::crypto::testing {

// The digest of a pass phrase, cut to `keyBytes`: the key InitFromPassphrase derives.
inline Bytes PassphraseKey(const EVP_MD* digest, std::string_view passphrase,
                           std::size_t keyBytes) {
    Bytes d(EVP_MAX_MD_SIZE);
    unsigned n = 0;
    EVP_Digest(passphrase.data(), passphrase.size(), d.data(), &n, digest, nullptr);
    d.resize(std::min<std::size_t>(n, keyBytes));
    return d;
}

// A cipher right after keying: its chaining value is the encrypted zero block.
inline ModeModel FreshlyKeyed(const BlockOracle& oracle) {
    const std::uint8_t zero[16] = {};
    std::uint8_t iv[16];
    oracle.encrypt(zero, iv);
    return ModeModel(oracle, iv);
}

inline std::string OracleBase64(const Bytes& bytes) {
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes.data(),
                                  static_cast<int>(bytes.size()));
    text.resize(static_cast<std::size_t>(n));
    return text;
}

inline Bytes ToBytes(std::string_view s) {
    return Bytes(s.begin(), s.end());
}
inline std::string ToString(const Bytes& b) {
    return std::string(b.begin(), b.end());
}

// EncryptText on a running cipher: CFB-8, then Base64.
inline std::string OracleEncryptText(ModeModel& cipher, std::string_view text) {
    return OracleBase64(cipher.Run(cmCFB8bit, true, ToBytes(text)));
}

}  // namespace vorn::crypto::testing
