// Password input for the commands: a file, a descriptor, or the terminal without echo.
#include "cli/Secret.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "crypto/Wipe.h"

namespace vorn::cli {

namespace {

// Reads bytes from fd up to the first newline or the end.
crypto::Secret ReadLine(int fd) {
    // Reading one byte at a time leaves everything after the newline unread in fd, so a shared
    // descriptor keeps the rest of its input. Empty input, or input that ends without a newline,
    // yields whatever came before the end.
    std::string line;
    // Room for any password typed by hand; a longer line still grows without leaving copies.
    line.reserve(256);
    char c;
    for (;;) {
        const ssize_t n = ::read(fd, &c, 1);
        // A read interrupted by a signal is retried rather than treated as an error.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw std::runtime_error(std::string("cannot read password: ") + std::strerror(errno));
        if (n == 0 || c == '\n')
            break;
        crypto::SecureAppend(line, std::string_view(&c, 1));
    }
    // Drops a carriage return left by CRLF input, so "pass\r\n" gives "pass".
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    // Wipes the last byte read, which may be part of the secret.
    crypto::SecureZero(&c, 1);
    return crypto::Secret(std::move(line));
}

// Turns terminal echo off for its lifetime and restores the saved settings on destruction. If
// tcgetattr or tcsetattr fails, nothing is restored later. TCSAFLUSH discards input typed before
// each change.
class TerminalEchoOff {
  public:
    explicit TerminalEchoOff(int fd) : fd_(fd) {
        if (::tcgetattr(fd_, &saved_) == 0) {
            termios quiet = saved_;
            quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
            active_ = ::tcsetattr(fd_, TCSAFLUSH, &quiet) == 0;
        }
    }
    ~TerminalEchoOff() {
        if (active_)
            ::tcsetattr(fd_, TCSAFLUSH, &saved_);
    }
    TerminalEchoOff(const TerminalEchoOff&) = delete;
    TerminalEchoOff& operator=(const TerminalEchoOff&) = delete;

  private:
    int fd_;
    termios saved_{};
    bool active_ = false;
};

}  // namespace

SecretSource SecretSource::FromArgs(Args& args) {
    SecretSource source;
    source.file = args.Value("--password-file");
    // The descriptor number goes through std::stoi. Text that is not a number becomes a usage
    // error rather than a crash.
    if (auto fd = args.Value("--password-fd")) {
        try {
            source.fd = std::stoi(*fd);
        } catch (const std::exception&) {
            throw UsageError("--password-fd needs a descriptor number");
        }
    }
    return source;
}

// True only when neither a file nor a descriptor was named and /dev/tty can be opened. The
// terminal is opened only as a probe and is closed again at once.
bool SecretFromTerminal(const SecretSource& source) {
    if (source.file || source.fd)
        return false;
    const int tty = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
    if (tty < 0)
        return false;
    ::close(tty);
    return true;
}

crypto::Secret ReadSecret(const SecretSource& source, std::string_view prompt) {
    if (source.file) {
        const int fd = ::open(source.file->c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            throw std::runtime_error("cannot open password file " + *source.file + ": " +
                                     std::strerror(errno));
        crypto::Secret line = ReadLine(fd);
        ::close(fd);
        return line;
    }
    if (source.fd)
        return ReadLine(*source.fd);

    const int tty = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
    if (tty < 0)
        throw std::runtime_error(
            "no terminal to ask for the password; use --password-file or --password-fd");
    crypto::Secret line;
    {
        TerminalEchoOff quiet(tty);
        if (::write(tty, prompt.data(), prompt.size()) < 0) { /* prompt is best effort */
        }
        line = ReadLine(tty);
        // With echo off the user's Enter did not echo, so a newline is written to keep later
        // output on a new line.
        if (::write(tty, "\n", 1) < 0) { /* best effort */
        }
    }
    ::close(tty);
    return line;
}

}  // namespace vorn::cli
