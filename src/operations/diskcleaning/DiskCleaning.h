// Wiping a volume's free space: where the fill file may go, how much to write, and the run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/Volumes.h"
#include "service/Progress.h"

namespace vorn::tools {

// The free space of the file system holding path in whole megabytes of 2^20 bytes, rounded
// down; 0 when it cannot be read.
std::uint64_t FreeMegabytes(const std::string& path);

// Where the fill file goes: the volume's root folder when this user may write there; else
// the first of candidates (the scratch and home folders) that lies on the same file system
// and is writable. Nothing when the volume offers no such folder (read-only, or not ours).
std::optional<std::filesystem::path> FillFolderOn(
    const platform::Volume& volume, const std::vector<std::filesystem::path>& candidates);

// The most one run writes, as the window's text says ("Ограничение 4 Гб."): 4096 steps of
// 1,000,000 bytes, which a file system with a 4 GiB file limit still takes in one file. A
// larger free space is not filled to the last byte, which would starve every other program
// writing to that volume meanwhile.
inline constexpr std::uint64_t kCleanLimitMegabytes = 4096;

// The steps a run over freeMegabytes of free space writes: all of them up to the limit.
std::uint64_t MegabytesToClean(std::uint64_t freeMegabytes);

enum class CleanOutcome { Completed, Stopped, Failed };

struct CleanResult {
    CleanOutcome outcome = CleanOutcome::Completed;
    std::string error;  // for Failed: what went wrong, in English
};

// Writes megabytes steps of 1,000,000 bytes of the fill pattern into "$$$.$$$" in folder,
// flushes them and removes the file again, whatever happens. progress hears each step
// (done, total in megabytes) and stops the run by returning false. A disk that fills up
// before the end, or any other write error, is Failed.
CleanResult CleanFreeSpace(const std::filesystem::path& folder, std::uint64_t megabytes,
                           const service::Progress& progress);

}  // namespace vorn::tools
