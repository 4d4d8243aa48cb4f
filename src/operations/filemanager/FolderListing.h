// Reads a folder's entries in batches, names as bytes, for lists that fill while they read.
#pragma once

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace vorn::operations {

struct FolderEntry {
    std::string name;  // bytes, as the file system holds them
    bool isFolder = false;
};

enum class ListingResult { Complete, Stopped, Unreadable };

// Reads folder's entries (hidden ones too, never "." or "..") and hands them to batch in
// groups: the first group small, so a list shows something at once, later ones larger. A
// link counts as what it points to; a dangling link as a file. Stops early, between
// entries, once stop is set. Unreadable: the folder could not be opened (nothing handed).
ListingResult ListFolder(const std::filesystem::path& folder,
                         const std::function<void(std::vector<FolderEntry>&&)>& batch,
                         const std::atomic<bool>& stop, std::size_t firstBatch = 200,
                         std::size_t laterBatch = 5000);

// Orders names as a list shows them: case folded for ASCII letters, then bytewise.
bool ListOrder(const std::string& a, const std::string& b);

}  // namespace vorn::operations
