// Encrypting a file or folder into a container bound to the personal key: the UI-free core.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "operations/container/RunEnd.h"
#include "platform/zip/Zip.h"
#include "service/AtomicFile.h"
#include "service/Progress.h"

namespace vorn::service {
class VornCryptoAPI;
}

namespace vorn::operations {

// Deflate level of container archives, chosen by measurement (bench/containers.sh): the
// cipher runs beside the packer, so the packer alone sets the pace.
inline constexpr int kContainerDeflateLevel = 1;

enum class EncryptOutcome {
    Done,
    NoSource,        // the source field is empty
    NoKey,           // the key field is empty
    NoTarget,        // the target field is empty, or names a folder or no file ("dir/", ".enc")
    KeyFileMissing,  // no file at the key path
    DamagedKey,      // the service has reported the key file; nothing was written
    Failed,          // packing, reading the key stamp, writing: `detail` says which
    Cancelled,       // the progress callback said stop; nothing was written
};

struct EncryptRequest {
    std::filesystem::path source;        // a file, or a folder whose content is packed
    std::optional<bool> sourceIsFolder;  // what the user chose; empty: whatever the path is
    std::filesystem::path keyFile;
    std::filesystem::path target;  // the container to write
    // What may become of an existing target, and of its ".asc" with `armour`: each is replaced
    // only when the user agreed (the window asks, `vorn encrypt` takes --force).
    service::ExistingTarget existing = service::ExistingTarget::Refuse;
    service::ExistingTarget existingArmour = service::ExistingTarget::Refuse;
    bool deleteSource = false;   // only after the new container was read back whole
    bool armour = false;         // leave only "<target without extension>.asc"
    bool wipeFreeSpace = false;  // DiskCleanSystem(50) afterwards, also after a failure
    int deflateLevel = kContainerDeflateLevel;
};

enum class EncryptStage { Packing, Verifying, Armouring, DestroyingSource, WipingFreeSpace };

struct EncryptHooks {
    // Per stage: Packing counts source bytes packed of their total, Verifying container
    // bytes, WipingFreeSpace megabytes. Returning false stops Packing and Verifying (nothing
    // is written, the source is kept) and the free-space fill.
    service::Progress progress;
    std::function<void(EncryptStage)> onStage;
    // Each entry packed; called on the packing thread.
    std::function<void(const platform::zip::ZipWriteEvent&)> onEntry;
};

// With the end's fields (RunEnd): the finish time, the source destroyed or why it stayed, the
// free space wiped or why not.
struct EncryptResult : RunEnd {
    EncryptOutcome outcome = EncryptOutcome::Failed;
    std::string detail;             // plain English cause of Failed
    std::string startTime;          // statistics: start
    std::uint64_t archiveSize = 0;  // bytes of the ZIP archive inside
    std::string sizeLabel;          // archiveSize / 1024, then ".kb "
    std::string transactionCode;    // SHA-1 of the date and time text; set after every run
    std::filesystem::path output;   // the container left behind: the target or its ".asc"
    // Files and links of the source destroyed, and what of it was kept, each as
    // "path: why" (changed since it was packed, other hard links, could not be removed).
    std::uint64_t sourceFilesDestroyed = 0;
    std::vector<std::string> sourceKept;
    // Fifos, devices and sockets inside the folder: they hold nothing a container could keep.
    std::vector<std::string> notPacked;
};

// The dialog's field checks, in its order, made before any work: Done when they pass,
// otherwise the first failure (NoSource, NoKey, NoTarget, KeyFileMissing). Touches nothing.
EncryptOutcome ValidateEncryptRequest(const EncryptRequest& request);

// The whole operation: validation in the dialog's order, the container written under a
// temporary name and renamed into place when whole and on disk (a failure leaves no target
// and the source untouched), then the options. The ZIP archive never touches the disk: it
// streams from a packing thread through Rc6 and the mask into the target.
EncryptResult Encrypt(service::VornCryptoAPI& api, const EncryptRequest& request,
                      const EncryptHooks& hooks = {});

}  // namespace vorn::operations
