// Extension changes on the file name part only.
#include "platform/FileExtension.h"

#include <string>

namespace vorn::platform {

std::filesystem::path ChangeFileExt(const std::filesystem::path& file, std::string_view extension) {
    std::string name = file.filename().string();
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.resize(dot);
    name += extension;
    return file.has_filename() ? file.parent_path() / name : file / name;
}

}  // namespace vorn::platform
