// The signing operation on the crypto service: password check, owner, digest, sealed lines.
#include "operations/signing/Signing.h"

#include <exception>
#include <system_error>

#include "crypto/ConstantTime.h"
#include "crypto/Wipe.h"
#include "crypto/random/SystemRandom.h"
#include "platform/Cp1251.h"
#include "platform/FileExtension.h"
#include "service/AtomicFile.h"
#include "service/VornCryptoAPI.h"

namespace vorn::operations {

namespace fs = std::filesystem;

fs::path SignaturePath(const fs::path& file) {
    // The signature sits beside the signed file, its path made by ChangeFileExt with ".fsig".
    return platform::ChangeFileExt(file, ".fsig");
}

std::string SignedFileName(const fs::path& file) {
    const std::string name = file.filename().string();
    // Names that CP1251 can hold are stored as CP1251 bytes, like the other 8-bit lines. Other
    // names keep their own bytes.
    return platform::IsCp1251Encodable(name) ? platform::EncodeCp1251(name) : name;
}

std::optional<SignOutcome> CheckSignRequest(const SignRequest& request) {
    std::error_code ec;
    // The error_code keeps a failing check from throwing; an unreachable path counts as missing.
    if (!fs::is_regular_file(request.file, ec))
        return SignOutcome::NoFile;
    if (!fs::is_regular_file(request.keyFile, ec))
        return SignOutcome::NoKeyFile;
    return std::nullopt;
}

SignResult SignFile(service::VornCryptoAPI& api, const SignaturePassphrases& passphrases,
                    const SignRequest& request) {
    SignResult result;
    if (const auto failed = CheckSignRequest(request)) {
        result.outcome = *failed;
        return result;
    }
    const fs::path signature = SignaturePath(request.file);
    // The signature must not overwrite its own inputs, for example when the signed file itself
    // already ends in ".fsig".
    if (service::IsSameFile(signature, request.file) ||
        service::IsSameFile(signature, request.keyFile)) {
        result.error =
            "the signature " + signature.string() + " would replace the " +
            (service::IsSameFile(signature, request.file) ? "file it signs" : "key file");
        return result;
    }
    SignatureLines lines;
    try {
        crypto::SystemRandom::Randomize();
        switch (api.CheckKeyPassword(request.keyFile, request.password.View())) {
            case service::KeyPasswordCheck::Match:
                break;
            case service::KeyPasswordCheck::NoKey:
                result.outcome = SignOutcome::NoKeyFile;
                return result;
            case service::KeyPasswordCheck::DamagedKey:
                // Signing with it would let an empty password pass and write a signature
                // without an owner.
                result.outcome = SignOutcome::DamagedKey;
                return result;
            case service::KeyPasswordCheck::Mismatch:
                result.outcome = SignOutcome::WrongPassword;
                return result;
        }
        // The owner comes from the key's UserData only after the password matched.
        api.UserData(request.keyFile, lines.owner);
        lines.digest = api.HashFile(request.file, 2);
        // An empty digest means the file could not be read, and no signature is written.
        if (lines.digest.empty()) {
            result.error = "cannot read " + request.file.string();
            return result;
        }
        lines.fileName = SignedFileName(request.file);
        lines.signedAt = request.signedAt;

        crypto::SystemRandom::Randomize();
        std::string sealed = SealSignature(passphrases, lines);
        result.signature = signature;
        // The sealed bytes are written through WriteFileAtomically with mode 0666.
        // request.existing is handed on as it stands.
        service::WriteFileAtomically(result.signature, sealed, 0666, request.existing);
        crypto::SecureClear(lines.digest);
        result.outcome = SignOutcome::Signed;
    } catch (const std::exception& e) {
        result.outcome = SignOutcome::Failed;
        result.signature.clear();
        result.error = e.what();
    }
    return result;
}

}  // namespace vorn::operations
