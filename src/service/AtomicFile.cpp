// Whole-or-nothing file writing: a hidden temporary in the target's folder, renamed when done.
#include "service/AtomicFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <streambuf>
#include <string>
#include <system_error>

#include "platform/PartFiles.h"

namespace vorn::service {

namespace fs = std::filesystem;

namespace {

bool WriteAll(int fd, const char* data, std::size_t size, int& error) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Renames without ever replacing: EEXIST when `to` is taken. File systems that refuse the
// no-replace flag get a hard link, which fails on a taken name just as safely.
int RenameNoReplace(const char* from, const char* to) {
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return errno;
    if (::link(from, to) != 0)
        return errno;
    ::unlink(from);
    return 0;
}

FileIdentity IdentityOf(const struct stat& st) {
    return {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
            static_cast<long long>(st.st_size), static_cast<long long>(st.st_mtim.tv_sec),
            static_cast<long long>(st.st_mtim.tv_nsec)};
}

// "key.pky" -> "key (n).pky"; ".profile" -> ".profile (n)".
fs::path NumberedName(const fs::path& target, int n) {
    const fs::path leaf = target.filename();
    fs::path numbered = target;
    numbered.replace_filename(leaf.stem().string() + " (" + std::to_string(n) + ")" +
                              leaf.extension().string());
    return numbered;
}

}  // namespace

bool IsSameFile(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    if (fs::exists(a, ec) && fs::exists(b, ec))
        return fs::equivalent(a, b, ec);
    const fs::path ca = fs::weakly_canonical(a, ec);
    const fs::path cb = fs::weakly_canonical(b, ec);
    return !ca.empty() && ca == cb;
}

// Stream buffer straight on the descriptor; keeps the first write error for the report.
class AtomicFile::Buffer : public std::streambuf {
  public:
    explicit Buffer(int fd) : fd_(fd) { setp(data_.data(), data_.data() + data_.size()); }

    int Error() const { return error_; }

    bool Drain() {
        if (error_ != 0)
            return false;
        const std::size_t pending = static_cast<std::size_t>(pptr() - pbase());
        if (pending > 0 && !WriteAll(fd_, pbase(), pending, error_))
            return false;
        setp(data_.data(), data_.data() + data_.size());
        return true;
    }

  protected:
    int_type overflow(int_type ch) override {
        if (!Drain())
            return traits_type::eof();
        if (!traits_type::eq_int_type(ch, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(ch);
            pbump(1);
        }
        return traits_type::not_eof(ch);
    }

    std::streamsize xsputn(const char* s, std::streamsize count) override {
        const auto size = static_cast<std::size_t>(count);
        if (size >= data_.size()) {
            // Large pieces go straight through instead of being copied twice.
            if (!Drain() || !WriteAll(fd_, s, size, error_))
                return 0;
            return count;
        }
        return std::streambuf::xsputn(s, count);
    }

    int sync() override { return Drain() ? 0 : -1; }

  private:
    int fd_;
    int error_ = 0;
    std::array<char, 1 << 16> data_{};
};

AtomicFile::AtomicFile(fs::path target, unsigned mode, ExistingTarget existing)
    : target_(std::move(target)), existing_(existing) {
    if (target_.filename().empty() || target_.filename() == "." || target_.filename() == "..")
        throw fs::filesystem_error("cannot write a file without a name", target_,
                                   std::make_error_code(std::errc::invalid_argument));
    if (existing_ != ExistingTarget::Number) {
        // What the run may replace is fixed now, when it begins, not when it ends.
        struct stat st {};
        if (::lstat(target_.c_str(), &st) == 0) {
            if (S_ISDIR(st.st_mode))
                throw fs::filesystem_error("a folder stands under the name", target_,
                                           std::make_error_code(std::errc::is_a_directory));
            if (existing_ == ExistingTarget::Refuse)
                throw fs::filesystem_error("a file of that name exists already", target_,
                                           std::make_error_code(std::errc::file_exists));
            agreed_ = IdentityOf(st);
        } else if (errno != ENOENT) {
            throw fs::filesystem_error("cannot examine", target_,
                                       std::error_code(errno, std::system_category()));
        }
    }
    const fs::path folder = target_.has_parent_path() ? target_.parent_path() : fs::path(".");
    try {
        // Locked from birth: Commit of another writer refuses to replace a locked file, and
        // a later run knows the part file is not a leftover.
        fd_ = platform::CreatePartFile(folder, "." + target_.filename().string(), mode, temporary_);
    } catch (const fs::filesystem_error& e) {
        throw fs::filesystem_error("cannot create a file beside", target_, e.code());
    }
    buffer_ = std::make_unique<Buffer>(fd_);
    stream_ = std::make_unique<std::ostream>(buffer_.get());
}

AtomicFile::~AtomicFile() {
    if (!committed_)
        Discard();
    if (fd_ >= 0)
        ::close(fd_);
}

void AtomicFile::Write(const void* data, std::size_t size) {
    Stream().write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!*stream_)
        Fail("cannot write", buffer_->Error() ? buffer_->Error() : EIO);
}

std::ostream& AtomicFile::Stream() {
    if (!stream_)
        throw fs::filesystem_error("file already closed", target_,
                                   std::make_error_code(std::errc::bad_file_descriptor));
    return *stream_;
}

void AtomicFile::Fail(std::string_view what, int error) {
    Discard();
    throw fs::filesystem_error(std::string(what), target_,
                               std::error_code(error, std::system_category()));
}

void AtomicFile::Flush() {
    if (committed_)
        throw fs::filesystem_error("file already committed", target_,
                                   std::make_error_code(std::errc::bad_file_descriptor));
    if (fd_ < 0)
        throw fs::filesystem_error("file already discarded", target_,
                                   std::make_error_code(std::errc::bad_file_descriptor));
    stream_->flush();
    if (!*stream_ || buffer_->Error() != 0)
        Fail("cannot write", buffer_->Error() ? buffer_->Error() : EIO);
    if (::fsync(fd_) != 0)
        Fail("cannot flush", errno);
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        Fail("cannot examine", errno);
    device_ = st.st_dev;
    inode_ = st.st_ino;
}

void AtomicFile::Commit() {
    if (committed_)
        return;
    if (existing_ == ExistingTarget::Number) {
        CommitAsNew();
        return;
    }
    Flush();
    if (!agreed_) {
        // The name was free when the run began: whatever stands there now came meanwhile
        // (another run's result, say) and is never replaced.
        const int error = RenameNoReplace(temporary_.c_str(), target_.c_str());
        if (error == EEXIST)
            Fail("another file appeared meanwhile under", EEXIST);
        if (error != 0)
            Fail("cannot rename into", error);
        return Placed();
    }
    const int old =
        ::open(target_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (old >= 0) {
        struct stat st {};
        const bool held = ::fstat(old, &st) == 0 && S_ISREG(st.st_mode) &&
                          ::flock(old, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        ::close(old);
        if (held)
            Fail("another run is still writing or using", EBUSY);
    }
    ReplaceAgreed();
}

// Replaces the target only when it is still the file the user agreed to replace. The check
// and the replacement are one step: the two names are exchanged atomically, then the file
// that came out from under the target's name is looked at. When it is the agreed one it is
// removed; otherwise the exchange is undone and the run fails, so a file that came in
// meanwhile is put back where it was (for the instant between the two exchanges it stands
// under our temporary name, where nothing looks for it). File systems without the exchange
// get a look right before a plain rename: a file put there within that instant would still
// be replaced.
void AtomicFile::ReplaceAgreed() {
    struct stat st {};
    if (::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(), RENAME_EXCHANGE) ==
        0) {
        if (::lstat(temporary_.c_str(), &st) == 0 && IdentityOf(st) == *agreed_) {
            ::unlink(temporary_.c_str());
            return Placed();
        }
        if (::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(), RENAME_EXCHANGE) !=
            0) {
            // Someone moved the names again within that instant: their file keeps the name
            // it has now and is not removed with ours.
            const fs::path kept = temporary_;
            temporary_.clear();
            throw fs::filesystem_error(
                "the file changed while it was replaced; what stood there is now " + kept.string(),
                target_, std::make_error_code(std::errc::device_or_resource_busy));
        }
        Fail("another file was put meanwhile under", EBUSY);
    }
    const int error = errno;
    if (error == ENOENT && ::lstat(target_.c_str(), &st) != 0 && errno == ENOENT) {
        // The agreed file is gone; the name is taken by nobody, and stays so only for us.
        const int renamed = RenameNoReplace(temporary_.c_str(), target_.c_str());
        if (renamed == EEXIST)
            Fail("another file appeared meanwhile under", EEXIST);
        if (renamed != 0)
            Fail("cannot rename into", renamed);
        return Placed();
    }
    if (error != EINVAL && error != ENOSYS && error != ENOTSUP)
        Fail("cannot rename into", error);
    if (::lstat(target_.c_str(), &st) != 0 || IdentityOf(st) != *agreed_)
        Fail("another file was put meanwhile under", EBUSY);
    // A link under the name is replaced itself, never followed.
    if (::rename(temporary_.c_str(), target_.c_str()) != 0)
        Fail("cannot rename into", errno);
    Placed();
}

fs::path AtomicFile::CommitAsNew() {
    if (committed_)
        return target_;
    Flush();
    for (int n = 0; n < 10000; ++n) {
        const fs::path candidate = n == 0 ? target_ : NumberedName(target_, n);
        const int error = RenameNoReplace(temporary_.c_str(), candidate.c_str());
        if (error == 0) {
            target_ = candidate;
            Placed();
            return target_;
        }
        if (error != EEXIST)
            Fail("cannot rename into", error);
    }
    Fail("no free name for", EEXIST);
}

void AtomicFile::Placed() {
    committed_ = true;
    temporary_.clear();
    stream_.reset();
    buffer_.reset();
    // The rename itself must survive a crash too, or the old target could come back.
    const fs::path folder = target_.has_parent_path() ? target_.parent_path() : fs::path(".");
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

bool AtomicFile::IsStillTarget() const {
    struct stat st {};
    return committed_ && ::lstat(target_.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           st.st_dev == device_ && st.st_ino == inode_;
}

void AtomicFile::Discard() {
    if (committed_)
        return;
    stream_.reset();
    buffer_.reset();
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
}

bool TargetTaken(const fs::path& target) {
    struct stat st {};
    return ::lstat(target.c_str(), &st) == 0 || errno != ENOENT;
}

void WriteFileAtomically(const fs::path& target, std::string_view bytes, unsigned mode,
                         ExistingTarget existing) {
    AtomicFile out(target, mode, existing);
    out.Write(bytes);
    out.Commit();
}

}  // namespace vorn::service
