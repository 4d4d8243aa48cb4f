// `vorn md5`: an MD5 record beside each file that `md5sum -c` checks.
#include <cstdio>
#include <filesystem>
#include <string>

#include "cli/Args.h"
#include "cli/Command.h"
#include "cli/Printable.h"
#include "cli/Targets.h"
#include "service/HelperLibraries.h"
#include "service/VornCryptoAPI.h"

namespace vorn::cli {
namespace {

// Files are handled one by one, and a failure on one does not stop the rest. The status is failure
// if any file failed, even when others got their records.
int Run(const std::vector<std::string>& argv) {
    Args args(argv);
    if (args.Flag("--help", "-h")) {
        std::printf(
            "Usage: vorn md5 [--force] FILE...\n"
            "Writes FILE.md5 beside each file: its MD5 digest and base name, the form\n"
            "`md5sum -c FILE.md5` checks in the file's folder. An existing FILE.md5 is refused\n"
            "(that file gets no record) unless --force is given.\n");
        return kExitOk;
    }
    const bool force = args.Flag("--force", "-f");
    const auto files = args.Positionals();
    if (files.empty())
        throw UsageError("name a file");
    int result = kExitOk;
    for (const std::string& file : files) {
        if (!std::filesystem::is_regular_file(file)) {
            std::fprintf(stderr, "vorn md5: %s: no such file\n", Shown(file).c_str());
            result = kExitFailure;
        } else if (!force && service::TargetTaken(file + ".md5")) {
            std::fprintf(stderr, "vorn md5: %s.md5 exists already; use --force to replace it\n",
                         Shown(file).c_str());
            result = kExitFailure;
        } else if (std::string why; !service::md5summ(file, service::VornCryptoAPI::Version(), &why,
                                                      TargetPolicy(force))) {
            std::fprintf(stderr, "vorn md5: %s: no record written: %s\n", Shown(file).c_str(),
                         Shown(why).c_str());
            result = kExitFailure;
        } else {
            // Only records actually written are named on standard output, one per line, while
            // every error goes to standard error.
            std::printf("%s.md5\n", Shown(file).c_str());
        }
    }
    return result;
}

const CommandRegistration kMd5({"md5", "write an md5sum-compatible record beside files", &Run});

}  // namespace
}  // namespace vorn::cli
