// The base of every cipher kind: identity, key-size checking, pass-phrase keying, streams, text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "crypto/hash/Hash.h"

namespace vorn::crypto {

// Keying failures: "Invalid key size", "Unable to allocate sufficient memory for hash digest".
class CipherError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A cipher object. Keyed by InitKey or InitFromPassphrase; every later call runs on from the
// chaining state the previous call left, so a stored format is read back by repeating the
// writer's calls, with the same sizes, on an object keyed the same way.
//
// Every cipher class C declares `static constexpr int kId`, `kMaxKeySize`,
// `static constexpr std::string_view kAlgorithm` and `static bool SelfTest()`, so that its
// identity can be asked without an object.
class Cipher {
  public:
    static constexpr int kId = -1;
    static constexpr std::string_view kAlgorithm = {};
    static constexpr int kMaxKeySize = -1;
    static bool SelfTest() { return false; }

    Cipher() = default;
    Cipher(const Cipher&) = delete;
    Cipher& operator=(const Cipher&) = delete;
    virtual ~Cipher() = default;

    virtual int Id() const { return kId; }
    virtual std::string Algorithm() const { return std::string(kAlgorithm); }
    virtual int MaxKeySize() const { return kMaxKeySize; }  // bits

    // Keys the object with the first sizeBits / 8 bytes of key. sizeBits must be above 0, a
    // multiple of 4 and at most MaxKeySize(), else CipherError("Invalid key size") and the
    // object is left not keyed. iv, when given, is BlockSize()/8 bytes.
    virtual void InitKey(const void* key, std::uint32_t sizeBits, const void* iv = nullptr);
    // Forgets the key; the object must be keyed again before use.
    virtual void Wipe();
    virtual void ResetChain() = 0;
    // Output length always equals input length; in and out may be the same buffer.
    virtual void Encrypt(const void* in, void* out, std::size_t size) = 0;
    virtual void Decrypt(const void* in, void* out, std::size_t size) = 0;
    // The Base64 form of the encrypted bytes of an 8-bit text, and back.
    virtual std::string EncryptText(std::string_view text);
    virtual std::string DecryptText(std::string_view text);

    // Keys the object with the digest of the pass phrase's bytes under the hash kind, cut to
    // MaxKeySize(); the IV is the default one. Any failure is
    // CipherError("Unable to allocate sufficient memory for hash digest").
    void InitFromPassphrase(std::string_view passphrase, const HashKind& kind);
    template <class H>
    void InitFromPassphrase(std::string_view passphrase) {
        InitFromPassphrase(passphrase, HashKindOf<H>());
    }

    // Encrypts up to size bytes from source's position to target's, in 8192-byte pieces,
    // and answers the number of bytes read. A source that ends early is not an error: its
    // bytes are processed exactly as with the exact count. A target that fails to take the
    // bytes throws std::ios_base::failure.
    std::uint64_t EncryptStreamTo(std::istream& source, std::ostream& target, std::uint64_t size);
    std::uint64_t DecryptStreamTo(std::istream& source, std::ostream& target, std::uint64_t size);

    bool Initialized() const { return initialized_; }

  protected:
    void SetInitialized(bool on) { initialized_ = on; }

  private:
    template <class Op>
    std::uint64_t StreamTo(std::istream& source, std::ostream& target, std::uint64_t size, Op op);

    bool initialized_ = false;
};

}  // namespace vorn::crypto
