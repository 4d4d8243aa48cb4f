// XDG base folders from the environment; only absolute paths count, as the XDG rules say.
#include "platform/XdgPaths.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace vorn::platform {

namespace {

// Gives the value with trailing slashes dropped, or nothing when it is unset, empty (its first
// byte is then the terminator) or relative; the loop keeps one byte, so "///" becomes "/".
std::optional<std::string> AbsoluteEnv(const char* variable) {
    const char* value = std::getenv(variable);
    if (value == nullptr || value[0] != '/')
        return std::nullopt;
    std::string path(value);
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The variable wins over HOME; with no XDG_CONFIG_HOME and HOME "/home/a/", the result is
// "/home/a" + "/.config" = "/home/a/.config".
std::string BaseDir(const char* variable, const char* underHome) {
    if (auto dir = AbsoluteEnv(variable))
        return *dir;
    if (auto home = AbsoluteEnv("HOME"))
        return *home + underHome;
    // Throwing rather than returning a relative path means no caller ends up resolving these
    // folders against the current directory.
    throw std::runtime_error(std::string("cannot find the user's folders: neither ") + variable +
                             " nor HOME is set to an absolute path");
}

}  // namespace

std::string ConfigHome() {
    return BaseDir("XDG_CONFIG_HOME", "/.config");
}

std::string DataHome() {
    return BaseDir("XDG_DATA_HOME", "/.local/share");
}

std::vector<std::string> ConfigDirs() {
    // An unset or empty XDG_CONFIG_DIRS falls back to /etc/xdg; a set value replaces it wholly, so
    // /etc/xdg is searched only when listed.
    std::string dirs = "/etc/xdg";
    if (const char* value = std::getenv("XDG_CONFIG_DIRS"); value != nullptr && value[0] != '\0')
        dirs = value;
    std::vector<std::string> out;
    std::string_view rest = dirs;
    // Splits on ':' keeping the order; "/a::b:/c/" gives "/a" and "/c", the empty entry and the
    // relative "b" being skipped.
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        std::string_view dir = rest.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        if (dir.empty() || dir.front() != '/')
            continue;
        while (dir.size() > 1 && dir.back() == '/')
            dir.remove_suffix(1);
        out.emplace_back(dir);
    }
    return out;
}

std::string UserDataDir() {
    return DataHome() + "/vorn-xp";
}

std::string EnsureUserDataDir() {
    const std::string dir = UserDataDir();
    // The parents are ordinary folders; only our own one is private.
    for (std::size_t slash = dir.find('/', 1); slash != std::string::npos;
         slash = dir.find('/', slash + 1)) {
        // Each prefix before a slash is made in turn, e.g. "/home/a", "/home/a/.local",
        // "/home/a/.local/share"; ones that exist fail with EEXIST and are passed over.
        const std::string parent = dir.substr(0, slash);
        if (::mkdir(parent.c_str(), 0755) != 0 && errno != EEXIST)
            throw std::runtime_error("cannot create the folder " + parent + ": " +
                                     std::strerror(errno));
    }
    // The 0700 mode (less the umask) applies only when the folder is created here; an existing
    // folder keeps its own mode.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        throw std::runtime_error("cannot create the folder " + dir + ": " + std::strerror(errno));
    // EEXIST also comes from a plain file of that name, so stat checks that a folder is really
    // there.
    struct stat info {};
    if (::stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        throw std::runtime_error("the data folder " + dir + " is not a folder");
    return dir;
}

}  // namespace vorn::platform
