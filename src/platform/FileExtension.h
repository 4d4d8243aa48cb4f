// Changing a file name's extension the way the original platform did.
#pragma once

#include <filesystem>
#include <string_view>

namespace vorn::platform {

// The name with everything from its last "." replaced by `extension` (which brings its own
// dot), or `extension` appended when the name has no dot. A leading dot counts, unlike
// std::filesystem's rule for hidden files: ".profile" becomes ".fsig", not ".profile.fsig";
// "archive.tar.gz" becomes "archive.tar.fsig". The folder part is never touched.
std::filesystem::path ChangeFileExt(const std::filesystem::path& file, std::string_view extension);

}  // namespace vorn::platform
