// Reading a key file from disk within the size cap; a larger one is only digested in pieces.
#pragma once

#include <filesystem>
#include <string_view>

#include "service/KeyFile.h"

namespace vorn::platform {
class SettingsStore;
}

namespace vorn::service {

// Reads and checks the key file at `path` as ReadKeyFile does. A missing path or a folder is
// NoFile. A file beyond kKeyFileMaxSize is never held in memory: it is read once in pieces for
// its integrity count, so the user still learns how far it is from a key file (Damaged with
// the count, or TooLarge when its header matches). I/O failures raise
// std::filesystem::filesystem_error naming the file.
KeyFileReading ReadKeyFileAt(const std::filesystem::path& path, std::string_view passphrase,
                             KeyFileLines lines = KeyFileLines::All);
// The same with the pass phrase of the settings (KeyFilePassphrase), looked up only when the
// file is read whole.
KeyFileReading ReadKeyFileAt(const std::filesystem::path& path,
                             const platform::SettingsStore& settings,
                             KeyFileLines lines = KeyFileLines::All);

}  // namespace vorn::service
