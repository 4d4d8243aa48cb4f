// Turning paths, messages and stored texts into something safe to print on a terminal.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vorn::cli {

// A path, or a message that may carry one, as the terminal gets it: bytes that are not
// UTF-8 as "\xCF", control characters escaped (platform/DisplayText.h). Every path the
// tool prints goes through here: a file name may hold escape sequences or broken bytes.
std::string Shown(std::string_view text);
inline std::string Shown(const std::string& text) {
    return Shown(std::string_view(text));
}
inline std::string Shown(const char* text) {
    return Shown(std::string_view(text));
}
inline std::string Shown(const std::filesystem::path& path) {
    return Shown(std::string_view(path.native()));
}

// Decodes a stored CP1251 text to UTF-8 and escapes its control bytes like Shown: what a
// file or a wrong password yields may hold escape sequences.
std::string Printable(const std::string& stored);

}  // namespace vorn::cli
