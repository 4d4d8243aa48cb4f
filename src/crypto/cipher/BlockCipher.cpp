// Routing of Encrypt and Decrypt by chaining mode, and the 8-bit CFB text wrappers.
#include "crypto/cipher/BlockCipher.h"

#include "crypto/encoding/Base64.h"

namespace vorn::crypto {

// Throws BlockCipherError when Initialized() is false, so a caller stops before any data is
// touched.
void BlockCipher::RequireKeyed() const {
    if (!Initialized())
        throw BlockCipherError("Cipher not initialized");
}

void BlockCipher::Encrypt(const void* in, void* out, std::size_t size) {
    // cmCBC breaks out instead of returning, so CBC runs below the switch; any mode_ value that no
    // case names also lands there.
    switch (mode_) {
        case cmCFB8bit:
            return EncryptCFB8bit(in, out, size);
        case cmCFBblock:
            return EncryptCFBblock(in, out, size);
        case cmOFB:
            return EncryptOFB(in, out, size);
        case cmCTR:
            return EncryptCTR(in, out, size);
        case cmCBC:
            break;
    }
    EncryptCBC(in, out, size);
}

void BlockCipher::Decrypt(const void* in, void* out, std::size_t size) {
    // Routes like Encrypt, with the same CBC fallthrough for unlisted modes.
    switch (mode_) {
        case cmCFB8bit:
            return DecryptCFB8bit(in, out, size);
        case cmCFBblock:
            return DecryptCFBblock(in, out, size);
        case cmOFB:
            return DecryptOFB(in, out, size);
        case cmCTR:
            return DecryptCTR(in, out, size);
        case cmCBC:
            break;
    }
    DecryptCBC(in, out, size);
}

std::string BlockCipher::EncryptText(std::string_view text) {
    RequireKeyed();  // before the plaintext is copied anywhere
    std::string bytes(text);
    // Works in place on the copy. 8-bit CFB leaves the length unchanged, so no padding is added
    // before the Base64 step.
    EncryptCFB8bit(bytes.data(), bytes.data(), bytes.size());
    return Base64Encode(bytes);
}

std::string BlockCipher::DecryptText(std::string_view text) {
    // The decoded bytes are decrypted in place and returned raw, not as Base64.
    std::string bytes = Base64Decode(text);
    DecryptCFB8bit(bytes.data(), bytes.data(), bytes.size());
    return bytes;
}

}  // namespace vorn::crypto
