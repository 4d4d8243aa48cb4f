// What destroying a path handed to the program means.
#include "operations/shredding/Shredding.h"

namespace vorn::operations {

ShredTarget ShredTargetOf(const std::filesystem::path& path) {
    std::error_code error;
    if (path.empty())
        return ShredTarget::Nothing;
    if (std::filesystem::is_directory(path, error))
        return ShredTarget::Folder;
    if (std::filesystem::is_regular_file(path, error))
        return ShredTarget::File;
    return ShredTarget::Nothing;
}

}  // namespace vorn::operations
