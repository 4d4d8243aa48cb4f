// Packing a folder, sub-folders included, into one ZIP archive, optionally under a password.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "crypto/Secret.h"
#include "service/AtomicFile.h"

namespace vorn::operations {

// The archive's name: ".zip" (in any case) is appended only when the name chosen lacks it,
// so the preset "Default.zip" stays "Default.zip".
std::filesystem::path ArchiveName(const std::filesystem::path& chosen);

enum class ArchiveOutcome {
    Packed,
    NoFolder,  // the base folder does not exist; nothing written
    Failed,    // packing failed; `error` says why and no archive was left behind
};

struct ArchiveItem {
    std::string name;  // entry name, '/'-separated, relative to the base folder
    std::uint64_t size = 0;
    std::uint64_t packedSize = 0;
};

struct ArchiveOptions {
    // Non-empty: every file is encrypted with ZIP AES-256 under this password (UTF-8).
    crypto::Secret password;
    // An existing archive of that name is replaced only when the user agreed.
    service::ExistingTarget existing = service::ExistingTarget::Refuse;
    // Called for each item once it is packed (the dialog's status line).
    std::function<void(const ArchiveItem&)> onItem;
    // File bytes read so far and the total, for a progress bar.
    std::function<void(std::uint64_t done, std::uint64_t total)> onProgress;
};

struct ArchiveResult {
    ArchiveOutcome outcome = ArchiveOutcome::Failed;
    std::uint64_t files = 0;
    std::uint64_t folders = 0;
    std::string error;
    // Fifos, devices and sockets met in the folder: reported, not packed.
    std::vector<std::string> notPacked;
};

// Packs every file and folder under `folder` (hidden ones included, links stored as links)
// with paths relative to it, at the maximum deflate level, into `archive`, which is written
// whole or not at all; a file of that name is replaced only as options.existing allows. An
// archive inside the folder does not pack itself.
ArchiveResult PackFolder(const std::filesystem::path& folder, const std::filesystem::path& archive,
                         const ArchiveOptions& options = {});

}  // namespace vorn::operations
