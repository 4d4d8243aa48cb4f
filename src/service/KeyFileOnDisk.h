// Loading a key file from disk within the size cap; a larger one is only digested in pieces.
#pragma once

#include <filesystem>
#include <string>

namespace vorn::service {

struct LoadedKeyFile {
    std::string bytes;      // the whole file; empty when tooLarge
    bool tooLarge = false;  // beyond kKeyFileMaxSize: never held in memory
    // For a file too large: header positions that differ from the digest of its body, so the
    // user still learns how far it is from a key file, as the integrity test reports it.
    int differences = 0;

    LoadedKeyFile() = default;
    LoadedKeyFile(LoadedKeyFile&&) = default;
    LoadedKeyFile(const LoadedKeyFile&) = delete;
    LoadedKeyFile& operator=(const LoadedKeyFile&) = delete;
    ~LoadedKeyFile();
};

// Reads the key file at `path`. A file up to kKeyFileMaxSize comes whole; a larger one is read
// once in pieces for its integrity count. I/O failures raise std::filesystem::filesystem_error
// naming the file.
LoadedKeyFile LoadKeyFile(const std::filesystem::path& path);

}  // namespace vorn::service
