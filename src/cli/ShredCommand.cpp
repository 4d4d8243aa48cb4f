// `vorn shred`: overwrite files and delete them; with -r, whole folders.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "cli/Args.h"
#include "cli/Command.h"
#include "cli/Printable.h"
#include "service/SecureDelete.h"

namespace vorn::cli {

namespace fs = std::filesystem;

namespace {

void PrintUsage() {
    std::printf(
        "Usage: vorn shred FILE...\n"
        "       vorn shred -r FOLDER...\n"
        "Overwrites each file with random bytes, flushes it to the disk and deletes it.\n"
        "With -r (--recursive) every file below the folder is destroyed so, then the folder\n"
        "is removed. Symbolic links are removed themselves; what they point to is left alone.\n"
        "See README for what overwriting can and cannot promise on SSDs and journaling or\n"
        "copy-on-write file systems.\n");
}

int ShredOne(const fs::path& file) {
    try {
        if (!fs::exists(fs::symlink_status(file))) {
            std::fprintf(stderr, "vorn shred: %s: no such file\n", Shown(file).c_str());
            return kExitFailure;
        }
        service::Shred(file);
        return kExitOk;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vorn shred: %s\n", Shown(e.what()).c_str());
        return kExitFailure;
    }
}

int ShredTree(const fs::path& folder) {
    const fs::file_status status = fs::symlink_status(folder);
    if (!fs::exists(status)) {
        std::fprintf(stderr, "vorn shred: %s: no such folder\n", Shown(folder).c_str());
        return kExitFailure;
    }
    if (!fs::is_directory(status))
        return ShredOne(folder);
    int result = kExitOk;
    // Overwrite first: removing a folder alone would leave its files' blocks readable.
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(
             folder, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec) && !it->is_symlink(ec) && ShredOne(it->path()) != kExitOk)
            result = kExitFailure;
    }
    if (ec) {
        std::fprintf(stderr, "vorn shred: %s: %s\n", Shown(folder).c_str(),
                     Shown(ec.message()).c_str());
        result = kExitFailure;
    }
    service::DeleteDir(folder, [&](const std::string& name) {
        std::fprintf(stderr, "Could NOT delete %s\n", Shown(name).c_str());
        result = kExitFailure;
    });
    if (fs::exists(fs::symlink_status(folder)))
        result = kExitFailure;
    return result;
}

int Run(const std::vector<std::string>& argv) {
    Args args(argv);
    if (args.Flag("--help", "-h")) {
        PrintUsage();
        return kExitOk;
    }
    const bool recursive = args.Flag("--recursive", "-r");
    const auto paths = args.Positionals();
    if (paths.empty())
        throw UsageError(recursive ? "name a folder" : "name a file");
    int result = kExitOk;
    for (const std::string& path : paths) {
        const int one = recursive ? ShredTree(path) : ShredOne(path);
        if (one != kExitOk)
            result = one;
    }
    return result;
}

const CommandRegistration kShred({"shred", "overwrite and delete files or (-r) folders", &Run});

}  // namespace
}  // namespace vorn::cli
