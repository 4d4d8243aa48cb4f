// Verifying a signature file: intact or damaged, who signed what when, and the content verdict.
#pragma once

#include <filesystem>
#include <string>

#include "operations/signing/SignatureFile.h"

namespace vorn::service {
class VornCryptoAPI;
}

namespace vorn::operations {

enum class VerifyOutcome {
    NoSignatureFile,   // no file at the path
    Damaged,           // the check block failed: "Подпись испорчена!"
    OriginalNotFound,  // intact, but the signed file is not beside the signature
    ContentSame,       // intact and the file's digest agrees
    ContentChanged,    // intact and the file's digest differs, or the file cannot be opened
    ReadError,         // reading failed midway; `error` says why (the verdict may be set)
};

struct VerifyResult {
    VerifyOutcome outcome = VerifyOutcome::NoSignatureFile;
    SignatureLines lines;            // the four lines (CP1251), when intact
    std::filesystem::path original;  // where the signed file was looked for
    std::string error;
    // The signature verdict, from the check block alone; it stands also when reading the
    // signed file fails afterwards.
    bool intact = false;

    bool Intact() const { return intact; }
};

// The largest signature file read: four text lines, of which only the owner's name is
// free text; anything larger is not a signature and is not read into memory.
inline constexpr std::size_t kSignatureFileMaxSize = 1u << 20;

// Characters of the digest texts compared for the content verdict.
inline constexpr std::size_t kComparedDigestCharacters = 25;

// The signed file's name from line 3: its last part after any '/' or '\', so a path written
// into a signature is never followed; empty when nothing usable is left.
std::string SignedFileBaseName(const std::string& line);

// Verifies in memory: no scratch files. The signed file is looked for by the base name of
// line 3 in the signature file's own folder.
VerifyResult VerifySignature(service::VornCryptoAPI& api, const SignaturePassphrases& passphrases,
                             const std::filesystem::path& signature);

}  // namespace vorn::operations
