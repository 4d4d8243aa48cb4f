// Test shim preloaded into a run of `vorn`: logs flushes and removals, in call order, to the
// file named by VORN_CALL_LOG, so a test can see that data reached the disk before its name
// went away. It also plays two kinds of bad luck on request:
//   VORN_SHIM_RENAMEAT2_EINVAL=1   renameat2 fails with EINVAL, as on a file system without
//                                  the no-replace flag;
//   VORN_SHIM_SWAP_FOLDER=NAME     right before the first open of a folder called NAME, that
//   VORN_SHIM_SWAP_TARGET=PATH     folder is moved to NAME.moved and a link to PATH put in its
//                                  place (a folder swapped between its check and its open).
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <stdarg.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Log(const char* what, const std::string& path) {
    const char* log = std::getenv("VORN_CALL_LOG");
    if (log == nullptr) {
        return;
    }
    const int fd = ::open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) {
        const std::string line = std::string(what) + " " + path + "\n";
        if (::write(fd, line.data(), line.size()) < 0) {
            // Nothing to report to: the test sees the line missing.
        }
        ::close(fd);
    }
}

std::string PathOf(int fd) {
    char target[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
    return n < 0 ? "fd " + std::to_string(fd) : std::string(target, static_cast<std::size_t>(n));
}

template <typename Function>
Function Next(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int fdatasync(int fd) {
    const int result = Next<int (*)(int)>("fdatasync")(fd);
    Log("sync", PathOf(fd));
    return result;
}

extern "C" int fsync(int fd) {
    const int result = Next<int (*)(int)>("fsync")(fd);
    Log("sync", PathOf(fd));
    return result;
}

extern "C" int unlink(const char* path) {
    Log("remove", path);
    return Next<int (*)(const char*)>("unlink")(path);
}

extern "C" int unlinkat(int dirfd, const char* path, int flags) {
    Log("remove", path);
    return Next<int (*)(int, const char*, int)>("unlinkat")(dirfd, path, flags);
}

extern "C" int remove(const char* path) {
    Log("remove", path);
    return Next<int (*)(const char*)>("remove")(path);
}

extern "C" int renameat2(int olddirfd, const char* oldpath, int newdirfd, const char* newpath,
                         unsigned int flags) {
    if (std::getenv("VORN_SHIM_RENAMEAT2_EINVAL") != nullptr) {
        Log("renameat2-refused", newpath);
        errno = EINVAL;
        return -1;
    }
    return Next<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2")(
        olddirfd, oldpath, newdirfd, newpath, flags);
}

namespace {
void SwapBeforeOpen(int dirfd, const char* path, int flags) {
    static bool swapped = false;
    const char* name = std::getenv("VORN_SHIM_SWAP_FOLDER");
    const char* target = std::getenv("VORN_SHIM_SWAP_TARGET");
    if (swapped || name == nullptr || target == nullptr || (flags & O_DIRECTORY) == 0)
        return;
    const char* slash = std::strrchr(path, '/');
    if (std::strcmp(slash != nullptr ? slash + 1 : path, name) != 0)
        return;
    swapped = true;
    const std::string moved = std::string(path) + ".moved";
    if (::renameat(dirfd, path, dirfd, moved.c_str()) == 0 && ::symlinkat(target, dirfd, path) == 0)
        Log("swapped", path);
}
}  // namespace

extern "C" int openat(int dirfd, const char* path, int flags, ...) {
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list args;
        va_start(args, flags);
        mode = static_cast<mode_t>(va_arg(args, int));
        va_end(args);
    }
    SwapBeforeOpen(dirfd, path, flags);
    return Next<int (*)(int, const char*, int, ...)>("openat")(dirfd, path, flags, mode);
}
