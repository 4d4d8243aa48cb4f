// Test shim preloaded into a run of `vorn`: logs flushes and removals, in call order, to the
// file named by VORN_CALL_LOG, so a test can see that data reached the disk before its name
// went away.
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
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
