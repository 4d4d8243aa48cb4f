// Overwriting and removing files and folders, and the free-space fill, on POSIX descriptors.
#include "service/SecureDelete.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

namespace vorn::service {

namespace fs = std::filesystem;

namespace {

// Large writes keep the system calls few; a pass over the file is one run of them and one
// flush at the end.
constexpr std::size_t kChunk = std::size_t{1} << 20;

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

bool IsFull(int error) {
    return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

// Writes `block` (repeated) over [from, to) of the file; false with `error` and `done` (the
// bytes written) when a write fails.
// The overwrite goes on to the disk while the rest is still being written, rather than all
// of it at the flush that ends the pass; the flush still is what makes it certain.
constexpr std::uint64_t kWriteBehind = std::uint64_t{8} << 20;

bool OverwriteRange(int fd, std::uint64_t from, std::uint64_t to, const std::string& block,
                    const Progress& progress, std::uint64_t total, std::uint64_t& done,
                    int& error) {
    std::uint64_t started = from;
    for (std::uint64_t at = from; at < to;) {
        const std::size_t n =
            static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), to - at));
        if (!PWriteAll(fd, block.data(), n, at, error))
            return false;
        at += n;
        done += n;
        if (at - started >= kWriteBehind) {
            // Only a hint: where the system cannot do it, the flush does all the work.
            ::sync_file_range(fd, static_cast<off_t>(started), static_cast<off_t>(at - started),
                              SYNC_FILE_RANGE_WRITE);
            started = at;
        }
        Report(progress, done, total);
    }
    return true;
}

// Flushes the overwritten file; a failure is reported as an overwrite in part, since what
// was written may not have reached the disk.
template <class Partly>
void Flush(int fd, std::uint64_t size, std::uint64_t& done, const Partly& partly) {
    if (::fdatasync(fd) != 0) {
        const int cause = errno;
        done = std::min(done, size);
        partly(cause);
    }
}

// Overwrites what the open file holds, then the records past its end up to
// (size / 256 + extraRecords) * 256, and flushes it all at once. The content goes first
// because it is what matters: a disk too full for the extra records does not leave the file
// half done, and whatever fails after the content was written flushes the content before it
// is reported. Returns the length the file has afterwards.
std::uint64_t OverwriteOpen(int fd, const fs::path& file, std::uint64_t extraRecords,
                            const std::string& block, const Progress& progress) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        Throw("cannot examine", file, errno);
    const auto size = static_cast<std::uint64_t>(st.st_size);
    const std::uint64_t length = (size / kOverwriteRecord + extraRecords) * kOverwriteRecord;
    std::uint64_t done = 0;
    int error = 0;
    auto partly = [&](int cause) {
        if (done == 0)
            Throw("cannot overwrite", file, cause);
        throw fs::filesystem_error("overwritten in part (" + std::to_string(done) + " of " +
                                       std::to_string(size) + " bytes) before the error",
                                   file, std::error_code(cause, std::system_category()));
    };
    if (!OverwriteRange(fd, 0, size, block, progress, length, done, error))
        partly(error);
    if (!OverwriteRange(fd, size, length, block, progress, length, done, error)) {
        bool full = IsFull(error);
        // No room past the end: what the file held is overwritten all the same.
        if (full && ::ftruncate(fd, static_cast<off_t>(size)) != 0) {
            error = errno;
            full = false;
        }
        Flush(fd, size, done, partly);
        if (!full)
            Throw("cannot overwrite", file, error);
        return size;
    }
    if (::fdatasync(fd) == 0)
        return length;
    if (!IsFull(errno) || ::ftruncate(fd, static_cast<off_t>(size)) != 0)
        partly(errno);
    // The records past the end found no room on the disk: the content still must get there.
    Flush(fd, size, done, partly);
    return size;
}

// Changes the mode of `name` in dirFd without following a link where the system can do that;
// the caller has just seen a file or folder there, not a link.
int ChmodNoFollow(int dirFd, const char* name, mode_t mode) {
    if (::fchmodat(dirFd, name, mode, AT_SYMLINK_NOFOLLOW) == 0)
        return 0;
    return errno == ENOTSUP || errno == EOPNOTSUPP ? ::fchmodat(dirFd, name, mode, 0) : -1;
}

// Opens the regular file `name` of dirFd for overwriting without following a link; a
// read-only file we own is made writable, as the user asked for it to be destroyed anyway.
int OpenForOverwrite(int dirFd, const char* name, const fs::path& shown) {
    const int flags = O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    int fd = ::openat(dirFd, name, flags);
    if (fd < 0 && errno == EACCES) {
        struct stat st {};
        if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            ChmodNoFollow(dirFd, name, (st.st_mode & 07777) | S_IWUSR) == 0)
            fd = ::openat(dirFd, name, flags);
    }
    if (fd < 0)
        Throw("cannot open for overwriting", shown, errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        Throw("not a regular file", shown, EINVAL);
    }
    return fd;
}

std::uint64_t Overwrite(const fs::path& file, std::uint64_t extraRecords, const std::string& block,
                        const Progress& progress) {
    Descriptor fd(OpenForOverwrite(AT_FDCWD, file.c_str(), file));
    const std::uint64_t length = OverwriteOpen(fd.get(), file, extraRecords, block, progress);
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

// Removes `name` of dirFd, but only while it is still the entry that was examined.
void UnlinkSame(int dirFd, const char* name, const struct stat& examined, const fs::path& shown) {
    struct stat now {};
    if (::fstatat(dirFd, name, &now, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return;
        Throw("cannot examine", shown, errno);
    }
    if (now.st_dev != examined.st_dev || now.st_ino != examined.st_ino)
        Throw("was replaced while it was destroyed; the new file is kept", shown, EBUSY);
    if (::unlinkat(dirFd, name, 0) != 0 && errno != ENOENT)
        Throw("cannot delete", shown, errno);
}

// Destroys the entry `name` of dirFd (AT_FDCWD and a path for a single file) without ever
// following a link. Folders are left to the caller.
ShredOutcome DestroyAt(int dirFd, const char* name, const fs::path& shown, bool overwrite,
                       std::uint64_t extraRecords, const std::string* block,
                       const DestroyCheck& check, const Progress& progress) {
    struct stat st {};
    if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return ShredOutcome::Missing;
        Throw("cannot examine", shown, errno);
    }
    if (S_ISDIR(st.st_mode))
        return ShredOutcome::NotAFile;
    if (!S_ISREG(st.st_mode) || !overwrite) {
        if (check && !check(st))
            return ShredOutcome::Kept;
        UnlinkSame(dirFd, name, st, shown);
        return ShredOutcome::Removed;
    }
    Descriptor fd(OpenForOverwrite(dirFd, name, shown));
    if (::fstat(fd.get(), &st) != 0)
        Throw("cannot examine", shown, errno);
    if (check && !check(st))
        return ShredOutcome::Kept;
    if (st.st_nlink > 1) {
        // Overwriting would destroy the content under the other names too, which may lie
        // anywhere outside what the user chose.
        fd.Close();
        UnlinkSame(dirFd, name, st, shown);
        return ShredOutcome::UnlinkedOnly;
    }
    try {
        OverwriteOpen(fd.get(), shown, extraRecords, *block, progress);
    } catch (const fs::filesystem_error& e) {
        if (std::string_view(e.what()).find("overwritten in part") == std::string_view::npos)
            throw;
        // Half overwritten, the file is neither whole nor gone: finish the deletion.
        fd.Close();
        ::unlinkat(dirFd, name, 0);
        throw fs::filesystem_error(std::string(e.what()) + "; the file was deleted all the same",
                                   e.path1(), e.code());
    }
    if (fd.Close() != 0)
        Throw("cannot close", shown, errno);
    UnlinkSame(dirFd, name, st, shown);
    return ShredOutcome::Destroyed;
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
            ChmodNoFollow(parentFd, name, (st.st_mode & 07777) | S_IRWXU) == 0)
            fd = ::openat(parentFd, name, flags);
    }
    return fd;
}

class TreeWalk {
  public:
    explicit TreeWalk(const TreeRemoval& how)
        : how_(how), block_(how.overwrite ? RandomBlock() : std::string()) {}

    TreeRemovalReport report;

    // The entry `name` of dirFd, whatever it turns out to be; true when it is gone.
    bool Entry(int dirFd, const char* name, const std::string& fullName) {
        try {
            const ShredOutcome outcome =
                DestroyAt(dirFd, name, fullName, how_.overwrite, 1, &block_, how_.check, {});
            if (outcome == ShredOutcome::NotAFile)
                return Folder(dirFd, name, fullName);
            Count(outcome);
            Tell(fullName, outcome, {});
            return outcome != ShredOutcome::Kept;
        } catch (const std::exception& e) {
            ++report.kept;
            Tell(fullName, ShredOutcome::Kept, e.what());
            return false;
        }
    }

  private:
    bool Folder(int dirFd, const char* name, const std::string& fullName) {
        const int sub = OpenFolder(dirFd, name);
        if (sub < 0) {
            if (errno == ELOOP || errno == ENOTDIR)
                return Entry(dirFd, name, fullName);  // swapped for a link or file meanwhile
            ++report.kept;
            Tell(fullName, ShredOutcome::Kept, std::string("cannot open: ") + std::strerror(errno));
            return false;
        }
        const bool empty = Contents(sub, fullName);
        ::close(sub);
        if (::unlinkat(dirFd, name, AT_REMOVEDIR) == 0 || errno == ENOENT)
            return true;
        // A folder that holds what was kept stays without a word of its own.
        if (empty) {
            ++report.kept;
            Tell(fullName, ShredOutcome::Kept,
                 std::string("cannot remove: ") + std::strerror(errno));
        }
        return false;
    }

  public:
    // Everything inside dirFd; true when all of it went.
    bool Contents(int dirFd, const std::string& shown) {
        AllowChanges(dirFd);
        std::vector<std::string> names;
        {
            const int listFd = ::dup(dirFd);
            DIR* dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
            if (dir == nullptr) {
                if (listFd >= 0)
                    ::close(listFd);
                ++report.kept;
                Tell(shown, ShredOutcome::Kept, "cannot list the folder");
                return false;
            }
            while (const dirent* entry = ::readdir(dir)) {
                const std::string_view name = entry->d_name;
                if (name != "." && name != "..")
                    names.emplace_back(name);
            }
            ::closedir(dir);
        }
        bool all = true;
        for (const std::string& name : names)
            all = Entry(dirFd, name.c_str(), shown + "/" + name) && all;
        return all;
    }

    void Tell(const std::string& fullName, ShredOutcome outcome, const std::string& error) {
        if (how_.onEntry)
            how_.onEntry(fullName, outcome, error);
    }

  private:
    void Count(ShredOutcome outcome) {
        switch (outcome) {
            case ShredOutcome::Destroyed:
            case ShredOutcome::Removed:
                ++report.destroyed;
                break;
            case ShredOutcome::UnlinkedOnly:
                ++report.unlinkedOnly;
                break;
            case ShredOutcome::Kept:
                ++report.kept;
                break;
            case ShredOutcome::Missing:
            case ShredOutcome::NotAFile:
                break;
        }
    }

    const TreeRemoval& how_;
    std::string block_;
};

}  // namespace

std::uint64_t OverwriteForShred(const fs::path& file, const Progress& progress) {
    return Overwrite(file, 1, RandomBlock(), progress);
}

std::uint64_t OverwriteForWipe(const fs::path& file, const Progress& progress) {
    return Overwrite(file, 3, std::string(kChunk, ' '), progress);
}

ShredOutcome ShredFile(const fs::path& file, const Progress& progress, const DestroyCheck& check) {
    const std::string block = RandomBlock();
    return DestroyAt(AT_FDCWD, file.c_str(), file, true, 1, &block, check, progress);
}

bool Shred(const fs::path& file, const Progress& progress) {
    ShredFile(file, progress);
    return true;
}

void WipeFile(const fs::path& file, const Progress& progress) {
    const std::string spaces(kChunk, ' ');
    if (DestroyAt(AT_FDCWD, file.c_str(), file, true, 3, &spaces, {}, progress) ==
        ShredOutcome::NotAFile)
        Throw("not a regular file", file, EISDIR);
}

TreeRemovalReport RemoveTree(const fs::path& folder, const TreeRemoval& how) {
    // "dir/" names the entry "dir" itself: a link stays a link, never its target.
    std::string name = folder.string();
    while (name.size() > 1 && name.back() == '/')
        name.pop_back();
    TreeWalk walk(how);
    struct stat st {};
    if (::lstat(name.c_str(), &st) != 0)
        return walk.report;
    if (!S_ISDIR(st.st_mode)) {
        walk.report.folderRemoved = walk.Entry(AT_FDCWD, name.c_str(), name);
        return walk.report;
    }
    const int fd = OpenFolder(AT_FDCWD, name.c_str());
    if (fd < 0) {
        // Swapped for a link since: removed itself, as any link.
        walk.report.folderRemoved = walk.Entry(AT_FDCWD, name.c_str(), name);
        return walk.report;
    }
    const bool empty = walk.Contents(fd, name);
    ::close(fd);
    walk.report.folderRemoved = ::rmdir(name.c_str()) == 0;
    if (!walk.report.folderRemoved && empty) {
        ++walk.report.kept;
        walk.Tell(name, ShredOutcome::Kept, std::string("cannot remove: ") + std::strerror(errno));
    }
    return walk.report;
}

namespace {
// Whether the components of outer begin those of inner (outer is inner or holds it).
bool Holds(const fs::path& outer, const fs::path& inner) {
    auto in = inner.begin();
    for (const fs::path& part : outer) {
        if (part.empty())
            continue;  // the empty name after a trailing "/"
        if (in == inner.end() || *in != part)
            return false;
        ++in;
    }
    return true;
}

std::optional<fs::path> Resolved(const fs::path& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr)
        return std::nullopt;
    fs::path result(real);
    std::free(real);
    return result;
}
}  // namespace

std::vector<fs::path> UserHomes() {
    std::vector<fs::path> homes;
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        homes.emplace_back(home);
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] == '/')
        homes.emplace_back(found->pw_dir);
    return homes;
}

FolderRefusal CheckFolderToDestroy(const fs::path& folder) {
    return CheckFolderToDestroy(folder, UserHomes());
}

FolderRefusal CheckFolderToDestroy(const fs::path& folder, const std::vector<fs::path>& homes) {
    if (folder.empty())
        return FolderRefusal::Empty;
    if (!folder.is_absolute())
        return FolderRefusal::NotAbsolute;
    // The entry itself, not what a trailing "/" would make lstat follow.
    std::string name = folder.native();
    while (name.size() > 1 && name.back() == '/')
        name.pop_back();
    struct stat st {};
    if (::lstat(name.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? FolderRefusal::Missing
                                                   : FolderRefusal::Unreadable;
    if (S_ISLNK(st.st_mode))
        return FolderRefusal::Link;
    if (!S_ISDIR(st.st_mode))
        return FolderRefusal::NotAFolder;
    const std::optional<fs::path> real = Resolved(name);
    if (!real)
        return FolderRefusal::Unreadable;
    if (*real == real->root_path())
        return FolderRefusal::Root;
    for (const fs::path& home : homes) {
        const fs::path realHome = Resolved(home).value_or(home.lexically_normal());
        if (Holds(*real, realHome) || Holds(*real, home.lexically_normal()))
            return FolderRefusal::HomeOrAbove;
    }
    return FolderRefusal::None;
}

std::string FolderRefusalText(FolderRefusal refusal) {
    switch (refusal) {
        case FolderRefusal::None:
            return "may be destroyed";
        case FolderRefusal::Empty:
            return "no folder is named";
        case FolderRefusal::NotAbsolute:
            return "not an absolute path";
        case FolderRefusal::Missing:
            return "no such folder";
        case FolderRefusal::NotAFolder:
            return "not a folder";
        case FolderRefusal::Link:
            return "a symbolic link, not a folder";
        case FolderRefusal::Root:
            return "the root folder is never destroyed";
        case FolderRefusal::HomeOrAbove:
            return "the home folder, and every folder that holds it, is never destroyed";
        case FolderRefusal::Unreadable:
            return "the folder cannot be examined";
    }
    return "refused";
}

void DeleteDir(const fs::path& folder,
               const std::function<void(const std::string& fullName)>& onFailure) {
    const FolderRefusal refusal = CheckFolderToDestroy(folder);
    if (refusal == FolderRefusal::Missing)
        return;
    if (refusal != FolderRefusal::None)
        throw fs::filesystem_error("refused to destroy the folder: " + FolderRefusalText(refusal),
                                   folder,
                                   std::make_error_code(std::errc::operation_not_permitted));
    TreeRemoval how;
    how.onEntry = [&](const std::string& fullName, ShredOutcome, const std::string& error) {
        if (!error.empty())
            onFailure(fullName);
    };
    RemoveTree(folder, how);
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
    if (error == 0 || IsFull(error)) {
        if (::fdatasync(fd.get()) != 0 && error == 0)
            error = errno;
    }
    fd.Close();
    const int unlinkError = ::unlink(fill.c_str()) == 0 ? 0 : errno;
    if (error != 0) {
        if (!IsFull(error))
            Throw("cannot write the fill file", fill, error);
        result.diskFull = true;
    }
    if (unlinkError != 0)
        Throw("cannot remove the fill file", fill, unlinkError);
    return result;
}

}  // namespace vorn::service
