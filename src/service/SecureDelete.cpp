// Overwriting and removing files and folders, and the free-space fill, on POSIX descriptors.
#include "service/SecureDelete.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <system_error>
#include <vector>

namespace vorn::service {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kChunk = 1 << 16;

[[noreturn]] void Throw(std::string_view what, const fs::path& path, int error) {
    throw fs::filesystem_error(std::string(what), path,
                               std::error_code(error, std::system_category()));
}

// Closes a descriptor on every path out of a scope.
class Descriptor {
  public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { Close(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    int Close() {
        const int result = fd_ >= 0 ? ::close(fd_) : 0;
        fd_ = -1;
        return result;
    }

  private:
    int fd_;
};

bool PWriteAll(int fd, const char* data, std::size_t size, std::uint64_t offset, int& error) {
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size, static_cast<off_t>(offset));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
        offset += static_cast<std::uint64_t>(n);
    }
    return true;
}

enum class Kind { Missing, Link, Regular, Other };

Kind KindOf(const fs::path& path, struct stat& st) {
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return Kind::Missing;
        Throw("cannot examine", path, errno);
    }
    if (S_ISLNK(st.st_mode))
        return Kind::Link;
    if (S_ISREG(st.st_mode))
        return Kind::Regular;
    return Kind::Other;
}

// Opens an existing regular file for overwriting without following a link; a read-only
// file we own is made writable, as the user asked for it to be destroyed anyway.
int OpenForOverwrite(const fs::path& file) {
    const int flags = O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    int fd = ::open(file.c_str(), flags);
    if (fd < 0 && errno == EACCES) {
        struct stat st {};
        if (::lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            ::chmod(file.c_str(), (st.st_mode & 07777) | S_IWUSR) == 0)
            fd = ::open(file.c_str(), flags);
    }
    if (fd < 0)
        Throw("cannot open for overwriting", file, errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        Throw("not a regular file", file, EINVAL);
    }
    return fd;
}

// Writes `length` bytes of `block` (repeated) from offset 0 and flushes them to the disk.
void OverwriteExtent(const fs::path& file, int fd, std::uint64_t length, const std::string& block,
                     const Progress& progress) {
    std::uint64_t done = 0;
    int error = 0;
    while (done < length) {
        const std::size_t n =
            static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), length - done));
        if (!PWriteAll(fd, block.data(), n, done, error))
            Throw("cannot overwrite", file, error);
        done += n;
        Report(progress, done, length);
    }
    if (::fdatasync(fd) != 0)
        Throw("cannot flush", file, errno);
}

std::uint64_t Overwrite(const fs::path& file, std::uint64_t extraRecords, const std::string& block,
                        const Progress& progress) {
    Descriptor fd(OpenForOverwrite(file));
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        Throw("cannot examine", file, errno);
    const std::uint64_t records = static_cast<std::uint64_t>(st.st_size) / kOverwriteRecord;
    const std::uint64_t length = (records + extraRecords) * kOverwriteRecord;
    OverwriteExtent(file, fd.get(), length, block, progress);
    if (fd.Close() != 0)
        Throw("cannot close", file, errno);
    return length;
}

std::string RandomBlock() {
    std::string block(kChunk, '\0');
    std::size_t filled = 0;
    while (filled < block.size()) {
        const ssize_t n = ::getrandom(block.data() + filled, block.size() - filled, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // Any content will do for overwriting; random merely resists compression.
            break;
        }
        filled += static_cast<std::size_t>(n);
    }
    return block;
}

void Unlink(const fs::path& file) {
    if (::unlink(file.c_str()) != 0 && errno != ENOENT)
        Throw("cannot delete", file, errno);
}

// Makes a folder we own listable and writable so its entries can be removed.
void AllowChanges(int dirFd) {
    struct stat st {};
    if (::fstat(dirFd, &st) == 0 && (st.st_mode & S_IRWXU) != S_IRWXU)
        ::fchmod(dirFd, (st.st_mode & 07777) | S_IRWXU);
}

// Opens the sub-folder `name` of parentFd (or the path itself when parentFd is AT_FDCWD)
// without following a link, granting ourselves the right to list it when it lacks it.
int OpenFolder(int parentFd, const char* name) {
    const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::openat(parentFd, name, flags);
    if (fd < 0 && errno == EACCES) {
        struct stat st {};
        if (::fstatat(parentFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode) &&
            ::fchmodat(parentFd, name, (st.st_mode & 07777) | S_IRWXU, 0) == 0)
            fd = ::openat(parentFd, name, flags);
    }
    return fd;
}

void DeleteContents(int dirFd, const std::string& shownName,
                    const std::function<void(const std::string&)>& onFailure) {
    AllowChanges(dirFd);
    std::vector<std::string> names;
    {
        const int listFd = ::dup(dirFd);
        DIR* dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
        if (dir == nullptr) {
            if (listFd >= 0)
                ::close(listFd);
            return;  // the folder removal after us fails and stays quiet, as for any leftover
        }
        while (const dirent* entry = ::readdir(dir)) {
            const std::string_view name = entry->d_name;
            if (name != "." && name != "..")
                names.emplace_back(name);
        }
        ::closedir(dir);
    }
    for (const std::string& name : names) {
        const std::string fullName = shownName + "/" + name;
        struct stat st {};
        if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT)
                onFailure(fullName);
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            const int sub = OpenFolder(dirFd, name.c_str());
            if (sub >= 0) {
                DeleteContents(sub, fullName, onFailure);
                ::close(sub);
            }
            ::unlinkat(dirFd, name.c_str(), AT_REMOVEDIR);  // a leftover inside was reported
            continue;
        }
        if (S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0)
            ::fchmodat(dirFd, name.c_str(), (st.st_mode & 07777) | S_IWUSR, 0);
        if (::unlinkat(dirFd, name.c_str(), 0) != 0 && errno != ENOENT)
            onFailure(fullName);
    }
}

}  // namespace

std::uint64_t OverwriteForShred(const fs::path& file, const Progress& progress) {
    return Overwrite(file, 1, RandomBlock(), progress);
}

std::uint64_t OverwriteForWipe(const fs::path& file, const Progress& progress) {
    return Overwrite(file, 3, std::string(kChunk, ' '), progress);
}

bool Shred(const fs::path& file, const Progress& progress) {
    struct stat st {};
    switch (KindOf(file, st)) {
        case Kind::Missing:
            return true;
        case Kind::Link:
            Unlink(file);
            return true;
        case Kind::Other:
            Throw("not a regular file", file, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
        case Kind::Regular:
            break;
    }
    OverwriteForShred(file, progress);
    Unlink(file);
    return true;
}

void WipeFile(const fs::path& file, const Progress& progress) {
    struct stat st {};
    switch (KindOf(file, st)) {
        case Kind::Missing:
            return;
        case Kind::Link:
            Unlink(file);
            return;
        case Kind::Other:
            Throw("not a regular file", file, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
        case Kind::Regular:
            break;
    }
    OverwriteForWipe(file, progress);
    Unlink(file);
}

void DeleteDir(const fs::path& folder,
               const std::function<void(const std::string& fullName)>& onFailure) {
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0)
        return;
    if (S_ISLNK(st.st_mode)) {
        if (::unlink(folder.c_str()) != 0)
            onFailure(folder.string());
        return;
    }
    if (!S_ISDIR(st.st_mode))
        return;
    const int fd = OpenFolder(AT_FDCWD, folder.c_str());
    if (fd >= 0) {
        std::string shown = folder.string();
        while (shown.size() > 1 && shown.back() == '/')
            shown.pop_back();
        DeleteContents(fd, shown, onFailure);
        ::close(fd);
    }
    ::rmdir(folder.c_str());
}

const std::string& FillBlock() {
    static const std::string block = [] {
        std::string digits;
        for (int n = 1; digits.size() < 1000; ++n)
            digits += std::to_string(n);
        digits.resize(1000);
        return digits;
    }();
    return block;
}

FillResult FillFreeSpace(const fs::path& folder, int megabytes, const Progress& progress) {
    const fs::path fill = folder / kFillFileName;
    const std::uint64_t total = megabytes > 0 ? static_cast<std::uint64_t>(megabytes) : 0;
    // O_NOFOLLOW: a link planted under the fill name must not redirect the fill elsewhere.
    Descriptor fd(
        ::open(fill.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd.get() < 0)
        Throw("cannot create the fill file", fill, errno);

    FillResult result;
    int error = 0;
    auto isFull = [](int e) { return e == ENOSPC || e == EDQUOT || e == EFBIG; };
    {
        std::string megabyte;
        megabyte.reserve(kFillMegabyte);
        for (std::uint64_t i = 0; i < kFillMegabyte / FillBlock().size(); ++i)
            megabyte += FillBlock();
        for (std::uint64_t mb = 0; mb < total; ++mb) {
            if (!PWriteAll(fd.get(), megabyte.data(), megabyte.size(), result.bytesWritten,
                           error)) {
                // A short write still put some bytes down; count what the file now holds.
                struct stat st {};
                if (::fstat(fd.get(), &st) == 0)
                    result.bytesWritten = static_cast<std::uint64_t>(st.st_size);
                break;
            }
            result.bytesWritten += megabyte.size();
            if (!Report(progress, mb + 1, total)) {
                result.cancelled = true;
                break;
            }
        }
    }
    // Without the flush the filesystem may never place the fill on the disk before the
    // file is deleted again, and nothing old would be overwritten.
    if (error == 0 || isFull(error)) {
        if (::fdatasync(fd.get()) != 0 && error == 0)
            error = errno;
    }
    fd.Close();
    const int unlinkError = ::unlink(fill.c_str()) == 0 ? 0 : errno;
    if (error != 0) {
        if (!isFull(error))
            Throw("cannot write the fill file", fill, error);
        result.diskFull = true;
    }
    if (unlinkError != 0)
        Throw("cannot remove the fill file", fill, unlinkError);
    return result;
}

}  // namespace vorn::service
