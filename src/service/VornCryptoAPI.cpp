// The crypto service's operations over the engine, the settings and the user-interface seam.
#include "service/VornCryptoAPI.h"

#include <sys/random.h>

#include <cerrno>
#include <clocale>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <system_error>

#include "crypto/ConstantTime.h"
#include "crypto/Secret.h"
#include "crypto/Wipe.h"
#include "crypto/encoding/Hex.h"
#include "crypto/hash/HashKinds.h"
#include "crypto/random/SystemRandom.h"
#include "platform/Cp1251.h"
#include "platform/DesktopIntegration.h"
#include "platform/FileExtension.h"
#include "platform/SettingNames.h"
#include "platform/XdgPaths.h"
#include "service/AtomicFile.h"
#include "service/KeyExport.h"
#include "service/KeyFile.h"
#include "service/KeyFileOnDisk.h"
#include "service/SecureDelete.h"
#include "service/SmallFile.h"

namespace vorn::service {

namespace fs = std::filesystem;
using platform::MessageIcon;

namespace {

// Shown only by SetTemp, and only when a stored scratch folder has disappeared.
constexpr std::string_view kRecoveryMessage = "Error in VORNCryptoAPI module! ERC#45. Recovery...";
// Shown when a key file cannot be processed, and also when a key holds no password.
constexpr std::string_view kKeyProcessingError = "Ошибка в обработке ключевой информации!";
// ReadKey appends the reading's count of differences to this text.
constexpr std::string_view kKeyDamaged = "Key file is invalid or destroed! ";

// Hash kinds by the ids the engine gives them.
constexpr int kSha1Id = 2, kHavalId = 14, kMd4Id = 17, kMd5Id = 16, kRipemd128Id = 27,
              kRipemd160Id = 10, kTigerId = 18;

// Looks a name up in the table below by exact, case-sensitive match, so "SHA1" finds nothing. It
// returns 0 for an unknown name, which Hash treats as "no such kind" because no listed id is 0.
int KindIdForName(std::string_view name) {
    struct Entry {
        std::string_view name;
        int id;
    };
    static constexpr Entry kNames[] = {
        {"sha1", kSha1Id},        {"haval", kHavalId},      {"md4", kMd4Id},    {"md5", kMd5Id},
        {"rmd128", kRipemd128Id}, {"rmd160", kRipemd160Id}, {"tiger", kTigerId}};
    for (const Entry& e : kNames)
        if (e.name == name)
            return e.id;
    return 0;
}

// Maps the user's numbers 1 to 5 onto engine ids in table order. For example, number 3 gives
// kNumbers[2], which is kRipemd128Id (27).
int KindIdForNumber(int number) {
    static constexpr int kNumbers[] = {kMd4Id, kMd5Id, kRipemd128Id, kRipemd160Id, kSha1Id};
    if (number < 1 || number > 5)
        throw std::out_of_range("no hash algorithm number " + std::to_string(number) +
                                " (1 MD4, 2 MD5, 3 RIPEMD-128, 4 RIPEMD-160, 5 SHA-1)");
    return kNumbers[number - 1];
}

// Throws instead of returning null, so callers can bind the result to a reference without checking
// it.
const crypto::HashKind& RequireKind(int id) {
    const crypto::HashKind* kind = crypto::FindHashKind(id);
    if (kind == nullptr)
        throw std::runtime_error("hash algorithm " + std::to_string(id) + " is not built in");
    return *kind;
}

// Digest of the whole file, or nullopt when it cannot be opened.
std::optional<std::string> FileDigest(const fs::path& file, int number) {
    // The number is checked before the file is touched, so a bad number raises std::out_of_range
    // even when the file is missing.
    const crypto::HashKind& kind = RequireKind(KindIdForNumber(number));
    // A folder opens like a file here and would hash as if it were empty.
    std::error_code ec;
    // The error_code overload means a failed stat counts as "not a folder", and the open below
    // then decides.
    if (fs::is_directory(file, ec))
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    // The size is measured by seeking to the end and back, so the hash is told exactly how many
    // bytes to consume.
    in.seekg(0, std::ios::end);
    const auto size = static_cast<std::uint64_t>(in.tellg());
    in.seekg(0);
    std::unique_ptr<crypto::Hash> hash = kind.Create();
    hash->Init();
    hash->UpdateFromStream(in, size);
    // Only badbit counts as a read failure; the end-of-file flags left by reading the whole stream
    // do not.
    if (in.bad())
        throw fs::filesystem_error("cannot read", file, std::make_error_code(std::errc::io_error));
    // hashSize is in bits; for example, 160 for SHA-1 gives a 20-byte buffer.
    std::string digest(static_cast<std::size_t>(kind.hashSize / 8), '\0');
    hash->Final(digest.data());
    return digest;
}

// Current date or time in the user's regional form, as CP1251 text for the key file.
std::string LocalText(const char* format) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[128] = {};
    // An empty locale name takes LC_TIME from the user's environment. The explicit locale object
    // leaves the process's global locale untouched.
    locale_t loc = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
    std::size_t n = 0;
    if (loc != static_cast<locale_t>(nullptr)) {
        n = strftime_l(buffer, sizeof buffer, format, &local, loc);
        freelocale(loc);
    }
    // This covers both a failed newlocale and a zero result from strftime_l (too long for 128
    // bytes, or empty). It falls back to the process's current locale.
    if (n == 0)
        n = std::strftime(buffer, sizeof buffer, format, &local);
    // Display text only: a character the code page lacks may become '?'.
    return platform::EncodeCp1251Lossy(std::string(buffer, n));
}

fs::path WithExtension(const fs::path& file, const char* extension) {
    return platform::ChangeFileExt(file, extension);
}

}  // namespace

// A stored empty text is returned as it is; the built-in value applies only when the setting is
// absent.
std::string DefaultContactEmail(const platform::SettingsStore& settings) {
    return settings.ReadText(kContactEmailSetting).value_or(std::string(kBuiltInContactEmail));
}

std::string DefaultContactWww(const platform::SettingsStore& settings) {
    return settings.ReadText(kContactWwwSetting).value_or(std::string(kBuiltInContactWww));
}

// Only references are kept, so the settings and the interface must outlive this object.
VornCryptoAPI::VornCryptoAPI(platform::SettingsStore& settings, platform::UserInterface& ui)
    : settings_(settings), ui_(ui) {}

// --- Secure deletion ---------------------------------------------------------------------

bool VornCryptoAPI::Shred(const fs::path& file, const Progress& progress) {
    // The namespace qualification picks the free function; an unqualified name here would find
    // this member and recurse.
    return service::Shred(file, progress);
}

bool VornCryptoAPI::DeleteDir(const fs::path& folder) {
    // Called once for each entry that will not go; removal of the rest continues.
    service::DeleteDir(folder, [this](const std::string& fullName) {
        ui_.Message("Could NOT delete " + fullName, MessageIcon::Plain);
    });
    return true;
}

bool VornCryptoAPI::DiskCleanSystem(int megabytes, const Progress& progress) {
    // The fill lands in the scratch folder, which SetTemp may create and store first.
    const fs::path scratch = SetTemp();
    const FillResult result = FillFreeSpace(scratch, megabytes, progress);
    // The error names the fill file's path even though it is already gone, together with the
    // number of bytes written.
    if (result.diskFull)
        throw fs::filesystem_error(
            "the disk filled up after " + std::to_string(result.bytesWritten) +
                " bytes; the fill file was removed",
            scratch / kFillFileName, std::make_error_code(std::errc::no_space_on_device));
    return true;
}

void VornCryptoAPI::WipeFile(const fs::path& file, const Progress& progress) {
    service::WipeFile(file, progress);
}

// --- Digests -----------------------------------------------------------------------------

std::string VornCryptoAPI::HashFile(const fs::path& file, int number) {
    // A missing file, an unopenable file or a folder all end here with a message and an empty
    // string.
    const std::optional<std::string> digest = FileDigest(file, number);
    if (!digest) {
        ui_.Message("Unable to open file!", MessageIcon::Error);
        return {};
    }
    return crypto::HexText(digest->data(), digest->size());
}

int VornCryptoAPI::SignFile(const fs::path& file, int number) {
    const std::optional<std::string> digest = FileDigest(file, number);
    if (!digest) {
        ui_.Message("Unable to open file! // ERR IN KELM MODULE!", MessageIcon::Error);
        return -1;
    }
    // The sum adds unsigned byte values, so it is never negative and cannot collide with -1. A
    // 20-byte digest sums to at most 20 × 255 = 5100.
    int sum = 0;
    for (char c : *digest)
        sum += static_cast<unsigned char>(c);
    return sum;
}

std::string VornCryptoAPI::Hash(std::string_view text, std::string_view algorithm) {
    // Every exception, from lookup, hashing or hex conversion, becomes the same error text.
    try {
        const int id = KindIdForName(algorithm);
        // The lookup runs only for a known name; id 0 skips it.
        const crypto::HashKind* kind = id != 0 ? crypto::FindHashKind(id) : nullptr;
        if (kind == nullptr)
            return "hash error!";
        std::unique_ptr<crypto::Hash> hash = kind->Create();
        hash->Init();
        hash->UpdateFromText(text);
        std::string digest(static_cast<std::size_t>(kind->hashSize / 8), '\0');
        hash->Final(digest.data());
        // This clears the hash object's internal state. The digest itself leaves as hex.
        hash->Wipe();
        return crypto::HexText(digest.data(), digest.size());
    } catch (...) {
        return "hash error!";
    }
}

// --- Personal key file -----------------------------------------------------------------

std::string VornCryptoAPI::MakeKey(const fs::path& keyFile, std::string_view ownerName,
                                   std::string_view keyLabel, std::string_view email,
                                   std::string_view www, std::string_view keyType,
                                   std::string_view password, ExistingTarget existing) {
    crypto::SystemRandom::Randomize();
    KeyFileFields fields;
    // %x and %X give the date and time in the locale's own form, converted to CP1251 by LocalText.
    fields.date = LocalText("%x");
    fields.time = LocalText("%X");
    fields.name = ownerName;
    fields.label = keyLabel;
    fields.email = email;
    fields.www = www;
    fields.type = keyType;
    fields.password = password;
    // The key-file passphrase comes from the settings. It is cleared as soon as the file bytes are
    // built, and those bytes are cleared once written.
    std::string passphrase = KeyFilePassphrase(settings_);
    std::string bytes = BuildKeyFile(fields, passphrase);
    crypto::SecureClear(passphrase);
    WriteFileAtomically(keyFile, bytes, 0600, existing);
    crypto::SecureClear(bytes);
    return "Key create sucsessful.";
}

bool VornCryptoAPI::ReadKey(const fs::path& keyFile, std::string& result, bool wantPassword) {
    KeyFileReading reading;
    try {
        // Any exception while reading is turned into TooShort, so the user sees the
        // processing-error message instead of an escaping exception.
        reading = ReadKeyFileAt(keyFile, settings_);
    } catch (const std::exception&) {
        reading.status = KeyFileStatus::TooShort;  // reported as a processing error below
    }
    switch (reading.status) {
        case KeyFileStatus::Ok:
            break;
        // A folder or anything else that is no file is "no key file", as a missing one is.
        case KeyFileStatus::NoFile:
            // A missing key is a success with the text "false", so callers must test result as
            // well as the return value.
            result = "false";
            return true;
        case KeyFileStatus::Damaged:
            ui_.Message(std::string(kKeyDamaged) + std::to_string(reading.differences),
                        MessageIcon::Plain);
            ui_.Beep();
            return false;
        case KeyFileStatus::TooShort:
        case KeyFileStatus::TooLarge:
            ui_.Message(kKeyProcessingError, MessageIcon::Plain);
            return false;
    }
    // With wantPassword set, result gets the stored password; otherwise it gets the summary line
    // that UserData returns.
    if (wantPassword) {
        result = reading.fields.password;
    } else {
        result = reading.fields.name + " | " + "E-mail.: " + reading.fields.email + " | " +
                 reading.fields.type;
    }
    return true;
}

void VornCryptoAPI::UserPassword(const fs::path& keyFile, std::string& result) {
    // The return value is dropped; on failure the message has already been shown and result is
    // unchanged.
    ReadKey(keyFile, result, true);
}

KeyPasswordCheck VornCryptoAPI::ReadKeyPassword(const fs::path& keyFile, crypto::Secret& password) {
    // The Secret is cleared first, so every return other than Match leaves it empty.
    password.Clear();
    std::error_code ec;
    // Anything but a regular file is NoKey, reported without a message. This checks before
    // ReadKey, whose "false" result would otherwise be read as a password.
    if (!fs::is_regular_file(keyFile, ec))
        return KeyPasswordCheck::NoKey;
    std::string text;
    const bool read = ReadKey(keyFile, text, true);
    // The text is moved into a Secret before the outcome is examined, so it is held there on every
    // path.
    crypto::Secret stored(std::move(text));
    if (!read)
        return KeyPasswordCheck::DamagedKey;
    if (stored.empty()) {
        // Every key is made with a password: one without it was altered, and would let an
        // empty typed password through.
        ui_.Message(kKeyProcessingError, MessageIcon::Plain);
        return KeyPasswordCheck::DamagedKey;
    }
    // Ownership of the stored password passes to the caller's Secret.
    password = std::move(stored);
    return KeyPasswordCheck::Match;
}

KeyPasswordCheck VornCryptoAPI::CheckKeyPassword(const fs::path& keyFile, std::string_view typed) {
    crypto::Secret stored;
    // NoKey and DamagedKey pass through unchanged; only a readable, non-empty password reaches the
    // comparison.
    const KeyPasswordCheck read = ReadKeyPassword(keyFile, stored);
    if (read != KeyPasswordCheck::Match)
        return read;
    // The lengths count as much as the bytes: a beginning of the password is not the password.
    return !typed.empty() && crypto::ConstantTimeEqual(stored.View(), typed)
               ? KeyPasswordCheck::Match
               : KeyPasswordCheck::Mismatch;
}

void VornCryptoAPI::UserData(const fs::path& keyFile, std::string& result) {
    ReadKey(keyFile, result, false);
}

// --- Export and import -------------------------------------------------------------------

std::string VornCryptoAPI::ExportKey(const fs::path& file, ExistingTarget existing) {
    // The export goes beside the key; for example, key.pky becomes key.txt.
    const fs::path target = WithExtension(file, ".txt");
    // The key is read with its size capped at kKeyFileMaxSize, and the raw bytes are cleared once
    // turned into text.
    std::string bytes = ReadSmallFile(file, kKeyFileMaxSize, "key file");
    std::string text = KeyExportText(bytes);
    crypto::SecureClear(bytes);
    // Whoever reads the export can rebuild the key, and with it open every container.
    WriteFileAtomically(target, text, 0600, existing);
    crypto::SecureClear(text);
    return "Key export sucsessful. File saved as: " + target.string();
}

std::string VornCryptoAPI::ImportKey(const fs::path& file) {
    const fs::path target = WithExtension(file, ".pky");
    // The reverse of export: the text is capped at kKeyExportTextMaxSize and parsed back into key
    // bytes.
    std::string text = ReadSmallFile(file, kKeyExportTextMaxSize, "key export text");
    std::string bytes = ParseKeyExportText(text);
    crypto::SecureClear(text);
    // ExistingTarget::Number makes a taken name get a numbered one, and CommitAsNew returns the
    // name actually written.
    AtomicFile out(target, 0600, ExistingTarget::Number);
    out.Write(bytes);
    crypto::SecureClear(bytes);
    // An existing key is never replaced: it may be the only one that opens its containers.
    return "Key import sucsessful. File saved as: " + out.CommitAsNew().string();
}

void VornCryptoAPI::RegisterFileType(std::string_view extension, const std::string& programPath) {
    platform::DesktopIntegration(programPath).RegisterFileType(extension, true);
}

// --- Core --------------------------------------------------------------------------------

std::string VornCryptoAPI::GenPassword(int count) {
    std::string password;
    if (count <= 0)
        return password;
    password.reserve(static_cast<std::size_t>(count));
    // Bytes are drawn in batches of 256; getrandom may return fewer, and the loop keeps drawing
    // until count characters are kept.
    unsigned char pool[256];
    while (password.size() < static_cast<std::size_t>(count)) {
        const ssize_t got = ::getrandom(pool, sizeof pool, 0);
        if (got < 0) {
            // An interrupted call is retried; any other failure is raised with errno.
            if (errno == EINTR)
                continue;
            throw std::system_error(errno, std::system_category(),
                                    "no random numbers from the system");
        }
        for (ssize_t i = 0; i < got && password.size() < static_cast<std::size_t>(count); ++i) {
            // 231 = 3 x 77: bytes above it are dropped so every character is equally likely.
            if (pool[i] < 231)
                password.push_back(static_cast<char>(35 + pool[i] % 77));
        }
    }
    // The pool may still hold unused random bytes, so it is zeroed before returning.
    crypto::SecureZero(pool, sizeof pool);
    return password;
}

fs::path VornCryptoAPI::SetTemp() {
    // An absent setting reads as an empty text, which counts as a new user below.
    const std::string stored = settings_.ReadText(platform::settings::InstallDir).value_or("");
    std::error_code ec;
    if (!stored.empty() && fs::is_directory(stored, ec))
        return fs::absolute(stored, ec);

    // No installer writes the value here, so its absence is a new user, not a fault; only
    // a folder that was stored and has gone is worth the user's attention.
    if (!stored.empty())
        ui_.Message(kRecoveryMessage, MessageIcon::Plain);
    // The created folder is written back, so the next call finds it through the setting.
    const fs::path dir = platform::EnsureUserDataDir();
    settings_.WriteText(platform::settings::InstallDir, dir.string());
    return dir;
}

}  // namespace vorn::service
