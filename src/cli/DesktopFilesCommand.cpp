// `vorn desktop-files`: the desktop files a system-wide install (a package) provides.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/Args.h"
#include "cli/Command.h"
#include "cli/Printable.h"
#include "platform/SystemInstall.h"

namespace vorn::cli {
namespace {

constexpr const char* kHelp =
    "Usage: vorn desktop-files SHARE --program PATH\n"
    "Writes into SHARE (the share folder of an install, such as /usr/share) the files\n"
    "a system-wide install of VORN XP provides for the desktop program PATH: the MIME\n"
    "package with every VORN XP file type, the program's desktop entry, its scalable\n"
    "icon and the right-click entries of the file managers that read a system folder\n"
    "(Dolphin, Nemo). They are the files `vorn register-types` writes for one user,\n"
    "under the system's names. The install runs it; a program installed so writes\n"
    "none of them per user.\n"
    "\n"
    "  --program PATH  the installed desktop program, absolute (e.g. /usr/bin/vorn-xp)\n";

// Help is checked before anything else, so `--help` prints the usage even with no folder or no
// program given. Both checks below then throw UsageError before any file is written.
int Run(const std::vector<std::string>& argv) {
    Args args(argv);
    if (args.Flag("--help", "-h")) {
        std::fputs(kHelp, stdout);
        return kExitOk;
    }
    const std::optional<std::string> program = args.Value("--program");
    const std::vector<std::string> positionals = args.Positionals();
    // There must be exactly one positional argument, the share folder, and zero or two both fail.
    // This check runs ahead of the --program check, so a run missing both reports the folder
    // first.
    if (positionals.size() != 1)
        throw UsageError("desktop-files takes one folder");
    if (!program)
        throw UsageError("--program PATH is required");
    // Every name WriteSystemFiles returns is printed on its own line through Shown. An exception
    // from it is not caught here and leaves Run.
    for (const std::string& name : platform::WriteSystemFiles(positionals.front(), *program))
        std::printf("%s\n", Shown(name).c_str());
    return kExitOk;
}

// Registers Run at static initialisation under the command name "desktop-files", with the one-line
// summary shown beside it.
const CommandRegistration kRegistration{
    {"desktop-files", "write the desktop files of a system-wide install (for packagers)", &Run}};

}  // namespace
}  // namespace vorn::cli
