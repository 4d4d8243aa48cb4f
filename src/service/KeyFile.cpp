// Writing and reading the personal key file entirely in memory.
#include "service/KeyFile.h"

#include <algorithm>
#include <istream>
#include <optional>
#include <ostream>

#include "crypto/Wipe.h"
#include "crypto/cipher/Rc6.h"
#include "crypto/cipher/Rijndael.h"
#include "crypto/hash/Sha1.h"
#include "crypto/hash/Sha512.h"
#include "crypto/random/SystemRandom.h"
#include "platform/Cp1251.h"
#include "platform/SettingsStore.h"
#include "platform/TextLines.h"
#include "service/MemoryStreams.h"

namespace vorn::service {

namespace {

using crypto::SecureClear;

// Where the line fields sit in the key text, in line order.
std::string* Lines(KeyFileFields& f, int i) {
    // The order of this array is the order of the lines in the key text, so it fixes the file
    // format; i must lie in 0..7.
    std::string* const all[] = {&f.date,  &f.time, &f.name, &f.label,
                                &f.email, &f.www,  &f.type, &f.password};
    return all[i];
}
const std::string* Lines(const KeyFileFields& f, int i) {
    return Lines(const_cast<KeyFileFields&>(f), i);
}
constexpr int kLineCount = 8;

// The outer layer: the whole key text through Rijndael keyed with SHA-512 of the pass phrase.
std::string OuterLayer(std::string_view in, std::string_view passphrase, bool encrypt) {
    crypto::Rijndael cipher;
    cipher.InitFromPassphrase<crypto::Sha512>(passphrase);
    ViewSource sourceBuf(in);
    std::istream source(&sourceBuf);
    std::string out;
    // The output string is reserved at the input's size before any byte is written, and the cipher
    // is wiped before the result is returned.
    StringSink targetBuf(out, in.size());
    std::ostream target(&targetBuf);
    if (encrypt)
        cipher.EncryptStreamTo(source, target, in.size());
    else
        cipher.DecryptStreamTo(source, target, in.size());
    cipher.Wipe();
    return out;
}

}  // namespace

// Clears each string reached through Lines, so a field added to the struct but not to Lines would
// not be overwritten.
KeyFileFields::~KeyFileFields() {
    for (int i = 0; i < kLineCount; ++i)
        SecureClear(*Lines(*this, i));
}

KeyFileReading::~KeyFileReading() {
    crypto::SecureZero(bodyDigest.data(), bodyDigest.size());
}

std::string KeyFilePassphrase(const platform::SettingsStore& settings) {
    const std::optional<std::string> stored =
        settings.ReadText(platform::settings::KeyFilePassphrase);
    // A stored setting is used even when it is empty; only a missing one falls back to the
    // built-in phrase, and either is converted to CP1251 bytes.
    return platform::EncodeCp1251(stored ? *stored : std::string(kBuiltInKeyFilePassphrase));
}

std::array<std::uint8_t, 20> KeyBodyDigest(std::string_view body) {
    std::array<std::uint8_t, 20> digest{};
    crypto::Sha1 sha;
    sha.Init();
    // Fed in pieces: Update takes 32-bit sizes.
    for (std::size_t pos = 0; pos < body.size(); pos += 1u << 30) {
        const std::size_t n = std::min<std::size_t>(body.size() - pos, 1u << 30);
        sha.Update(body.data() + pos, static_cast<std::uint32_t>(n));
    }
    sha.Final(digest.data());
    return digest;
}

int CountHeaderDifferences(std::string_view storedHeader,
                           const std::array<std::uint8_t, 20>& digest) {
    int count = 0;
    for (std::size_t i = 0; i < kKeyHeaderSize; ++i) {
        // Position i holds digest byte i+1 for i 0..18 and zero for 19..21, so digest byte 0 is
        // never compared; a header shorter than 22 bytes counts its missing positions as zeros.
        const std::uint8_t expected = i + 1 < digest.size() ? digest[i + 1] : 0;
        const std::uint8_t stored =
            i < storedHeader.size() ? static_cast<std::uint8_t>(storedHeader[i]) : 0;
        if (stored != expected)
            ++count;
    }
    return count;
}

std::string BuildKeyFile(const KeyFileFields& fields, std::string_view passphrase) {
    // The eight lines run on one engine: each line starts where the previous one left the
    // chaining value, so a reader must decrypt them in the same order.
    std::string keyText;
    // Sized once for the eight Base64 lines: the text holds the password's line.
    std::size_t textSize = 0;
    for (int i = 0; i < kLineCount; ++i)
        textSize += (Lines(fields, i)->size() + 2) / 3 * 4 + 2;
    keyText.reserve(textSize);
    {
        crypto::Rc6 lines;
        lines.InitFromPassphrase<crypto::Sha1>(passphrase);
        for (int i = 0; i < kLineCount; ++i) {
            keyText += lines.EncryptText(*Lines(fields, i));
            keyText += "\r\n";
        }
        lines.Wipe();
    }
    const std::string body = OuterLayer(keyText, passphrase, true);
    // The plain key text, password line included, is cleared as soon as the outer layer has
    // produced the body.
    SecureClear(keyText);

    auto digest = KeyBodyDigest(body);
    std::string file;
    file.reserve(kKeyBodyOffset + body.size());
    // Digest bytes 1..19 followed by 22 - 19 = 3 zeros, the form CountHeaderDifferences expects,
    // so a freshly built file counts 0 differences.
    file.append(reinterpret_cast<const char*>(digest.data()) + 1, digest.size() - 1);
    file.append(kKeyHeaderSize - (digest.size() - 1), '\0');
    crypto::SecureZero(digest.data(), digest.size());
    for (std::size_t i = 0; i < kKeyFillerSize; ++i)
        file.push_back(static_cast<char>(crypto::SystemRandom::Random(4294966272u) & 0xFF));
    file += body;
    return file;
}

KeyFileStatus KeyFileStatusOf(int differences, bool tooLarge) {
    // The integrity test comes first: 4 differences give Damaged even for a file that is also too
    // large, while 3 with tooLarge give TooLarge.
    if (differences > kKeyHeaderTolerance)
        return KeyFileStatus::Damaged;
    return tooLarge ? KeyFileStatus::TooLarge : KeyFileStatus::Ok;
}

KeyFileReading ReadKeyFile(std::string_view bytes, std::string_view passphrase,
                           KeyFileLines wanted) {
    KeyFileReading reading;
    // Below 22 + 20000 bytes nothing is hashed: differences and both arrays stay zero.
    if (bytes.size() < kKeyBodyOffset) {
        reading.status = KeyFileStatus::TooShort;
        return reading;
    }
    const std::string_view body = bytes.substr(kKeyBodyOffset);
    std::copy_n(bytes.begin(), kKeyHeaderSize, reading.header.begin());
    reading.bodyDigest = KeyBodyDigest(body);
    reading.differences =
        CountHeaderDifferences(bytes.substr(0, kKeyHeaderSize), reading.bodyDigest);
    reading.status = KeyFileStatusOf(reading.differences, bytes.size() > kKeyFileMaxSize);
    // A damaged or too large file returns before any decryption, with only the count and the two
    // arrays filled.
    if (reading.status != KeyFileStatus::Ok)
        return reading;

    std::string keyText = OuterLayer(body, passphrase, false);
    crypto::Rc6 lines;
    lines.InitFromPassphrase<crypto::Sha1>(passphrase);
    // The password is the eighth line, so WithoutPassword decrypts only the first seven and leaves
    // it empty.
    const int count = wanted == KeyFileLines::All ? kLineCount : kLineCount - 1;
    std::string_view rest(keyText);
    // A fresh Rc6 keyed as in BuildKeyFile decrypts the lines in the order they were written, each
    // continuing from the chaining value the previous one left.
    for (int i = 0; i < count; ++i)
        *Lines(reading.fields, i) = lines.DecryptText(platform::NextLine(rest));
    lines.Wipe();
    SecureClear(keyText);
    return reading;
}

}  // namespace vorn::service
