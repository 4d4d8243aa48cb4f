// Reads a folder's entries in batches, names as bytes.
#include "operations/filemanager/FolderListing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

namespace vorn::operations {

namespace {
// Lower-cases ASCII A to Z only; every other byte, including each byte of a multi-byte UTF-8 name,
// passes through unchanged.
char Fold(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
}  // namespace

// Compares the names byte by byte after folding, reading bytes as unsigned so that bytes above
// 0x7F sort after all ASCII. Plain byte order is consulted only when neither folded name comes
// first, so "README" < "Readme" < "readme", while "abc" < "ABD".
bool ListOrder(const std::string& a, const std::string& b) {
    const auto folded = [](char x, char y) {
        return static_cast<unsigned char>(Fold(x)) < static_cast<unsigned char>(Fold(y));
    };
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), folded))
        return true;
    if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), folded))
        return false;
    return a < b;  // equal but for case: upper case first, so the order is total
}

ListingResult ListFolder(const std::filesystem::path& folder,
                         const std::function<void(std::vector<FolderEntry>&&)>& batch,
                         const std::atomic<bool>& stop, std::size_t firstBatch,
                         std::size_t laterBatch) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return ListingResult::Unreadable;
    // The directory's own descriptor lets fstatat look names up relative to the open folder,
    // without joining paths again.
    const int fd = ::dirfd(dir);
    std::vector<FolderEntry> pending;
    // The first group is bounded by firstBatch, and later groups by laterBatch once one group has
    // been handed over; a size of zero acts as one.
    std::size_t limit = std::max<std::size_t>(firstBatch, 1);
    ListingResult result = ListingResult::Complete;
    while (const dirent* entry = ::readdir(dir)) {
        // Checked before each entry is taken, so a stop set mid-read takes effect at the next
        // entry.
        if (stop.load(std::memory_order_relaxed)) {
            result = ListingResult::Stopped;
            break;
        }
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        bool isFolder = entry->d_type == DT_DIR;
        // Some file systems report no type (DT_UNKNOWN). fstatat with flags 0 follows a link, so a
        // link to a folder counts as a folder; if stat fails, as for a dangling link, the entry
        // stays a file.
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat info {};
            isFolder = ::fstatat(fd, entry->d_name, &info, 0) == 0 && S_ISDIR(info.st_mode);
        }
        pending.push_back({entry->d_name, isFolder});
        if (pending.size() >= limit) {
            batch(std::move(pending));
            // Puts the moved-from vector back into a known empty state before it is filled again.
            pending = {};
            limit = std::max<std::size_t>(laterBatch, 1);
        }
    }
    ::closedir(dir);
    // After a stop the unfinished group is dropped, so the caller receives only groups that were
    // full.
    if (!pending.empty() && result == ListingResult::Complete)
        batch(std::move(pending));
    return result;
}

}  // namespace vorn::operations
