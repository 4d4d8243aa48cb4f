// `vorn wipe-free`: overwrite free disk space with a fill file and remove it again.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "cli/Args.h"
#include "cli/Command.h"
#include "cli/ConsoleUserInterface.h"
#include "cli/Interrupts.h"
#include "cli/Printable.h"
#include "platform/SettingNames.h"
#include "platform/SettingsStore.h"
#include "service/SecureDelete.h"
#include "service/VornCryptoAPI.h"

namespace vorn::cli {
namespace {

// Only whole, non-negative decimal text is accepted. For example, "12x" makes stol stop with used
// 2 against a size of 3, "-5" fails value < 0, and "abc" throws. The upper bound of 100,000,000
// keeps the static_cast to int in range.
int ParseMegabytes(const std::string& text) {
    std::size_t used = 0;
    long value = -1;
    try {
        value = std::stol(text, &used);
    } catch (const std::exception&) {
        // An exception from stol (no digits, or out of long's range) is turned into the same usage
        // error by setting used to 0.
        used = 0;
    }
    if (used == 0 || used != text.size() || value < 0 || value > 100'000'000)
        throw UsageError("--mb needs a number of megabytes (0 or more), not " + text);
    return static_cast<int>(value);
}

int Run(const std::vector<std::string>& argv) {
    Args args(argv);
    if (args.Flag("--help", "-h")) {
        std::printf(
            "Usage: vorn wipe-free [--mb N] [--dir FOLDER]\n"
            "Writes N megabytes (of 1,000,000 bytes; default: the ACS setting, 3 to 300, else\n"
            "30) of a fixed pattern into the file \"$$$.$$$\" in FOLDER (default: the program's\n"
            "scratch folder), flushes it to the disk and deletes it, so blocks of earlier\n"
            "deleted files on that disk are overwritten. A full disk ends the fill early: all\n"
            "free space is then overwritten. Ctrl+C stops it; the fill file is removed on every\n"
            "path.\n");
        return kExitOk;
    }
    const auto mbText = args.Value("--mb");
    const auto dirText = args.Value("--dir", "-d");
    if (!args.Positionals().empty())
        throw UsageError("unexpected argument " + args.Positionals()[0]);

    auto settings = platform::OpenUserSettings();
    // The fallback is 30 when neither --mb nor the ACS setting gives a value; --mb takes
    // precedence over the setting.
    int megabytes = 30;
    if (mbText) {
        megabytes = ParseMegabytes(*mbText);
    } else if (auto acs = settings->ReadNumber(platform::settings::ACS)) {
        // The setting's own range, as the settings window's field holds it; a hand-edited
        // value outside it is brought back in, not taken as it stands.
        const platform::SettingInfo info = *platform::FindSetting(platform::settings::ACS);
        // For example, with a range of 3..300, an ACS of 500 becomes 300 and the note below is
        // printed.
        megabytes = std::clamp(*acs, info.minimum, info.maximum);
        if (megabytes != *acs)
            std::fprintf(stderr, "vorn wipe-free: note: ACS %d is outside %d..%d; using %d\n", *acs,
                         info.minimum, info.maximum, megabytes);
    }
    std::filesystem::path folder;
    if (dirText) {
        folder = *dirText;
        // A missing folder is reported before any settings are opened or any filling starts.
        if (!std::filesystem::is_directory(folder))
            throw std::runtime_error("no folder " + *dirText);
    } else {
        ConsoleUserInterface ui;
        folder = service::VornCryptoAPI(*settings, ui).SetTemp();
    }

    // The progress line redraws itself with \r, which only makes sense on a terminal, so it is
    // drawn only when stderr is one.
    const bool terminal = ::isatty(STDERR_FILENO) != 0;
    // The guard stays alive for the whole fill, and the callback polls Interrupted on each
    // progress report.
    const InterruptGuard guard;
    const service::FillResult result =
        service::FillFreeSpace(folder, megabytes, [&](std::uint64_t done, std::uint64_t total) {
            if (terminal) {
                std::fprintf(stderr, "\rwipe-free: %llu of %llu MB (%llu%%)",
                             static_cast<unsigned long long>(done),
                             static_cast<unsigned long long>(total),
                             static_cast<unsigned long long>(total ? done * 100 / total : 100));
                std::fflush(stderr);
            }
            return !InterruptGuard::Interrupted();
        });
    // The newline ends a \r progress line, so it is written only when such a line may have been
    // drawn.
    if (terminal && megabytes > 0)
        std::fputc('\n', stderr);
    // Megabytes here are 1,000,000 bytes, as the help text says.
    const double written = static_cast<double>(result.bytesWritten) / 1e6;
    // A cancelled fill exits with failure, while a full disk below counts as success, since all
    // free space is then overwritten.
    if (result.cancelled) {
        std::fprintf(stderr, "vorn wipe-free: stopped after %.0f MB; the fill file is removed\n",
                     written);
        return kExitFailure;
    }
    if (result.diskFull)
        std::printf("The disk filled up after %.1f MB: all its free space is overwritten.\n",
                    written);
    else
        std::printf("%.0f MB of free space overwritten in %s\n", written, Shown(folder).c_str());
    return kExitOk;
}

const CommandRegistration kWipeFree({"wipe-free", "overwrite free disk space with a fill file",
                                     &Run});

}  // namespace
}  // namespace vorn::cli
