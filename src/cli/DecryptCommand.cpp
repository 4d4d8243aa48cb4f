// `vorn decrypt`: a container (or its ".asc" armour) back into a folder with the personal key.
#include <cstdio>
#include <memory>
#include <string>

#include "cli/Args.h"
#include "cli/Command.h"
#include "cli/ConsoleUserInterface.h"
#include "cli/Printable.h"
#include "cli/ProgressLine.h"
#include "cli/Secret.h"
#include "crypto/Wipe.h"
#include "operations/decryption/Decryption.h"
#include "platform/Cp1251.h"
#include "platform/SettingsStore.h"
#include "service/VornCryptoAPI.h"

namespace vorn::cli {
namespace {

constexpr const char* kHelp =
    "Usage: vorn decrypt CONTAINER --key KEY.pky -C DIR [--delete-source] [--wipe-free]\n"
    "                    [--password-file F | --password-fd N] [-q]\n"
    "Opens a container made by `vorn encrypt` (a \".enc\", or its \".asc\" armour) with your\n"
    "personal key and the key's password, and unpacks its content into DIR.\n\n"
    "  --key KEY.pky        the personal key file the container was made for\n"
    "  -C, --directory DIR  where to unpack (created when missing)\n"
    "  --password-file F    read the key's password from the first line of F\n"
    "  --password-fd N      ... or from descriptor N; otherwise it is asked on the terminal\n"
    "  --delete-source      destroy the container after everything was unpacked\n"
    "  --wipe-free          overwrite 50 MB of free space in the program's data folder after\n"
    "  -q, --quiet          no progress line and no list of what was unpacked\n\n"
    "Unpacking never overwrites: a file that exists already stays, and the unpacked one is\n"
    "written as \"name (1).ext\". Entries whose names or links lead out of DIR are refused.\n"
    "Exit status: 0 done, 1 failed, 2 bad usage.\n";

// Done maps to empty text because it is never printed. The three empty-input outcomes share one
// text because Run turns them into a UsageError. The return after the switch covers values outside
// the enum.
const char* OutcomeText(operations::DecryptOutcome outcome) {
    using operations::DecryptOutcome;
    switch (outcome) {
        case DecryptOutcome::Done:
            return "";
        case DecryptOutcome::NoSource:
        case DecryptOutcome::NoKey:
        case DecryptOutcome::NoTarget:
            return "CONTAINER, --key and -C must not be empty";
        case DecryptOutcome::SourceMissing:
            return "no such container";
        case DecryptOutcome::KeyFileMissing:
            return "no such key file";
        case DecryptOutcome::WrongPassword:
            return "the password is not the key's password";
        case DecryptOutcome::DamagedKey:
            return "the key file is damaged and cannot be read";
        case DecryptOutcome::ArmourError:
            return "the ASCII armour cannot be decoded";
        case DecryptOutcome::UnmaskError:
            return "the container cannot be read (it is empty or unreadable)";
        case DecryptOutcome::WrongKey:
            return "this container was not made with this key file";
        case DecryptOutcome::PasswordMismatch:
            return "the container's check block does not match the password";
        case DecryptOutcome::DecryptError:
            return "the container does not decrypt whole";
        case DecryptOutcome::Cancelled:
            return "interrupted";
    }
    return "";
}

int Run(const std::vector<std::string>& raw) {
    Args args(raw);
    if (args.Flag("--help", "-h")) {
        std::fputs(kHelp, stdout);
        return kExitOk;
    }
    // All options are taken out of `args` before Positionals is called, since it throws on any
    // option still left.
    operations::DecryptRequest request;
    const auto key = args.Value("--key");
    const auto dir = args.Value("--directory", "-C");
    request.deleteSource = args.Flag("--delete-source");
    request.wipeFreeSpace = args.Flag("--wipe-free");
    const bool quiet = args.Flag("--quiet", "-q");
    // This call comes before Positionals, which would reject any option still in `args`.
    const SecretSource secret = SecretSource::FromArgs(args);
    const auto positionals = args.Positionals();
    // Zero containers and more than one get different messages.
    if (positionals.size() != 1) {
        throw UsageError(positionals.empty() ? "CONTAINER is missing"
                                             : "only one CONTAINER at a time");
    }
    // An empty value is refused as well: `--key=` yields an empty string, not a missing option.
    if (!key || key->empty()) {
        throw UsageError("--key KEY.pky is required");
    }
    if (!dir || dir->empty()) {
        throw UsageError("-C DIR is required");
    }
    request.source = positionals[0];
    request.keyFile = *key;
    request.targetFolder = *dir;

    {
        // The typed password lives only in this block. What goes into the request is its CP1251
        // re-encoding.
        const crypto::Secret typed = ReadSecret(secret, "Password of " + *key + ": ");
        request.password = crypto::Secret(platform::EncodeCp1251(typed.View()));
    }

    auto settings = platform::OpenUserSettings();
    ConsoleUserInterface ui;
    service::VornCryptoAPI api(*settings, ui);
    // The progress line is shown only when not quiet and stderr is a terminal, so pipes and log
    // files stay free of it.
    ProgressLine progress(!quiet && ProgressLine::StderrIsTerminal(), "decrypting");
    operations::DecryptHooks hooks;
    hooks.progress = progress.Callback();
    hooks.onStage = [&](operations::DecryptStage stage) {
        using operations::DecryptStage;
        switch (stage) {
            case DecryptStage::DecodingArmour:
                progress.SetLabel("decoding armour");
                break;
            case DecryptStage::Decrypting:
                progress.SetLabel("decrypting");
                break;
            case DecryptStage::DestroyingSource:
                progress.SetLabel("destroying container");
                break;
            case DecryptStage::WipingFreeSpace:
                progress.SetLabel("wiping free space", false);
                break;
        }
    };
    // Only refused and renamed entries are reported. Clearing the progress line first keeps these
    // lines from mixing with it, and Shown is applied to names before printing.
    hooks.onEntry = [&](const platform::zip::ZipReadEvent& event) {
        using platform::zip::ZipEntryOutcome;
        if (event.outcome == ZipEntryOutcome::Refused) {
            progress.Clear();
            std::fprintf(stderr, "vorn decrypt: refused %s: %s\n", Shown(event.name).c_str(),
                         Shown(event.reason).c_str());
        } else if (event.outcome == ZipEntryOutcome::Renamed) {
            progress.Clear();
            std::fprintf(stderr, "vorn decrypt: %s exists already; written as %s\n",
                         Shown(event.name).c_str(), Shown(event.writtenTo.filename()).c_str());
        }
    };
    operations::DecryptResult result = operations::Decrypt(api, request, hooks);
    // The password is cleared as soon as Decrypt returns, before any reporting.
    request.password.Clear();
    progress.Clear();

    // These outcomes become usage errors with exit 2. `--key` and `-C` were already checked above,
    // but an empty CONTAINER argument (`""`) still passes Positionals and ends here as NoSource.
    if (result.outcome == operations::DecryptOutcome::NoSource ||
        result.outcome == operations::DecryptOutcome::NoKey ||
        result.outcome == operations::DecryptOutcome::NoTarget) {
        throw UsageError(OutcomeText(result.outcome));
    }
    int status = kExitOk;
    if (result.outcome != operations::DecryptOutcome::Done) {
        std::fprintf(stderr, "vorn decrypt: %s", OutcomeText(result.outcome));
        if (!result.detail.empty()) {
            std::fprintf(stderr, ": %s", Shown(result.detail).c_str());
        }
        std::fprintf(stderr, "\n");
        // After a decryption error or an interruption, files unpacked before that stay in the
        // folder, so their count is reported.
        if (result.outcome == operations::DecryptOutcome::DecryptError ||
            result.outcome == operations::DecryptOutcome::Cancelled) {
            std::fprintf(stderr,
                         "vorn decrypt: %llu file(s) unpacked whole before that stay in %s\n",
                         static_cast<unsigned long long>(result.extracted.files),
                         Shown(request.targetFolder).c_str());
        }
        status = kExitFailure;
    } else if (!quiet) {
        std::fprintf(stderr, "Unpacked %llu file(s) and %llu folder(s) into %s\n",
                     static_cast<unsigned long long>(result.extracted.files),
                     static_cast<unsigned long long>(result.extracted.folders),
                     Shown(request.targetFolder).c_str());
    }
    // Refused entries make the exit status a failure even when decryption itself is Done.
    if (result.outcome == operations::DecryptOutcome::Done && !result.extracted.refused.empty()) {
        std::fprintf(stderr, "vorn decrypt: %zu entr%s refused\n", result.extracted.refused.size(),
                     result.extracted.refused.size() == 1 ? "y was" : "ies were");
        status = kExitFailure;
    }
    // A kept container is reported only when nothing else has failed already.
    if (request.deleteSource && !result.sourceDestroyed && status == kExitOk) {
        std::fprintf(stderr, "vorn decrypt: the container was kept: %s\n",
                     Shown(result.sourceKeptBecause).c_str());
        status = kExitFailure;
    }
    // A stopped wipe is reported only when it left an error text; a wipe that was not done and
    // left no text changes nothing.
    if (request.wipeFreeSpace && !result.freeSpaceWiped && !result.wipeError.empty()) {
        std::fprintf(stderr, "vorn decrypt: the free-space wipe stopped: %s\n",
                     Shown(result.wipeError).c_str());
        status = kExitFailure;
    }
    return status;
}

// This static object is constructed before main runs and adds "decrypt" to the list that
// AllCommands returns.
const CommandRegistration kRegistration{
    {"decrypt", "unpack a container made for your key into a folder", &Run}};

}  // namespace
}  // namespace vorn::cli
