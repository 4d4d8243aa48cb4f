// Opening a container (.enc or its ".asc" armour) with the personal key: the UI-free core.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "crypto/Secret.h"
#include "operations/container/RunEnd.h"
#include "platform/zip/Zip.h"
#include "service/Progress.h"

namespace vorn::service {
class VornCryptoAPI;
}

namespace vorn::operations {

// One value per message the decryption can end with, in the order they are checked.
enum class DecryptOutcome {
    Done,
    NoSource,          // the source field is empty
    SourceMissing,     // no file at the source path
    NoKey,             // the key field is empty
    KeyFileMissing,    // no file at the key path
    NoTarget,          // the target folder field is empty
    WrongPassword,     // the typed password is not the key's password
    DamagedKey,        // the key cannot be read (the service has said why); nothing written
    ArmourError,       // the ".asc" source does not decode
    UnmaskError,       // the container cannot be read or is empty (no mask byte)
    WrongKey,          // the key stamp is not the key file's first 101 bytes
    PasswordMismatch,  // the check block's halves differ
    DecryptError,      // the body does not decrypt and unpack whole: `detail` says why;
                       // the entries extracted whole before the fault stay
    Cancelled,         // the progress callback said stop; entries extracted whole stay
};

struct DecryptRequest {
    std::filesystem::path source;  // ".asc" (exactly, lower case) is armour; all else a container
    std::filesystem::path keyFile;
    std::filesystem::path targetFolder;  // created when missing
    crypto::Secret password;             // the key's password as typed (CP1251 bytes)
    bool deleteSource = false;           // only after a complete, clean extraction
    bool wipeFreeSpace = false;          // DiskCleanSystem(50) afterwards
};

enum class DecryptStage { DecodingArmour, Decrypting, DestroyingSource, WipingFreeSpace };

struct DecryptHooks {
    // Decrypting counts container bytes read of the container's size; WipingFreeSpace
    // megabytes. Returning false stops either.
    service::Progress progress;
    std::function<void(DecryptStage)> onStage;
    // Each entry as it is extracted, renamed or refused.
    std::function<void(const platform::zip::ZipReadEvent&)> onEntry;
};

// With the end's fields (RunEnd), set once the container was opened.
struct DecryptResult : RunEnd {
    DecryptOutcome outcome = DecryptOutcome::DecryptError;
    std::string detail;  // plain English cause of DecryptError, ArmourError, UnmaskError
    std::string startTime;
    std::uint64_t containerSize = 0;  // bytes of the unmasked container
    std::string sizeLabel;            // containerSize as decimal text
    // For an armoured source, the container decoded from it (already destroyed again).
    std::filesystem::path decodedContainer;
    platform::zip::ZipExtractReport extracted;
};

// The dialog's field checks, in its order, made before any work: Done when they pass,
// otherwise the first failure (NoSource ... NoTarget). Touches nothing.
DecryptOutcome ValidateDecryptRequest(const DecryptRequest& request);

// The whole operation, checks in the dialog's order. The body streams from the container
// through Rc6 into the ZIP reader and out into the target folder; no decrypted archive is
// written anywhere. Extraction follows the rule of platform/zip/Zip.h.
DecryptResult Decrypt(service::VornCryptoAPI& api, const DecryptRequest& request,
                      const DecryptHooks& hooks = {});

}  // namespace vorn::operations
