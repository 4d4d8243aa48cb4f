// Free-space wiping of one volume, over the service's fill of a folder.
#include "operations/diskcleaning/DiskCleaning.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <exception>

#include "service/SecureDelete.h"

namespace vorn::tools {

// The free space is capped at the limit. For example, 10000 free megabytes gives 4096, and 300
// gives 300.
std::uint64_t MegabytesToClean(std::uint64_t freeMegabytes) {
    return std::min(freeMegabytes, kCleanLimitMegabytes);
}

std::uint64_t FreeMegabytes(const std::string& path) {
    const std::optional<platform::VolumeSpace> space = platform::SpaceOf(path);
    // Bytes are divided twice by 1024 and rounded down. A volume whose space cannot be read counts
    // as 0.
    return space ? space->freeBytes / 1024 / 1024 : 0;
}

std::optional<std::filesystem::path> FillFolderOn(
    const platform::Volume& volume, const std::vector<std::filesystem::path>& candidates) {
    if (volume.readOnly)
        return std::nullopt;
    // A writable root wins outright, and no candidate is examined.
    if (::access(volume.mountPoint.c_str(), W_OK) == 0)
        return std::filesystem::path(volume.mountPoint);
    // The root's device number is what the candidates are compared with. If the root cannot be
    // stat'ed, no folder qualifies.
    struct stat root {};
    if (::stat(volume.mountPoint.c_str(), &root) != 0)
        return std::nullopt;
    for (const std::filesystem::path& folder : candidates) {
        struct stat st {};
        // A candidate must exist, be a directory, sit on the same device as the root and be
        // writable. The first one in list order that passes is used.
        if (::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_dev == root.st_dev &&
            ::access(folder.c_str(), W_OK) == 0)
            return folder;
    }
    return std::nullopt;
}

CleanResult CleanFreeSpace(const std::filesystem::path& folder, std::uint64_t megabytes,
                           const service::Progress& progress) {
    CleanResult result;
    try {
        // FillFreeSpace takes an int count of steps, so a larger count is clamped to INT_MAX.
        const int steps =
            megabytes > static_cast<std::uint64_t>(INT_MAX) ? INT_MAX : static_cast<int>(megabytes);
        const service::FillResult fill = service::FillFreeSpace(folder, steps, progress);
        // A full disk is checked before cancellation and wins over it. When neither is set, the
        // default Completed outcome stands.
        if (fill.diskFull) {
            result.outcome = CleanOutcome::Failed;
            result.error = "the disk filled up; the fill file was removed";
        } else if (fill.cancelled) {
            result.outcome = CleanOutcome::Stopped;
        }
    } catch (const std::exception& e) {
        result.outcome = CleanOutcome::Failed;
        result.error = e.what();
    }
    return result;
}

}  // namespace vorn::tools
