// `vorn key info KEY.pky`: what a personal key holds, without its password.
#include <cstdio>
#include <string>

#include "cli/Args.h"
#include "cli/Command.h"
#include "cli/KeyCommand.h"
#include "cli/Printable.h"
#include "operations/keyinfo/KeyInfo.h"
#include "platform/SettingsStore.h"

namespace vorn::cli {
namespace {

constexpr const char* kHelp =
    "Usage: vorn key info KEY.pky\n"
    "Shows what a personal key file holds: creation date and time, owner, label, e-mail,\n"
    "web address and key type, the key's signature and its seal (two short fingerprints).\n"
    "The key's password is never read. A key whose body does not match its header is\n"
    "reported as damaged with the number of differing positions.\n";

// Help is checked first, so `-h` prints the usage text even when the key file is missing.
// Otherwise exactly one positional is required, and every outcome except Read ends with a message
// on standard error and a failure status.
int Run(const std::vector<std::string>& raw) {
    Args args(raw);
    if (args.Flag("--help", "-h")) {
        std::fputs(kHelp, stdout);
        return kExitOk;
    }
    const std::vector<std::string> rest = args.Positionals();
    if (rest.size() != 1)
        throw UsageError("name one key file");
    // The passphrase for reading the key file comes from the user's settings, not from a prompt,
    // and the key's own password plays no part.
    auto settings = platform::OpenUserSettings();
    const operations::KeyInfo info =
        operations::ReadKeyInfoFile(rest[0], operations::KeyFilePassphrase(*settings));
    switch (info.outcome) {
        case operations::KeyInfoOutcome::NoFile:
            std::fprintf(stderr, "vorn key info: no key file %s\n", Shown(rest[0]).c_str());
            return kExitFailure;
        case operations::KeyInfoOutcome::TooShort:
            std::fprintf(stderr, "vorn key info: %s is too short to be a key file\n",
                         Shown(rest[0]).c_str());
            return kExitFailure;
        case operations::KeyInfoOutcome::TooLarge:
            std::fprintf(stderr, "vorn key info: %s is too large to be a key file\n",
                         Shown(rest[0]).c_str());
            return kExitFailure;
        case operations::KeyInfoOutcome::Damaged:
            std::fprintf(stderr, "vorn key info: the key is damaged (%d positions differ)\n",
                         info.differingPositions);
            return kExitFailure;
        case operations::KeyInfoOutcome::Read:
            break;
    }
    // Labels pair with info.lines by index, so the lines must come in this order and number at
    // most seven.
    static constexpr const char* kLabels[] = {"Created on", "Created at", "Owner", "Label",
                                              "E-mail",     "WWW",        "Type"};
    // Each label gets its colon before being padded to 14 columns, so "Owner:" (6 characters) is
    // followed by 8 spaces and then the separator space. Values go through Printable because the
    // key's text may carry control bytes.
    for (std::size_t i = 0; i < info.lines.size(); ++i)
        std::printf("%-14s %s\n", (std::string(kLabels[i]) + ":").c_str(),
                    Printable(info.lines[i]).c_str());
    std::printf("%-14s %s\n", "Key signature:", info.signature.c_str());
    std::printf("%-14s %s\n", "Key seal:", info.seal.c_str());
    return kExitOk;
}

// Registers "info" with the key subcommands during static initialisation, and Run is reached only
// through that entry.
const KeySubcommandRegistration kInfo({"info", "show what a key file holds", &Run});

}  // namespace
}  // namespace vorn::cli
