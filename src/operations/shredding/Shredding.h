// What destroying a path handed to the program means: a file is shredded, a folder deleted
// with its contents and the free space cleaned after it. No Qt here.
#pragma once

#include <filesystem>

namespace vorn::operations {

enum class ShredTarget {
    Nothing,  // no such path, or neither a file nor a folder
    File,     // a plain file (or a link to one), shredded
    Folder,   // a folder (or a link to one, which the folder rule then refuses)
};

ShredTarget ShredTargetOf(const std::filesystem::path& path);

// The free space written over once a folder is gone, in megabytes.
inline constexpr int kCleanAfterFolderMegabytes = 50;

}  // namespace vorn::operations
