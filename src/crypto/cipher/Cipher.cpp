// Key-size checking, pass-phrase keying, and the stream and text wrappers every cipher shares.
#include "crypto/cipher/Cipher.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "crypto/Wipe.h"
#include "crypto/encoding/Base64.h"

namespace vorn::crypto {

void Cipher::InitKey(const void* /*key*/, std::uint32_t sizeBits, const void* /*iv*/) {
    if (initialized_)
        Wipe();
    const auto maxBits = static_cast<std::int64_t>(MaxKeySize());
    if (sizeBits == 0 || sizeBits % 4 != 0 || static_cast<std::int64_t>(sizeBits) > maxBits)
        throw CipherError("Invalid key size");
    initialized_ = true;
}

void Cipher::Wipe() {
    initialized_ = false;
}

std::string Cipher::EncryptText(std::string_view text) {
    std::string bytes(text);
    Encrypt(bytes.data(), bytes.data(), bytes.size());
    return Base64Encode(bytes);
}

std::string Cipher::DecryptText(std::string_view text) {
    std::string bytes = Base64Decode(text);
    Decrypt(bytes.data(), bytes.data(), bytes.size());
    return bytes;
}

void Cipher::InitFromPassphrase(std::string_view passphrase, const HashKind& kind) {
    if (initialized_)
        Wipe();
    std::vector<std::uint8_t> digest;
    try {
        if (kind.hashSize <= 0 || kind.hashSize % 8 != 0 || kind.create == nullptr)
            throw CipherError("bad hash kind");
        digest.resize(static_cast<std::size_t>(kind.hashSize) / 8);
        {
            std::unique_ptr<Hash> hash = kind.Create();
            hash->Init();
            hash->UpdateFromText(passphrase);
            hash->Final(digest.data());
        }
        const int keyBits = std::min(MaxKeySize(), kind.hashSize);
        if (keyBits <= 0)
            throw CipherError("bad key size");
        InitKey(digest.data(), static_cast<std::uint32_t>(keyBits));
    } catch (...) {
        SecureFill(digest.data(), digest.size(), 0xFF);
        if (initialized_)
            Wipe();
        throw CipherError("Unable to allocate sufficient memory for hash digest");
    }
    SecureFill(digest.data(), digest.size(), 0xFF);
}

template <class Op>
std::uint64_t Cipher::StreamTo(std::istream& source, std::ostream& target, std::uint64_t size,
                               Op op) {
    constexpr std::uint64_t kPiece = 8192;
    std::array<char, kPiece> piece;
    std::uint64_t total = 0;
    // The piece holds plaintext on one side or the other: wipe it however we leave.
    struct Scrub {
        std::array<char, kPiece>& p;
        ~Scrub() { SecureZero(p.data(), p.size()); }
    } scrub{piece};
    // An unkeyed object fails here even when there is nothing to read.
    (this->*op)(nullptr, nullptr, 0);
    // istream::read only comes back short at the end of the source, so every piece but the
    // last is whole whatever the source's own buffering, and the count may be an upper bound.
    auto step = [&](std::uint64_t want) {
        source.read(piece.data(), static_cast<std::streamsize>(want));
        if (source.bad())
            throw std::ios_base::failure("Unable to read the source stream");
        const auto got = static_cast<std::size_t>(source.gcount());
        total += got;
        (this->*op)(piece.data(), piece.data(), got);
        if (got != 0) {
            target.write(piece.data(), static_cast<std::streamsize>(got));
            if (!target)
                throw std::ios_base::failure("Unable to write the target stream");
        }
        return got == want;
    };
    for (std::uint64_t i = 0; i < size / kPiece; ++i)
        if (!step(kPiece))
            return total;
    if (size % kPiece != 0)
        step(size % kPiece);
    return total;
}

std::uint64_t Cipher::EncryptStreamTo(std::istream& source, std::ostream& target,
                                      std::uint64_t size) {
    return StreamTo(source, target, size, &Cipher::Encrypt);
}

std::uint64_t Cipher::DecryptStreamTo(std::istream& source, std::ostream& target,
                                      std::uint64_t size) {
    return StreamTo(source, target, size, &Cipher::Decrypt);
}

}  // namespace vorn::crypto
