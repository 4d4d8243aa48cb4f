// Writing and opening crypto editor notes.
#include "operations/notes/CryptoNote.h"

#include <system_error>

#include "crypto/ConstantTime.h"
#include "crypto/Wipe.h"
#include "crypto/cipher/Rijndael.h"
#include "crypto/hash/Sha1.h"
#include "operations/notes/Rtf.h"
#include "platform/FileExtension.h"
#include "service/AtomicFile.h"
#include "service/SmallFile.h"

namespace vorn::operations {
namespace {

// CR LF separates the password line from the text when a note is written.
constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

std::filesystem::path NotePath(const std::filesystem::path& chosen) {
    return platform::ChangeFileExt(chosen, ".cred");
}

// The password serves both as the cipher's key and as the first plaintext line, and OpenNote
// checks that line to detect a wrong password. Reserving the exact size keeps the plaintext in one
// buffer, which SecureClear then wipes.
std::string EncryptNoteText(std::string_view password, std::string_view text) {
    std::string plain;
    plain.reserve(password.size() + kLineEnd.size() + text.size());
    plain.append(password).append(kLineEnd).append(text);
    crypto::Rijndael cipher;
    cipher.InitFromPassphrase(password, crypto::HashKindOf<crypto::Sha1>());
    std::string b = cipher.EncryptText(plain);
    // Once B exists, the cipher's key state and the plaintext are both wiped. Only the Base64 text
    // is returned.
    cipher.Wipe();
    crypto::SecureClear(plain);
    return b;
}

std::string NoteDocument(std::string_view password, std::string_view text) {
    return WriteRtf(EncryptNoteText(password, text));
}

// Text that LooksLikeRtf accepts is stripped to its plain text. Any other content is taken as bare
// Base64.
std::string NoteCipherText(std::string_view fileContent) {
    if (LooksLikeRtf(fileContent))
        return RtfToPlainText(fileContent);
    return std::string(fileContent);
}

// An empty password returns the default NoPassword result without decrypting anything.
NoteOpenResult OpenNote(std::string_view fileContent, std::string_view password,
                        std::string_view openedAt) {
    NoteOpenResult result;
    if (password.empty())
        return result;
    crypto::Rijndael cipher;
    cipher.InitFromPassphrase(password, crypto::HashKindOf<crypto::Sha1>());
    std::string plain = cipher.DecryptText(NoteCipherText(fileContent));
    cipher.Wipe();

    // The first line ends at the first line break of any kind, as the editor splits lines.
    const std::size_t lineEnd = plain.find_first_of("\r\n");
    const std::string_view firstLine = std::string_view(plain).substr(0, lineEnd);
    // The comparison is constant-time. On a mismatch the plaintext is wiped and body and text stay
    // empty.
    if (!crypto::ConstantTimeEqual(firstLine, password)) {
        crypto::SecureClear(plain);
        result.outcome = NoteOpenOutcome::WrongPassword;
        return result;
    }
    // For example, "pw\r\nhi" gives lineEnd 2, bodyStart 3, then 4 because plain[3] is '\n', so
    // the body is "hi". "pw\nhi" gives bodyStart 3. With no line break at all, bodyStart stays at
    // size and the body is empty.
    std::size_t bodyStart = plain.size();
    if (lineEnd != std::string::npos) {
        bodyStart = lineEnd + 1;
        if (plain[lineEnd] == '\r' && bodyStart < plain.size() && plain[bodyStart] == '\n')
            ++bodyStart;
    }
    result.outcome = NoteOpenOutcome::Opened;
    result.body = plain.substr(bodyStart);
    // For example, an openedAt of "01.02.03 04:05:06" and a body of "hi" give the text "01.02.03
    // 04:05:06\r\nhi".
    result.text.reserve(openedAt.size() + kLineEnd.size() + result.body.size());
    result.text.append(openedAt).append(kLineEnd).append(result.body);
    crypto::SecureClear(plain);
    return result;
}

// An empty password (NoPassword) or an empty text (EmptyText) returns before a path is set, and
// nothing is written. Mode 0666 is passed to the atomic write.
NoteSaveResult SaveNote(const std::filesystem::path& chosen, std::string_view password,
                        std::string_view text, service::ExistingTarget existing) {
    NoteSaveResult result;
    if (password.empty())
        return result;
    if (text.empty()) {
        result.outcome = NoteSaveOutcome::EmptyText;
        return result;
    }
    result.path = NotePath(chosen);
    service::WriteFileAtomically(result.path, NoteDocument(password, text), 0666, existing);
    result.outcome = NoteSaveOutcome::Saved;
    return result;
}

// The password is checked before the file is read, so an empty password never touches the disk.
NoteOpenResult OpenNoteFile(const std::filesystem::path& path, std::string_view password,
                            std::string_view openedAt) {
    if (password.empty())
        return {};
    return OpenNote(service::ReadSmallFile(path, kNoteFileMaxSize, "note"), password, openedAt);
}

}  // namespace vorn::operations
