// Hidden part files: written under a name of ours and renamed into place when whole.
#pragma once

#include <filesystem>
#include <string_view>

namespace vorn::platform {

// Every part file's name holds this marker, then the owner's process id and a random tail:
// "<prefix>.vorn-part-<pid>-<random>".
inline constexpr std::string_view kPartFileMarker = ".vorn-part-";

// Creates a new, empty part file in folder (O_EXCL, never through a link) with the given
// permission bits before the umask, and locks it (flock) for as long as the returned
// descriptor stays open: that lock and the pid in the name tell a later run that the file is
// still being written. Sets path; throws std::filesystem::filesystem_error on failure.
// Part files left behind in folder by runs that are gone are removed first.
int CreatePartFile(const std::filesystem::path& folder, std::string_view prefix, unsigned mode,
                   std::filesystem::path& path);

// Removes the part files in folder whose writer is gone: a killed or crashed run (power cut,
// SIGKILL) cannot clean up after itself. A file goes only when the process its name names no
// longer runs and nobody holds its lock, so a live run's file is never touched. Each folder
// is looked at once per process; errors are ignored.
void RemoveStalePartFiles(const std::filesystem::path& folder);

}  // namespace vorn::platform
