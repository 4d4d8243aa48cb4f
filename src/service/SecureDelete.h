// Destroying data: overwrite-then-delete of files, whole folders, and free-space fills.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "service/Progress.h"

namespace vorn::service {

// Overwrite unit of Shred and WipeFile.
inline constexpr std::uint64_t kOverwriteRecord = 256;
// A megabyte of the free-space fill: a million bytes, not 2^20.
inline constexpr std::uint64_t kFillMegabyte = 1000 * 1000;
// Name of the fill file in the scratch folder; the shutdown wipes leftovers of this name.
inline constexpr const char* kFillFileName = "$$$.$$$";

// What became of one entry that was to be destroyed.
enum class ShredOutcome {
    Missing,       // nothing of that name
    Destroyed,     // a file overwritten, flushed and deleted
    Removed,       // deleted without overwriting: a link (never followed), a fifo or device
                   // node, or any file where no overwrite was asked for
    UnlinkedOnly,  // a file with other hard links: only this name was removed, the content
                   // was not overwritten, as it lives on under the other names
    Kept,          // the caller's check refused it; left as it was
    NotAFile,      // a folder: left alone
};

// Asked with an entry's lstat (for a file, the fstat of the descriptor about to be
// overwritten) right before it is destroyed; false keeps the entry.
using DestroyCheck = std::function<bool(const struct stat&)>;

// Overwrites records 0..N of the file (N = size / 256, rounded down) with random bytes and
// flushes them to the disk, leaving the file (N + 1) * 256 bytes long; returns that length.
// The bytes the file holds are overwritten and flushed first; when the disk has no room for
// the records past the old end, the file keeps its old length and that is no error (what it
// held is overwritten already). Progress counts bytes and cannot cancel: a half-overwritten
// file helps nobody. A read-only file of ours is made writable first. Not a regular file:
// filesystem_error.
std::uint64_t OverwriteForShred(const std::filesystem::path& file, const Progress& progress = {});

// Overwrites the file with spaces as three-record rounds 0..N would, leaving it
// (N + 3) * 256 bytes long (every byte once: repeated passes land in the same page cache
// and reach the disk only once anyway); flushes and returns the length.
std::uint64_t OverwriteForWipe(const std::filesystem::path& file, const Progress& progress = {});

// OverwriteForShred, then delete, never following a link: a link is removed itself. A file
// that another hard link shares is only unlinked. A folder is left alone. When the
// overwrite breaks off half way the file is deleted all the same and the error says so.
// I/O failures are raised as std::filesystem::filesystem_error.
ShredOutcome ShredFile(const std::filesystem::path& file, const Progress& progress = {},
                       const DestroyCheck& check = {});

// ShredFile for callers that need no detail: always true when it returns (also for a
// missing file or a folder, which is left alone).
bool Shred(const std::filesystem::path& file, const Progress& progress = {});

// OverwriteForWipe, then delete; a missing file is no error, a link is only removed.
void WipeFile(const std::filesystem::path& file, const Progress& progress = {});

struct TreeRemoval {
    // Overwrite every file before deleting it (as ShredFile); otherwise files are deleted.
    bool overwrite = false;
    // Asked before each file, link or node goes; a refused entry stays, and so do the
    // folders that hold it. Empty: everything goes.
    DestroyCheck check;
    // Each entry below the folder (and the folder itself, when it is a link or cannot be
    // removed) with its full name and what became of it. `error` is set, and the outcome
    // Kept, for an entry that could not be removed.
    std::function<void(const std::string& fullName, ShredOutcome outcome, const std::string& error)>
        onEntry;
};

struct TreeRemovalReport {
    std::uint64_t destroyed = 0;     // files overwritten and deleted, or deleted
    std::uint64_t kept = 0;          // entries left: refused by the check or failed
    std::uint64_t unlinkedOnly = 0;  // files whose content lives on under another hard link
    bool folderRemoved = false;      // the folder itself is gone (or was a link, removed)
};

// Removes a folder and everything in it, depth first, walking by descriptors from a handle
// of the folder itself: no symbolic link is ever followed, also not one swapped in for a
// sub-folder during the walk, nor the folder named when it is a link (a trailing "/" does
// not change that). Entries that forbid it are made writable first. Nothing outside the
// folder is touched. A missing folder is no error.
TreeRemovalReport RemoveTree(const std::filesystem::path& folder, const TreeRemoval& how);

// Why a folder may not be destroyed as a whole (by the alarm or "destroy folder").
enum class FolderRefusal {
    None,         // it may go
    Empty,        // no name given
    NotAbsolute,  // a relative name would depend on the folder the program was started from
    Missing,      // nothing of that name (gone already)
    NotAFolder,   // a file or another kind of entry
    Link,         // a symbolic link: it would be destroyed instead of what the user meant
    Root,         // "/" itself
    HomeOrAbove,  // the user's home folder or a folder that holds it
    Unreadable,   // it cannot be examined
};

// The one rule for destroying a whole folder: an absolute name of an existing folder, not
// a link, that neither is "/" nor holds the user's home folder (after resolving links and
// "." or ".." on the way). homes are the folders to protect; by default the user's home
// ($HOME and the home the password database names).
FolderRefusal CheckFolderToDestroy(const std::filesystem::path& folder,
                                   const std::vector<std::filesystem::path>& homes);
FolderRefusal CheckFolderToDestroy(const std::filesystem::path& folder);
std::vector<std::filesystem::path> UserHomes();
// The reason in English, for the command line and the service's errors.
std::string FolderRefusalText(FolderRefusal refusal);

// RemoveTree without overwriting: each entry that cannot be removed is passed to onFailure
// with its full name and the work goes on; a folder left non-empty by such a failure stays,
// silently. Guarded by CheckFolderToDestroy: a missing folder is no error, any other
// refusal is raised as std::filesystem::filesystem_error and nothing is touched.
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
