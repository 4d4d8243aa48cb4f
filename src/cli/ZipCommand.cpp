// `vorn zip DIR -o ARCHIVE`: packs a folder into a ZIP archive, optionally with ZIP AES-256.
#include <cctype>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>

#include "cli/Args.h"
#include "cli/Command.h"
#include "cli/Printable.h"
#include "cli/Secret.h"
#include "cli/Targets.h"
#include "crypto/Wipe.h"
#include "operations/archiver/Archiver.h"

namespace vorn::cli {
namespace {

constexpr const char* kHelp =
    "Usage: vorn zip DIR -o ARCHIVE [--password-file F | --password-fd N | --password]\n"
    "                [--force] [-q]\n"
    "Packs the folder DIR, sub-folders and hidden files included, with paths relative to it\n"
    "and maximum compression into the ZIP archive ARCHIVE (\".zip\" is added when ARCHIVE\n"
    "does not end in it). The archive appears only when complete. An existing file of that\n"
    "name is refused unless --force is given.\n\n"
    "  -o, --output ARCHIVE   the archive to write\n"
    "  --password             protect the archive with ZIP AES-256; the password is asked\n"
    "                         on the terminal without echo\n"
    "  --password-file F      the same, with the password from the first line of F\n"
    "  --password-fd N        the same, with the password from descriptor N\n"
    "  --force                replace an existing archive of that name\n"
    "  -q, --quiet            do not list the packed items\n"
    "7-Zip and libarchive-based tools (bsdtar, file managers) open AES-protected archives;\n"
    "the old `unzip` does not.\n";

int Run(const std::vector<std::string>& raw) {
    Args args(raw);
    if (args.Flag("--help", "-h")) {
        std::fputs(kHelp, stdout);
        return kExitOk;
    }
    const bool quiet = args.Flag("--quiet", "-q");
    // --password only asks for a password on the terminal; a --password-file or --password-fd
    // source alone also turns on AES, through the test below.
    const bool askPassword = args.Flag("--password");
    const bool force = args.Flag("--force", "-f");
    const std::optional<std::string> output = args.Value("--output", "-o");
    const SecretSource source = SecretSource::FromArgs(args);
    const std::vector<std::string> rest = args.Positionals();
    if (rest.size() != 1)
        throw UsageError("expected one folder to pack");
    if (!output || output->empty())
        throw UsageError("give the archive with -o ARCHIVE");

    // ArchiveName may add ".zip", so the existence check and the write both use the final name
    // rather than what -o said.
    const std::string archive = operations::ArchiveName(*output).string();
    RefuseExistingTarget(archive, force);
    operations::ArchiveOptions options;
    options.existing = TargetPolicy(force);
    // Without any of the three password options, options.password is left as it is and no password
    // is read.
    if (askPassword || source.file || source.fd) {
        options.password = ReadSecret(source, "Archive password: ");
        // An empty password is rejected instead of protecting the archive with nothing.
        if (options.password.empty())
            throw std::runtime_error("the archive password is empty");
    }
    if (!quiet)
        options.onItem = [](const operations::ArchiveItem& item) {
            std::fprintf(stderr, "  %s\n", Shown(item.name).c_str());
        };
    const operations::ArchiveResult result = operations::PackFolder(rest[0], archive, options);
    // The password is cleared as soon as PackFolder returns, before the results are printed.
    options.password.Clear();
    switch (result.outcome) {
        case operations::ArchiveOutcome::NoFolder:
            std::fprintf(stderr, "vorn zip: no folder %s\n", Shown(rest[0]).c_str());
            return kExitFailure;
        case operations::ArchiveOutcome::Failed:
            std::fprintf(stderr, "vorn zip: packing failed, nothing written: %s\n",
                         Shown(result.error).c_str());
            return kExitFailure;
        case operations::ArchiveOutcome::Packed:
            break;
    }
    // Items that were skipped are reported one by one, but the command still exits with success
    // once the archive was packed.
    for (const std::string& name : result.notPacked)
        std::fprintf(stderr, "vorn zip: not packed (a fifo, device or socket): %s\n",
                     Shown(name).c_str());
    std::printf("Packed %llu files and %llu folders into %s\n",
                static_cast<unsigned long long>(result.files),
                static_cast<unsigned long long>(result.folders), Shown(archive).c_str());
    return kExitOk;
}

const CommandRegistration kRegistration({"zip", "pack a folder into a ZIP archive", &Run});

}  // namespace
}  // namespace vorn::cli
