// The verification operation on the crypto service: open the signature, find and hash the file.
#include "operations/verification/Verification.h"

#include <exception>
#include <system_error>

#include "crypto/ConstantTime.h"

#include "platform/Cp1251.h"
#include "service/SmallFile.h"
#include "service/VornCryptoAPI.h"

namespace vorn::operations {

namespace fs = std::filesystem;

std::string SignedFileBaseName(const std::string& line) {
    const std::size_t slash = line.find_last_of("/\\");
    std::string base = slash == std::string::npos ? line : line.substr(slash + 1);
    if (base == "." || base == ".." || base.find('\0') != std::string::npos)
        base.clear();
    return base;
}

namespace {

// The signed file beside the signature: the name as CP1251 (how signatures store it), or,
// failing that, its bytes taken as they are (a name CP1251 could not hold).
fs::path FindOriginal(const fs::path& folder, const std::string& base) {
    const fs::path decoded = folder / platform::DecodeCp1251(base);
    std::error_code ec;
    if (fs::is_regular_file(decoded, ec))
        return decoded;
    const fs::path raw = folder / base;
    if (raw != decoded && fs::is_regular_file(raw, ec))
        return raw;
    return decoded;
}

}  // namespace

VerifyResult VerifySignature(service::VornCryptoAPI& api, const SignaturePassphrases& passphrases,
                             const fs::path& signature) {
    VerifyResult result;
    std::error_code ec;
    if (!fs::is_regular_file(signature, ec))
        return result;
    try {
        const std::string bytes =
            service::ReadSmallFile(signature, kSignatureFileMaxSize, "signature file");
        const OpenedSignature opened = OpenSignature(passphrases, bytes);
        if (!opened.intact) {
            result.outcome = VerifyOutcome::Damaged;
            return result;
        }
        result.intact = true;
        result.lines = opened.lines;
        const std::string base = SignedFileBaseName(opened.lines.fileName);
        fs::path folder = signature.parent_path();
        if (folder.empty())
            folder = ".";
        if (base.empty()) {
            result.outcome = VerifyOutcome::OriginalNotFound;
            return result;
        }
        result.original = FindOriginal(folder, base);
        if (!fs::is_regular_file(result.original, ec)) {
            result.outcome = VerifyOutcome::OriginalNotFound;
            return result;
        }
        // A file that cannot be opened yields no digest (the service says so), and no digest
        // is a changed content: the verdict and the lines stay as read.
        const std::string fresh = api.HashFile(result.original, 2);
        const std::string& stored = opened.lines.digest;
        const auto matches = [&](const std::string& digest) {
            return digest.size() >= kComparedDigestCharacters &&
                   stored.size() >= kComparedDigestCharacters &&
                   crypto::ConstantTimeEqual(digest.data(), stored.data(),
                                             kComparedDigestCharacters);
        };
        bool same = matches(fresh);
        // The same stored bytes may name two files side by side: one whose name is their
        // CP1251 reading and one named by the bytes themselves (copied from Windows media).
        // Either may be the signed one.
        const fs::path raw = folder / base;
        if (!same && raw != result.original && fs::is_regular_file(raw, ec) &&
            matches(api.HashFile(raw, 2))) {
            result.original = raw;
            same = true;
        }
        result.outcome = same ? VerifyOutcome::ContentSame : VerifyOutcome::ContentChanged;
    } catch (const std::exception& e) {
        result.outcome = VerifyOutcome::ReadError;
        result.error = e.what();
    }
    return result;
}

}  // namespace vorn::operations
