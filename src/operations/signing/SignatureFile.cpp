// Writing and reading the bytes of signature files, all in memory.
#include "operations/signing/SignatureFile.h"

#include <array>
#include <cstring>

#include "crypto/ByteOrder.h"
#include "crypto/ConstantTime.h"
#include "crypto/Wipe.h"
#include "crypto/cipher/Rc6.h"
#include "crypto/hash/Md5.h"
#include "crypto/random/SystemRandom.h"
#include "platform/Cp1251.h"
#include "platform/SettingNames.h"
#include "platform/SettingsStore.h"
#include "platform/TextLines.h"

namespace vorn::operations {
namespace {

constexpr std::size_t kIdSize = 4;
constexpr std::size_t kCheckSize = 8;
// The header after the mask byte is 12 bytes: a 4-byte cipher Id, then an 8-byte check block made
// of two 4-byte halves.
constexpr std::size_t kHeaderSize = kIdSize + kCheckSize;

}  // namespace

SignaturePassphrases SignaturePassphrases::FromSettings(const platform::SettingsStore& settings) {
    SignaturePassphrases p;
    // Pass phrases are keyed as CP1251 bytes; the stored settings are UTF-8.
    if (auto v = settings.ReadText(platform::settings::SignLinePassphrase))
        p.line = platform::EncodeCp1251(*v);
    if (auto v = settings.ReadText(platform::settings::SignFilePassphrase))
        p.file = platform::EncodeCp1251(*v);
    return p;
}

std::string SealSignature(const SignaturePassphrases& passphrases, const SignatureLines& lines) {
    std::string body;
    {
        crypto::Rc6 lineCipher;
        lineCipher.InitFromPassphrase(passphrases.line, crypto::HashKindOf<crypto::Md5>());
        for (const std::string* text :
             {&lines.owner, &lines.digest, &lines.fileName, &lines.signedAt}) {
            body += lineCipher.EncryptText(*text);
            body += "\r\n";
        }
        lineCipher.Wipe();
    }

    // Layout: byte 0 is the mask, bytes 1 to 12 are the header, and the line body follows.
    std::string file(1 + kHeaderSize + body.size(), '\0');
    char* inner = file.data() + 1;
    crypto::StoreLe32(inner, kSignatureCipherId);
    const std::uint32_t low = crypto::SystemRandom::Random(65535);
    const std::uint32_t high = crypto::SystemRandom::Random(65535);
    // Two random halves make one 32-bit check value. For example, low 1 and high 2 give 1 + 65536
    // × 2 = 131073.
    const std::uint32_t check = low + 65536u * high;
    crypto::StoreLe32(inner + kIdSize, check);
    // The value is written twice so that, after decryption, equal halves show the right file pass
    // phrase and an undamaged header.
    crypto::StoreLe32(inner + kIdSize + 4, check);
    std::memcpy(inner + kHeaderSize, body.data(), body.size());

    crypto::Rc6 fileCipher;
    fileCipher.InitFromPassphrase(passphrases.file, crypto::HashKindOf<crypto::Md5>());
    // The check block is the cipher's first operation; the body continues on its chain.
    fileCipher.Encrypt(inner + kIdSize, inner + kIdSize, kCheckSize);
    fileCipher.Encrypt(inner + kHeaderSize, inner + kHeaderSize, body.size());
    fileCipher.Wipe();

    // Only the low byte of the random value is kept as the mask. It is XORed into every byte after
    // byte 0, and the Id is masked but not encrypted.
    const auto mask = static_cast<char>(crypto::SystemRandom::Random(4294966784u) & 0xFF);
    file[0] = mask;
    for (std::size_t i = 1; i < file.size(); ++i)
        file[i] = static_cast<char>(file[i] ^ mask);
    return file;
}

OpenedSignature OpenSignature(const SignaturePassphrases& passphrases, std::string_view file) {
    OpenedSignature opened;
    // Anything shorter than 13 bytes returns not intact, with empty lines.
    if (file.size() < 1 + kHeaderSize)
        return opened;
    const char mask = file[0];
    std::string inner(file.substr(1));
    for (char& c : inner)
        c = static_cast<char>(c ^ mask);

    crypto::Rc6 fileCipher;
    fileCipher.InitFromPassphrase(passphrases.file, crypto::HashKindOf<crypto::Md5>());
    fileCipher.Decrypt(inner.data() + kIdSize, inner.data() + kIdSize, kCheckSize);
    // The two 4-byte halves are compared in constant time. A mismatch returns not intact with
    // empty lines, before the body is decrypted.
    if (!crypto::ConstantTimeEqual(inner.data() + kIdSize, inner.data() + kIdSize + 4, 4)) {
        fileCipher.Wipe();
        return opened;
    }
    opened.intact = true;
    char* body = inner.data() + kHeaderSize;
    // The body may be empty; NextLine then yields empty texts for all four lines.
    const std::size_t bodySize = inner.size() - kHeaderSize;
    fileCipher.Decrypt(body, body, bodySize);
    fileCipher.Wipe();

    crypto::Rc6 lineCipher;
    lineCipher.InitFromPassphrase(passphrases.line, crypto::HashKindOf<crypto::Md5>());
    std::string_view rest(body, bodySize);
    for (std::string* text : {&opened.lines.owner, &opened.lines.digest, &opened.lines.fileName,
                              &opened.lines.signedAt}) {
        *text = lineCipher.DecryptText(std::string(platform::NextLine(rest)));
    }
    lineCipher.Wipe();
    return opened;
}

}  // namespace vorn::operations
