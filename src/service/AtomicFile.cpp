// Whole-or-nothing file writing: a hidden temporary in the target's folder, renamed when done.
#include "service/AtomicFile.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <streambuf>
#include <string>
#include <system_error>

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

std::string RandomSuffix() {
    static constexpr char kAlphabet[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::array<unsigned char, 8> raw{};
    if (::getrandom(raw.data(), raw.size(), 0) != static_cast<ssize_t>(raw.size())) {
        // Uniqueness, not secrecy, is what the name needs; O_EXCL guards the rest.
        const auto t = static_cast<unsigned long>(::getpid()) ^
                       static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(&raw));
        for (std::size_t i = 0; i < raw.size(); ++i)
            raw[i] = static_cast<unsigned char>(t >> i);
    }
    std::string suffix;
    for (unsigned char c : raw)
        suffix.push_back(kAlphabet[c % (sizeof(kAlphabet) - 1)]);
    return suffix;
}

}  // namespace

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
    const std::string base = target_.filename().string();
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate = folder / ("." + base + "." + RandomSuffix() + ".part");
        const int fd =
            ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                   static_cast<mode_t>(mode & 07777));
        if (fd >= 0) {
            fd_ = fd;
            temporary_ = std::move(candidate);
            buffer_ = std::make_unique<Buffer>(fd_);
            stream_ = std::make_unique<std::ostream>(buffer_.get());
            return;
        }
        if (errno != EEXIST)
            throw fs::filesystem_error("cannot create a file beside", target_,
                                       std::error_code(errno, std::system_category()));
    }
    throw fs::filesystem_error("cannot find a free temporary name beside", target_,
                               std::make_error_code(std::errc::file_exists));
}

AtomicFile::~AtomicFile() {
    if (!committed_)
        Discard();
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

void AtomicFile::Commit() {
    if (committed_)
        return;
    if (fd_ < 0)
        throw fs::filesystem_error("file already discarded", target_,
                                   std::make_error_code(std::errc::bad_file_descriptor));
    stream_->flush();
    if (!*stream_ || buffer_->Error() != 0)
        Fail("cannot write", buffer_->Error() ? buffer_->Error() : EIO);
    if (::fsync(fd_) != 0)
        Fail("cannot flush", errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0)
        Fail("cannot close", errno);
    if (::rename(temporary_.c_str(), target_.c_str()) != 0)
        Fail("cannot rename into", errno);
    committed_ = true;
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
