// What the file manager's file list does with a path.
#include "operations/filemanager/FileListRules.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <utility>

namespace vorn::operations {

// Looks only at the last path component and keeps case. "x/a.tar.gz" gives ".gz", "a.b/c" gives
// "", and ".enc" gives ".enc".
std::string FileExtension(std::string_view path) {
    const auto slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const auto dot = name.find_last_of('.');
    return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot));
}

FileDispatch DispatchFor(std::string_view path) {
    std::string extension = FileExtension(path);
    // Lowers ASCII letters only, so ".ENC" matches ".enc", while bytes outside A to Z pass through
    // unchanged.
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    static constexpr std::array<std::pair<std::string_view, FileDispatch>, 5> kWindows = {{
        {".pky", FileDispatch::KeyInfo},
        {".enc", FileDispatch::Decrypt},
        {".asc", FileDispatch::UuDecode},
        {".fsig", FileDispatch::Verify},
        {".cred", FileDispatch::OpenNote},
    }};
    for (const auto& [ending, dispatch] : kWindows) {
        if (extension == ending)
            return dispatch;
    }
    // Any other extension, or none, goes to the desktop.
    return FileDispatch::Desktop;
}

// Fields not named here keep their previous values. encrypt, decrypt and refresh are set only to
// true here, so a missing file keeps whatever they held before.
FileMenuState FileMenuEnabling(FileMenuState previous, bool fileExists, std::string_view path) {
    FileMenuState state = previous;
    state.md5Stamp = state.sign = state.hash = state.deleteFile = fileExists;
    if (fileExists)
        state.encrypt = state.decrypt = state.refresh = true;
    // The comparison does not lower case, so "a.ENC" is not a container here. A ".enc" path turns
    // decrypt on even when the file does not exist.
    if (FileExtension(path) != ".enc") {
        state.decrypt = false;
    } else {
        state.md5Stamp = state.sign = state.hash = state.deleteFile = state.encrypt =
            state.refresh = false;
        state.decrypt = true;
    }
    return state;
}

// Whole kilobytes, truncated: 1023 stays 1023 bytes, 1536 becomes 1 kilobyte.
SizeFigure SizeFigureFor(std::uint64_t bytes) {
    if (bytes < 1024)
        return {SizeFigure::Unit::Bytes, bytes};
    return {SizeFigure::Unit::Kilobytes, bytes / 1024};
}

std::optional<std::uint64_t> ReadableFileSize(const std::filesystem::path& file) {
    // O_NONBLOCK keeps the open from waiting on a fifo. fstat on the open descriptor gives a size
    // only for regular files; unreadable paths and other kinds give nullopt.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    const bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    ::close(fd);
    if (!ok)
        return std::nullopt;
    return static_cast<std::uint64_t>(info.st_size);
}

}  // namespace vorn::operations
