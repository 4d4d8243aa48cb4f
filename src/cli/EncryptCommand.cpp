// `vorn encrypt`: a file or folder into a container bound to the personal key.
#include <cstdio>
#include <memory>
#include <string>

#include "cli/Args.h"
#include "cli/Command.h"
#include "cli/ConsoleUserInterface.h"
#include "cli/Printable.h"
#include "cli/ProgressLine.h"
#include "cli/Targets.h"
#include "operations/encryption/Encryption.h"
#include "platform/SettingsStore.h"
#include "service/UuCodec.h"
#include "service/VornCryptoAPI.h"

namespace vorn::cli {
namespace {

constexpr const char* kHelp =
    "Usage: vorn encrypt SOURCE --key KEY.pky [-o TARGET] [--armor] [--delete-source]\n"
    "                    [--wipe-free] [--force] [--level N] [-q]\n"
    "Encrypts a file, or a folder with everything in it, into a container bound to your\n"
    "personal key. The key's own password opens it; you are not asked for it here.\n"
    "Prints the transaction code of the run on standard output.\n\n"
    "  --key KEY.pky      the personal key file\n"
    "  -o, --output FILE  the container to write (default: SOURCE with \".enc\" added);\n"
    "                     it appears only when complete\n"
    "  --armor            leave only an ASCII-armoured copy (TARGET with \".asc\")\n"
    "  --force            replace an existing target (and its \".asc\" with --armor); without\n"
    "                     it the command refuses a taken name and writes nothing. Either way\n"
    "                     a file another run puts there meanwhile is never replaced\n"
    "  --delete-source    destroy the source, once the new container has been read back\n"
    "                     whole (files are overwritten; a folder's files are deleted)\n"
    "  --wipe-free        overwrite 50 MB of free space in the program's data folder after\n"
    "  --level N          deflate level 0 (store) to 9; default 1\n"
    "  -q, --quiet        no progress line\n\n"
    "Exit status: 0 done, 1 failed (nothing written) or an option could not be carried out,\n"
    "2 bad usage.\n";

// Maps each stage that Encrypt reports through onStage to the word the progress line shows. The
// empty string after the switch covers any value the switch does not list.
const char* StageLabel(operations::EncryptStage stage) {
    switch (stage) {
        case operations::EncryptStage::Packing:
            return "encrypting";
        case operations::EncryptStage::Verifying:
            return "reading back";
        case operations::EncryptStage::Armouring:
            return "armouring";
        case operations::EncryptStage::DestroyingSource:
            return "destroying source";
        case operations::EncryptStage::WipingFreeSpace:
            return "wiping free space";
    }
    return "";
}

// Parses every option and rejects bad usage before settings are opened or a file is touched. It
// then runs Encrypt once and turns its outcome into messages on stderr, the transaction code on
// stdout and the exit status.
int Run(const std::vector<std::string>& raw) {
    Args args(raw);
    if (args.Flag("--help", "-h")) {
        std::fputs(kHelp, stdout);
        return kExitOk;
    }
    operations::EncryptRequest request;
    const auto key = args.Value("--key");
    const auto output = args.Value("--output", "-o");
    const auto level = args.Value("--level");
    request.armour = args.Flag("--armor");
    request.deleteSource = args.Flag("--delete-source");
    request.wipeFreeSpace = args.Flag("--wipe-free");
    // One `--force` sets the same policy for the container and for its ".asc" copy, so the two
    // names are always governed alike.
    const bool force = args.Flag("--force", "-f");
    request.existing = TargetPolicy(force);
    request.existingArmour = TargetPolicy(force);
    const bool quiet = args.Flag("--quiet", "-q");
    const auto positionals = args.Positionals();
    // Zero positionals and more than one get different messages, but both end as a usage error.
    if (positionals.size() != 1) {
        throw UsageError(positionals.empty() ? "which file or folder? SOURCE is missing"
                                             : "only one SOURCE at a time");
    }
    if (!key || key->empty()) {
        throw UsageError("--key KEY.pky is required");
    }
    if (level) {
        // Only a single digit is accepted, so "10", "-1" and "" all throw. For "7" the level is
        // '7' - '0' = 7. Without --level the request keeps its own default.
        if (level->size() != 1 || (*level)[0] < '0' || (*level)[0] > '9') {
            throw UsageError("--level takes a number from 0 to 9");
        }
        request.deflateLevel = (*level)[0] - '0';
    }
    // The loop strips every trailing slash but keeps a lone "/". For example "data///" becomes
    // "data", and its default target becomes "data.enc".
    std::string source = positionals[0];
    // "dir/" names the folder itself; its container goes beside it, not into it.
    while (source.size() > 1 && source.back() == '/') {
        source.pop_back();
    }
    // The trimmed name is stored, so the default target and the final "Encrypted ... into ..."
    // line both use it.
    request.source = source;
    request.keyFile = *key;
    request.target =
        output ? std::filesystem::path(*output) : std::filesystem::path(source + ".enc");
    // The default always ends in ".enc", so only `-o ""` can leave the target empty.
    if (request.target.empty()) {
        throw UsageError("-o needs a file name");
    }
    // Taken names are refused before settings are opened or the key is read, so a conflict costs
    // nothing. The armour name is checked only when --armor will produce it.
    RefuseExistingTarget(request.target, force);
    if (request.armour) {
        RefuseExistingTarget(service::ArmourPath(request.target), force);
    }

    auto settings = platform::OpenUserSettings();
    ConsoleUserInterface ui;
    service::VornCryptoAPI api(*settings, ui);
    // The progress line is drawn only when the run is not quiet and stderr is a terminal. It
    // starts with the label of the first stage.
    ProgressLine progress(!quiet && ProgressLine::StderrIsTerminal(), "encrypting");
    operations::EncryptHooks hooks;
    hooks.progress = progress.Callback();
    // Each stage change relabels the line. The second argument is false only for the free-space
    // wipe.
    hooks.onStage = [&](operations::EncryptStage stage) {
        progress.SetLabel(StageLabel(stage), stage != operations::EncryptStage::WipingFreeSpace);
    };
    const operations::EncryptResult result = operations::Encrypt(api, request, hooks);
    // The progress line is cleared before any message below is written to stderr.
    progress.Clear();

    using operations::EncryptOutcome;
    // Outcomes other than Done throw or return here. Only Done reaches the reporting after the
    // switch.
    switch (result.outcome) {
        case EncryptOutcome::Done:
            break;
        case EncryptOutcome::NoSource:
        case EncryptOutcome::NoKey:
        case EncryptOutcome::NoTarget:
            // Empty-field outcomes become a usage error, which the help gives as exit status 2.
            throw UsageError("SOURCE, --key and the target must not be empty");
        case EncryptOutcome::KeyFileMissing:
            std::fprintf(stderr, "vorn encrypt: no key file at %s\n",
                         Shown(request.keyFile).c_str());
            return kExitFailure;
        case EncryptOutcome::DamagedKey:
            std::fprintf(stderr,
                         "vorn encrypt: the key file cannot be used; nothing was written\n");
            return kExitFailure;
        case EncryptOutcome::Failed:
            // Armouring fails after the container is whole; that container stays.
            std::fprintf(stderr, "vorn encrypt: %s; %s%s\n", Shown(result.detail).c_str(),
                         result.output.empty() ? "nothing was written" : "the container was kept: ",
                         Shown(result.output).c_str());
            // A failed run reports the source as kept whenever --delete-source was asked.
            if (request.deleteSource) {
                std::fprintf(stderr, "vorn encrypt: the source was kept\n");
            }
            return kExitFailure;
        case EncryptOutcome::Cancelled:
            std::fprintf(stderr, "vorn encrypt: interrupted; nothing was written\n");
            return kExitFailure;
    }
    // Skipped special files are listed but do not change the exit status on their own.
    for (const std::string& name : result.notPacked)
        std::fprintf(stderr, "vorn encrypt: not packed (a fifo, device or socket): %s\n",
                     Shown(name).c_str());
    int status = kExitOk;
    // A detail on a Done run marks a problem after the container was made. The status becomes 1,
    // but the summary and the transaction code still follow.
    if (!result.detail.empty()) {
        std::fprintf(stderr, "vorn encrypt: %s\n", Shown(result.detail).c_str());
        status = kExitFailure;
    }
    if (!quiet) {
        std::fprintf(stderr, "Encrypted %s into %s (archive %s)\n", Shown(request.source).c_str(),
                     Shown(result.output).c_str(), result.sizeLabel.c_str());
    }
    // When destruction was asked and not completed, there are two cases. An empty sourceKept list
    // means nothing was reported per file, so only the reason is printed. Otherwise the count of
    // destroyed files and every kept name are printed. Either case gives status 1.
    if (request.deleteSource && !result.sourceDestroyed) {
        if (result.sourceKept.empty()) {
            std::fprintf(stderr, "vorn encrypt: the source was kept: %s\n",
                         Shown(result.sourceKeptBecause).c_str());
        } else {
            // Exactly what went and what stayed: a changed file must not look destroyed.
            std::fprintf(stderr,
                         "vorn encrypt: the source was not destroyed whole: %llu file(s) "
                         "destroyed, these kept:\n",
                         static_cast<unsigned long long>(result.sourceFilesDestroyed));
            for (const std::string& kept : result.sourceKept) {
                std::fprintf(stderr, "  %s\n", Shown(kept).c_str());
            }
        }
        status = kExitFailure;
    }
    // A wipe that was asked for and stopped turns status to 1 but does not hide the transaction
    // code.
    if (request.wipeFreeSpace && !result.freeSpaceWiped) {
        std::fprintf(stderr, "vorn encrypt: the free-space wipe stopped: %s\n",
                     Shown(result.wipeError).c_str());
        status = kExitFailure;
    }
    // The code goes to stdout even when status is 1. A script therefore gets it whenever the run
    // reached this point.
    std::printf("%s\n", result.transactionCode.c_str());
    return status;
}

const CommandRegistration kRegistration{
    {"encrypt", "encrypt a file or folder into a container for your key", &Run}};

}  // namespace
}  // namespace vorn::cli
