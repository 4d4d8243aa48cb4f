// Destroying data: overwrite-then-delete of files, whole folders, and free-space fills.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "service/Progress.h"

namespace vorn::service {

// Overwrite unit of Shred and WipeFile.
inline constexpr std::uint64_t kOverwriteRecord = 256;
// A megabyte of the free-space fill: a million bytes, not 2^20.
inline constexpr std::uint64_t kFillMegabyte = 1000 * 1000;
// Name of the fill file in the scratch folder; the shutdown wipes leftovers of this name.
inline constexpr const char* kFillFileName = "$$$.$$$";

// Overwrites records 0..N of the file (N = size / 256, rounded down) with random bytes and
// flushes them to the disk, leaving the file (N + 1) * 256 bytes long; returns that length.
// Progress counts bytes and cannot cancel: a half-overwritten file helps nobody.
// A read-only file of ours is made writable first. Not a regular file: filesystem_error.
std::uint64_t OverwriteForShred(const std::filesystem::path& file, const Progress& progress = {});

// Overwrites the file with spaces as three-record rounds 0..N would, leaving it
// (N + 3) * 256 bytes long (every byte once: repeated passes land in the same page cache
// and reach the disk only once anyway); flushes and returns the length.
std::uint64_t OverwriteForWipe(const std::filesystem::path& file, const Progress& progress = {});

// OverwriteForShred, then delete. A missing file is no error; a symbolic link is removed
// itself and what it points to is left alone. Always true when it returns; I/O failures
// are raised as std::filesystem::filesystem_error.
bool Shred(const std::filesystem::path& file, const Progress& progress = {});

// OverwriteForWipe, then delete; a missing file is no error, a link is only removed.
void WipeFile(const std::filesystem::path& file, const Progress& progress = {});

// Removes a folder and everything in it, depth first, without overwriting. Entries that
// forbid it are made writable first. Symbolic links are removed, never followed, so nothing
// outside the folder is touched (also when the folder itself is a link). Each entry that
// cannot be removed is passed to onFailure with its full name and the work goes on; a folder
// left non-empty by such a failure stays, silently. A missing folder is no error.
void DeleteDir(const std::filesystem::path& folder,
               const std::function<void(const std::string& fullName)>& onFailure);

// The 1000-byte fill block: the decimal numbers 1, 2, 3, ... written without separators.
const std::string& FillBlock();

struct FillResult {
    std::uint64_t bytesWritten = 0;
    bool cancelled = false;  // the progress callback asked to stop
    bool diskFull = false;   // the disk (or the file size limit) ran out first
};

// Writes megabytes x 1,000,000 bytes of the fill block into "$$$.$$$" in folder, flushes it
// to the disk and removes it again, on every path: an error, a cancel and a full disk
// included. Progress counts megabytes. A full disk ends the fill early and is reported in
// the result; other I/O errors are raised after the fill file is gone.
FillResult FillFreeSpace(const std::filesystem::path& folder, int megabytes,
                         const Progress& progress = {});

}  // namespace vorn::service
