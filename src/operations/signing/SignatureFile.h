// The signature file (.fsig): four encrypted lines under a masked, check-blocked RC6 layer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vorn::platform {
class SettingsStore;
}

namespace vorn::operations {

// The built-in pass phrases of the two signature ciphers. Every signature file ever written
// is keyed from them, in every installation alike: these values never change.
inline constexpr std::string_view kBuiltInSignLinePassphrase =
    "06AC0AA9-10B3-45B8-A143-9A369523009D";
inline constexpr std::string_view kBuiltInSignFilePassphrase =
    "69E93405-FD08-48E1-8EDD-AC943FEC2897";

// The cipher Id written into every signature file (that of Rc6).
inline constexpr std::uint32_t kSignatureCipherId = 4;

struct SignaturePassphrases {
    std::string line{kBuiltInSignLinePassphrase};
    std::string file{kBuiltInSignFilePassphrase};

    // The settings SignLinePassphrase and SignFilePassphrase, each the built-in value when
    // the setting is missing.
    static SignaturePassphrases FromSettings(const platform::SettingsStore& settings);
};

// The four lines of a signature, 8-bit ANSI texts.
struct SignatureLines {
    std::string owner;     // UserData of the key
    std::string digest;    // MD5 of the signed file, upper-case hex
    std::string fileName;  // the signed file's name without its folder
    std::string signedAt;  // date and time of signing

    bool operator==(const SignatureLines&) const = default;
};

// The whole signature file: mask byte, then Id, check block and the encrypted line file, all
// XORed with the mask. The check values and the mask byte are drawn from SystemRandom.
std::string SealSignature(const SignaturePassphrases& passphrases, const SignatureLines& lines);

struct OpenedSignature {
    // The check block decrypted to two equal halves. Only this decides whether a signature
    // is intact; the lines are read whatever the body holds.
    bool intact = false;
    SignatureLines lines;  // empty unless intact
};

// Reads a signature file's bytes. Never throws on malformed input: a file too short for its
// header is not intact; missing lines read as empty texts.
OpenedSignature OpenSignature(const SignaturePassphrases& passphrases, std::string_view file);

}  // namespace vorn::operations
