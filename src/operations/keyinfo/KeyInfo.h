// What a personal key file holds, read step by step: integrity, owner lines, seal, signature.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "service/KeyFile.h"

namespace vorn::operations {

enum class KeyInfoOutcome {
    Read,
    NoFile,    // no file at the path
    Damaged,   // more than 3 header positions differ from the body's digest
    TooShort,  // the file ends inside the header or the filler
    TooLarge,  // beyond any key file's size, though its header matches: not read
};

// Prefixes of the seven listed lines and of the key's signature line, as the dialog shows them.
inline constexpr std::array<std::string_view, 7> kKeyInfoPrefixes = {
    "Дата создания: ", "Время создания: ",
    "Владелец: ",      "Метка ключа/сертификата: ",
    "E-mail: ",        "WWW: ",
    "Тип: ",
};
inline constexpr std::string_view kKeySignaturePrefix = "Подпись ключа: ";

struct KeyInfo {
    KeyInfoOutcome outcome = KeyInfoOutcome::NoFile;
    // Header positions that differ from the body's digest (0 to 22); set once the header
    // and body were read, also for a damaged key.
    int differingPositions = 0;
    // Creation date, creation time, owner, label, e-mail, web address, key type: 8-bit ANSI.
    // The eighth line, the password, is never decrypted.
    std::array<std::string, 7> lines;
    std::string seal;       // first 13 bytes of the body's SHA-1, 26 upper-case hex digits
    std::string signature;  // first 13 bytes of the stored header, 26 upper-case hex digits
};

// The pass phrase of the key file's layers, as the service reads it.
using service::KeyFilePassphrase;

// Reads a key file's bytes with the key-file pass phrase through the service's reader; the
// password line is never decrypted. Never throws on malformed input.
KeyInfo ReadKeyInfo(std::string_view keyFile, std::string_view keyFilePassphrase);

// Reads the key file at `path`; a missing file (or a folder) is the NoFile outcome, an
// unreadable one throws std::system_error. A file beyond the key size cap is never read into
// memory: its integrity count is taken in pieces, so it still shows as Damaged with the count.
KeyInfo ReadKeyInfoFile(const std::filesystem::path& path, std::string_view keyFilePassphrase);

}  // namespace vorn::operations
