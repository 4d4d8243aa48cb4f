// Reading a key file for display: the integrity count, seven owner lines and two fingerprints.
#include "operations/keyinfo/KeyInfo.h"

#include <algorithm>
#include <system_error>

#include "crypto/Wipe.h"
#include "crypto/cipher/Rc6.h"
#include "crypto/cipher/Rijndael.h"
#include "crypto/encoding/Hex.h"
#include "crypto/hash/Sha1.h"
#include "crypto/hash/Sha512.h"
#include "platform/Cp1251.h"
#include "platform/SettingNames.h"
#include "platform/SettingsStore.h"
#include "platform/TextLines.h"
#include "service/KeyFile.h"
#include "service/KeyFileOnDisk.h"

namespace vorn::operations {
namespace {

constexpr std::size_t kHeaderSize = 22;
constexpr std::size_t kFillerSize = 20000;
constexpr std::size_t kFingerprintBytes = 13;
// More differing positions than this and the key counts as damaged.
constexpr int kTolerance = 3;

}  // namespace

std::string KeyFilePassphrase(const platform::SettingsStore& settings) {
    if (auto v = settings.ReadText(platform::settings::KeyFilePassphrase))
        return platform::EncodeCp1251(*v);
    return std::string(service::kBuiltInKeyFilePassphrase);
}

KeyInfo ReadKeyInfo(std::string_view keyFile, std::string_view keyFilePassphrase) {
    KeyInfo info;
    if (keyFile.size() < kHeaderSize + kFillerSize) {
        info.outcome = KeyInfoOutcome::TooShort;
        return info;
    }
    const auto* header = reinterpret_cast<const unsigned char*>(keyFile.data());
    std::string body(keyFile.substr(kHeaderSize + kFillerSize));

    // D: the digest followed by three zero bytes; header byte i is compared with D[i + 1].
    unsigned char digest[23] = {};
    crypto::Sha1 sha1;
    sha1.Init();
    sha1.UpdateFromText(body);
    sha1.Final(digest);
    for (std::size_t i = 0; i < kHeaderSize; ++i)
        if (header[i] != digest[i + 1])
            ++info.differingPositions;
    if (info.differingPositions > kTolerance) {
        info.outcome = KeyInfoOutcome::Damaged;
        crypto::SecureZero(digest, sizeof digest);
        return info;
    }

    crypto::Rijndael outer;
    outer.InitFromPassphrase(keyFilePassphrase, crypto::HashKindOf<crypto::Sha512>());
    outer.Decrypt(body.data(), body.data(), body.size());
    outer.Wipe();

    crypto::Rc6 lines;
    lines.InitFromPassphrase(keyFilePassphrase, crypto::HashKindOf<crypto::Sha1>());
    std::string_view rest(body);
    for (std::string& line : info.lines)
        line = lines.DecryptText(std::string(platform::NextLine(rest)));
    lines.Wipe();
    crypto::SecureClear(body);

    info.seal = crypto::HexText(digest, kFingerprintBytes);
    info.signature = crypto::HexText(header, kFingerprintBytes);
    info.outcome = KeyInfoOutcome::Read;
    crypto::SecureZero(digest, sizeof digest);
    return info;
}

KeyInfo ReadKeyInfoFile(const std::filesystem::path& path, std::string_view keyFilePassphrase) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return {};
    const service::LoadedKeyFile loaded = service::LoadKeyFile(path);
    if (loaded.tooLarge) {
        KeyInfo info;
        info.differingPositions = loaded.differences;
        info.outcome =
            loaded.differences > kTolerance ? KeyInfoOutcome::Damaged : KeyInfoOutcome::TooLarge;
        return info;
    }
    return ReadKeyInfo(loaded.bytes, keyFilePassphrase);
}

}  // namespace vorn::operations
