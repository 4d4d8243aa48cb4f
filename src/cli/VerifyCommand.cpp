// `vorn verify FILE.fsig`: is the signature intact, who signed what when, is the file unchanged.
#include <cstdio>
#include <string>

#include "cli/Args.h"
#include "cli/Command.h"
#include "cli/ConsoleUserInterface.h"
#include "cli/Printable.h"
#include "operations/verification/Verification.h"
#include "platform/SettingsStore.h"
#include "service/VornCryptoAPI.h"

namespace vorn::cli {
namespace {

constexpr const char* kHelp =
    "Usage: vorn verify FILE.fsig\n"
    "Checks a signature file: whether it is intact, who signed which file when, and whether\n"
    "the signed file (looked for by its name in the signature's own folder) still has the\n"
    "digest the signature holds. Exit status 0 only when the signature is intact and the\n"
    "file unchanged; 1 otherwise.\n";

int Run(const std::vector<std::string>& raw) {
    Args args(raw);
    if (args.Flag("--help", "-h")) {
        std::fputs(kHelp, stdout);
        return kExitOk;
    }
    const std::vector<std::string> rest = args.Positionals();
    if (rest.size() != 1)
        throw UsageError("name one signature file");

    auto settings = platform::OpenUserSettings();
    ConsoleUserInterface ui;
    service::VornCryptoAPI api(*settings, ui);
    const operations::VerifyResult r = operations::VerifySignature(
        api, operations::SignaturePassphrases::FromSettings(*settings), rest[0]);
    using operations::VerifyOutcome;
    // This first switch handles the outcomes after which no signature fields can be shown. Every
    // other outcome falls through to print the fields.
    switch (r.outcome) {
        case VerifyOutcome::NoSignatureFile:
            std::fprintf(stderr, "vorn verify: no signature file %s\n", Shown(rest[0]).c_str());
            return kExitFailure;
        case VerifyOutcome::Damaged:
            std::printf("Signature:     DAMAGED (the file is damaged or not a signature)\n");
            return kExitFailure;
        // A ReadError with an intact signature does not end the command here: the fields are still
        // printed, and the second switch reports that the content cannot be read.
        case VerifyOutcome::ReadError:
            std::fprintf(stderr, "vorn verify: cannot check the signature: %s\n",
                         Shown(r.error).c_str());
            if (!r.Intact())
                return kExitFailure;
            break;
        // ContentSame, ContentChanged and an original that was not found all go on to print the
        // signature's fields.
        default:
            break;
    }
    std::printf("Signature:     intact\n");
    std::printf("Signed by:     %s\n", Printable(r.lines.owner).c_str());
    std::printf("Signed at:     %s\n", Printable(r.lines.signedAt).c_str());
    std::printf("Signed file:   %s\n", Printable(r.lines.fileName).c_str());
    std::printf("Stored digest: %s\n", Printable(r.lines.digest).c_str());
    // Exit status 0 comes only from ContentSame; every other result returns kExitFailure, as the
    // help text promises.
    switch (r.outcome) {
        case VerifyOutcome::ContentSame:
            std::printf("Content:       unchanged (%s)\n", Shown(r.original).c_str());
            return kExitOk;
        case VerifyOutcome::ContentChanged:
            std::printf("Content:       CHANGED since signing (%s)\n", Shown(r.original).c_str());
            return kExitFailure;
        case VerifyOutcome::ReadError:
            std::printf("Content:       cannot be read (%s)\n", Shown(r.original).c_str());
            return kExitFailure;
        // This covers the outcomes left over, the original not found. An empty r.original means
        // the signature gave no usable name to look for.
        default:
            std::printf("Content:       original not found (looked for %s)\n",
                        r.original.empty() ? "a usable name" : Shown(r.original).c_str());
            return kExitFailure;
    }
}

const CommandRegistration kRegistration({"verify", "check a signature file (.fsig)", &Run});

}  // namespace
}  // namespace vorn::cli
