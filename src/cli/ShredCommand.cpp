// `vorn shred`: overwrite files and delete them; with -r, whole folders.
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>

#include "cli/Args.h"
#include "cli/Command.h"
#include "cli/Printable.h"
#include "operations/shredding/OverwriteReach.h"
#include "service/SecureDelete.h"

namespace vorn::cli {

namespace fs = std::filesystem;

namespace {

// Printed for --help and -h.
void PrintUsage() {
    std::printf(
        "Usage: vorn shred [--quiet] FILE...\n"
        "       vorn shred [--quiet] -r FOLDER...\n"
        "Overwrites each file with random bytes, flushes it to the disk and deletes it.\n"
        "With -r (--recursive) every file below the folder is destroyed so, then the folder\n"
        "is removed. Symbolic links are removed themselves; what they point to is left alone\n"
        "(also for \"link/\"). A file with other hard links is only unlinked, as its content\n"
        "lives on under them; that is reported.\n"
        "Where the overwrite cannot reach the old data (copy-on-write file systems such as\n"
        "btrfs and ZFS, shared blocks, SSDs and flash, network and FUSE file systems), or\n"
        "where there is nothing on a disk to reach (tmpfs, encrypted storage), a note on\n"
        "standard error says so and what to do instead; the files are destroyed all the\n"
        "same. --quiet (-q) leaves the notes out. See README for what overwriting can and\n"
        "cannot promise.\n");
}

// Says what a file's content did not meet; true when the name was dealt with as asked.
bool Told(const std::string& name, service::ShredOutcome outcome, const std::string& error) {
    using service::ShredOutcome;
    // An error takes precedence over the outcome and counts as a failure.
    if (!error.empty()) {
        std::fprintf(stderr, "vorn shred: %s: %s\n", Shown(name).c_str(), Shown(error).c_str());
        return false;
    }
    // Only unlinking counts as a failure, so the exit status shows the content was not destroyed.
    if (outcome == ShredOutcome::UnlinkedOnly) {
        std::fprintf(stderr,
                     "vorn shred: %s has other hard links: only this name was removed, its "
                     "content lives on under the others\n",
                     Shown(name).c_str());
        return false;
    }
    return true;
}

// Returns the exit status for one file. Missing files, folders and names that were only unlinked
// fail. Other outcomes succeed. An exception becomes a message and a failure, so Run goes on with
// the next path.
int ShredOne(const fs::path& file) {
    try {
        switch (service::ShredFile(file)) {
            case service::ShredOutcome::Missing:
                std::fprintf(stderr, "vorn shred: %s: no such file\n", Shown(file).c_str());
                return kExitFailure;
            case service::ShredOutcome::NotAFile:
                std::fprintf(stderr,
                             "vorn shred: %s is a folder; -r destroys it with its content\n",
                             Shown(file).c_str());
                return kExitFailure;
            case service::ShredOutcome::UnlinkedOnly:
                // Told with no error always returns false here, so this case always exits with
                // failure.
                return Told(file.string(), service::ShredOutcome::UnlinkedOnly, {}) ? kExitOk
                                                                                    : kExitFailure;
            default:
                return kExitOk;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vorn shred: %s\n", Shown(e.what()).c_str());
        return kExitFailure;
    }
}

int ShredTree(const fs::path& folder) {
    std::error_code ec;
    // symlink_status lets a link whose target is gone still count as present, so it reaches
    // RemoveTree. A status error also gives "no such folder".
    if (!fs::exists(fs::symlink_status(folder, ec))) {
        std::fprintf(stderr, "vorn shred: %s: no such folder\n", Shown(folder).c_str());
        return kExitFailure;
    }
    // Overwritten first: removing a folder alone would leave its files' blocks readable.
    bool allWell = true;
    service::TreeRemoval how;
    how.overwrite = true;
    how.onEntry = [&](const std::string& name, service::ShredOutcome outcome,
                      const std::string& error) {
        // Told is called before the && so every entry is reported, even after an earlier failure.
        allWell = Told(name, outcome, error) && allWell;
    };
    const service::TreeRemovalReport report = service::RemoveTree(folder, how);
    // Succeeds only if every entry went as asked and the folder itself was removed.
    return allWell && report.folderRemoved ? kExitOk : kExitFailure;
}

// Tells, once per distinct note, where overwriting cannot reach what was on the disk.
class ReachNotes {
  public:
    explicit ReachNotes(bool quiet) : quiet_(quiet) {}
    // Prints a note only once per distinct text, so two files on the same copy-on-write file
    // system give one note. Quiet mode and missing paths print nothing.
    void About(const fs::path& path) {
        std::error_code ec;
        if (quiet_ || !fs::exists(fs::symlink_status(path, ec)))
            return;
        const std::string note = operations::EnglishReachNote(operations::OverwriteReachOf(path),
                                                              operations::ReachScope::Files);
        if (note.empty() || !told_.insert(note).second)
            return;
        std::fprintf(stderr, "vorn shred: note on %s:\n%s", Shown(path).c_str(), note.c_str());
    }

  private:
    bool quiet_;
    std::set<std::string> told_;
};

int Run(const std::vector<std::string>& argv) {
    Args args(argv);
    if (args.Flag("--help", "-h")) {
        PrintUsage();
        return kExitOk;
    }
    const bool recursive = args.Flag("--recursive", "-r");
    ReachNotes notes(args.Flag("--quiet", "-q"));
    const auto paths = args.Positionals();
    if (paths.empty())
        throw UsageError(recursive ? "name a folder" : "name a file");
    int result = kExitOk;
    for (const std::string& path : paths) {
        // The note comes before shredding because About skips paths that no longer exist.
        notes.About(path);
        const int one = recursive ? ShredTree(path) : ShredOne(path);
        // Every path is still processed. The result keeps the last failing status.
        if (one != kExitOk)
            result = one;
    }
    return result;
}

// A static object that names the command, gives its one-line summary and points to Run as its
// entry.
const CommandRegistration kShred({"shred", "overwrite and delete files or (-r) folders", &Run});

}  // namespace
}  // namespace vorn::cli
