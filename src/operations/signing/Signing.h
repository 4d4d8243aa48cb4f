// Signing a file: the key's password checked, four lines sealed into NAME.fsig beside the file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "crypto/Secret.h"
#include "operations/signing/SignatureFile.h"
#include "service/AtomicFile.h"

namespace vorn::service {
class VornCryptoAPI;
}

namespace vorn::operations {

// The signature's name: the signed file's path with its extension replaced by ".fsig".
std::filesystem::path SignaturePath(const std::filesystem::path& file);

struct SignRequest {
    std::filesystem::path file;     // what to sign
    std::filesystem::path keyFile;  // the personal key (.pky)
    crypto::Secret password;        // typed for the key, CP1251
    std::string signedAt;           // date and time of signing as the user reads them, CP1251
    // An existing signature file is replaced only when the user agreed.
    service::ExistingTarget existing = service::ExistingTarget::Refuse;
};

enum class SignOutcome {
    Signed,
    NoFile,         // nothing to sign at that path
    NoKeyFile,      // no key file at that path
    WrongPassword,  // the typed password is not the key's
    DamagedKey,     // the key could not be read (the service has said why); nothing signed
    Failed,         // reading the file or writing the signature failed, or the signature
                    // would replace the file or the key (nothing written); `error` says why
};

struct SignResult {
    SignOutcome outcome = SignOutcome::Failed;
    std::filesystem::path signature;  // written (Signed)
    std::string error;
};

// The checks made before any work, in their order: the file to sign, then the key file.
// Empty when both are there.
std::optional<SignOutcome> CheckSignRequest(const SignRequest& request);

// Signs in memory: no scratch files. The signature replaces any file of its name, whole or
// not at all.
SignResult SignFile(service::VornCryptoAPI& api, const SignaturePassphrases& passphrases,
                    const SignRequest& request);

// The CP1251 form of a path's last part for the signed-file line; a name CP1251 cannot hold
// is kept as its own bytes.
std::string SignedFileName(const std::filesystem::path& file);

}  // namespace vorn::operations
