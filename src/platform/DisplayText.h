// Showing file names and messages that carry them, whatever bytes the names hold.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vorn::platform {

// Valid UTF-8 text with no control characters: valid characters stay as they are, each
// byte that is not part of valid UTF-8 becomes "\xCF", and control characters (C0, DEL,
// C1) become "\x1B" or "\u009B", so that no name can move the cursor, retitle the terminal
// or break a line. A backslash is left alone, so applying it twice changes nothing.
std::string DisplayText(std::string_view bytes);

inline std::string DisplayPath(const std::filesystem::path& path) {
    return DisplayText(path.native());
}

}  // namespace vorn::platform
