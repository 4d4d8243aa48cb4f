// Whole-file reads and writes and a comparable picture of a folder tree, for tests of
// anything that packs, extracts or destroys files.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

namespace vorn::testsupport {

inline std::string ReadWholeFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Creates the parent folders and replaces the file.
inline void WriteWholeFile(const std::filesystem::path& p, const std::string& content) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << content;
}

// Every entry below `dir`: "d" for folders, "l:<target>" for links, "f:<content>" for small
// files and "f:<size>#<hash>" for larger ones. A missing folder gives an empty picture.
inline std::map<std::string, std::string> Snapshot(const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> out;
    if (!fs::exists(dir))
        return out;
    for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator();
         ++it) {
        const std::string rel = it->path().lexically_relative(dir).string();
        if (it->is_symlink()) {
            out[rel] = "l:" + fs::read_symlink(it->path()).string();
        } else if (it->is_directory()) {
            out[rel] = "d";
        } else {
            const std::string c = ReadWholeFile(it->path());
            out[rel] = c.size() <= 64 ? "f:" + c
                                      : "f:" + std::to_string(c.size()) + "#" +
                                            std::to_string(std::hash<std::string>{}(c));
        }
    }
    return out;
}

}  // namespace vorn::testsupport
