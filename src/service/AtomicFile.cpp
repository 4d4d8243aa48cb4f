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

AtomicFile::AtomicFile(fs::path target, unsigned mode) : target_(std::move(target)) {
    if (target_.filename().empty())
        throw fs::filesystem_error("cannot write a file without a name", target_,
                                   std::make_error_code(std::errc::invalid_argument));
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
    Flush();
    // A few rounds: the name can appear or go between looking and renaming.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const int old =
            ::open(target_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (old < 0 && errno == ENOENT) {
            const int error = RenameNoReplace(temporary_.c_str(), target_.c_str());
            if (error == 0)
                return Placed();
            if (error != EEXIST)
                Fail("cannot rename into", error);
            continue;
        }
        if (old >= 0) {
            struct stat st {};
            const bool held = ::fstat(old, &st) == 0 && S_ISREG(st.st_mode) &&
                              ::flock(old, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
            if (held) {
                ::close(old);
                Fail("another run is still writing or using", EBUSY);
            }
        }
        // A link under the name is replaced itself, never followed.
        const int error = ::rename(temporary_.c_str(), target_.c_str()) == 0 ? 0 : errno;
        if (old >= 0)
            ::close(old);
        if (error != 0)
            Fail("cannot rename into", error);
        return Placed();
    }
    Fail("the name keeps changing under", EBUSY);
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

void WriteFileAtomically(const fs::path& target, std::string_view bytes, unsigned mode) {
    AtomicFile out(target, mode);
    out.Write(bytes);
    out.Commit();
}

}  // namespace vorn::service
