// Part files: creation under a locked, pid-marked name, and the removal of stale ones.
#include "platform/PartFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <system_error>

namespace vorn::platform {

namespace fs = std::filesystem;

namespace {

// OwnerOf accepts a name only when exactly this many characters follow the dash after the pid.
constexpr std::size_t kRandomLength = 8;
// sizeof counts the closing NUL, hence the `- 1` wherever the count is used, which leaves 62
// characters.
constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

std::string RandomSuffix() {
    std::array<unsigned char, kRandomLength> raw{};
    // On a short or failed read, the bytes come from the pid XORed with the address of raw, byte i
    // being that value shifted right by i bits.
    if (::getrandom(raw.data(), raw.size(), 0) != static_cast<ssize_t>(raw.size())) {
        // Uniqueness, not secrecy, is what the name needs; O_EXCL guards the rest.
        const auto t = static_cast<unsigned long>(::getpid()) ^
                       static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(&raw));
        for (std::size_t i = 0; i < raw.size(); ++i)
            raw[i] = static_cast<unsigned char>(t >> i);
    }
    std::string suffix;
    // Each byte picks a character by its remainder: byte 200 gives 200 % 62 = 14, the letter 'o'.
    for (unsigned char c : raw)
        suffix.push_back(kAlphabet[c % (sizeof(kAlphabet) - 1)]);
    return suffix;
}

// The writer's pid when name is a part file's name, else 0.
pid_t OwnerOf(std::string_view name) {
    // rfind takes the last marker, so a prefix that itself holds the marker still parses; only
    // hidden names, starting with '.', count.
    const std::size_t marker = name.rfind(kPartFileMarker);
    if (name.empty() || name.front() != '.' || marker == std::string_view::npos)
        return 0;
    std::string_view rest = name.substr(marker + kPartFileMarker.size());
    const std::size_t dash = rest.find('-');
    // At most ten digits, as in 2147483647. ".x.vorn-part-1234-abcdefgh" leaves rest
    // "1234-abcdefgh": dash 4, size 13 = 4 + 1 + 8.
    if (dash == 0 || dash == std::string_view::npos || dash > 10 ||
        rest.size() != dash + 1 + kRandomLength)
        return 0;
    long long pid = 0;
    for (char c : rest.substr(0, dash)) {
        if (c < '0' || c > '9')
            return 0;
        pid = pid * 10 + (c - '0');
    }
    for (char c : rest.substr(dash + 1)) {
        if (std::string_view(kAlphabet).find(c) == std::string_view::npos)
            return 0;
    }
    return pid > 0 && pid <= 0x7fffffff ? static_cast<pid_t>(pid) : 0;
}

bool ProcessRuns(pid_t pid) {
    // Signal 0 only probes; EPERM means the process exists but belongs to another user. A pid
    // reused by an unrelated process also counts as running, so its file is kept.
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

void RemoveIfStale(int dirFd, const char* name) {
    const pid_t owner = OwnerOf(name);
    // Files that this process is still writing stay.
    if (owner == 0 || owner == ::getpid() || ProcessRuns(owner))
        return;
    // O_NOFOLLOW makes a link fail to open and O_NONBLOCK keeps a FIFO from blocking; S_ISREG then
    // refuses anything but a regular file.
    const int fd = ::openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat opened {};
    struct stat named {};
    // Under our lock nobody writes it; the name must still lead to the file we locked.
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::fstatat(dirFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == opened.st_dev &&
        named.st_ino == opened.st_ino)
        ::unlinkat(dirFd, name, 0);
    ::close(fd);
}

}  // namespace

void RemoveStalePartFiles(const fs::path& folder) {
    static std::mutex mutex;
    static std::set<std::string> seen;
    {
        std::error_code ec;
        const std::string key = fs::absolute(folder, ec).lexically_normal().string();
        const std::lock_guard<std::mutex> lock(mutex);
        // The folder is marked before the scan, and the scan runs outside the lock, so a second
        // caller for the same folder returns at once instead of waiting; a folder that fails to
        // open is still marked.
        if (!seen.insert(key).second)
            return;
    }
    const int dirFd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return;
    // fdopendir takes ownership of its descriptor and closedir closes it, so a duplicate is listed
    // while dirFd stays open for openat and unlinkat.
    const int listFd = ::dup(dirFd);
    DIR* dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (dir == nullptr) {
        if (listFd >= 0)
            ::close(listFd);
        ::close(dirFd);
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        if (std::string_view(entry->d_name).find(kPartFileMarker) != std::string_view::npos)
            RemoveIfStale(dirFd, entry->d_name);
    }
    ::closedir(dir);
    ::close(dirFd);
}

int CreatePartFile(const fs::path& folder, std::string_view prefix, unsigned mode, fs::path& path) {
    RemoveStalePartFiles(folder);
    // A prefix ".data" in process 4321 gives ".data.vorn-part-4321-" plus eight characters;
    // OwnerOf recognises such a name only when the prefix starts with '.'.
    const std::string stem =
        std::string(prefix) + std::string(kPartFileMarker) + std::to_string(::getpid()) + "-";
    // EEXIST retries with a fresh tail; any other error throws at once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate = folder / (stem + RandomSuffix());
        const int fd =
            ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                   static_cast<mode_t>(mode & 07777));
        if (fd >= 0) {
            ::flock(fd, LOCK_EX | LOCK_NB);
            path = std::move(candidate);
            return fd;
        }
        if (errno != EEXIST)
            throw fs::filesystem_error("cannot create a file in", folder,
                                       std::error_code(errno, std::system_category()));
    }
    throw fs::filesystem_error("cannot find a free temporary name in", folder,
                               std::make_error_code(std::errc::file_exists));
}

}  // namespace vorn::platform
