// Bounded whole-file reads for the formats that are read into memory.
#include "service/SmallFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "crypto/Wipe.h"

namespace vorn::service {

namespace {

// Raises the error as a filesystem_error that carries the errno value in the generic category and
// names the file; being noreturn, it can end a branch with no return value.
[[noreturn]] void Fail(int error, const std::string& what, const std::filesystem::path& file) {
    throw std::filesystem::filesystem_error(what, file,
                                            std::error_code(error, std::generic_category()));
}

// The message shows the exact byte count and the limit as SizeText prints it: a size of 20000000
// against a limit of 16777216 reads "(20000000 bytes; at most 16 MiB)".
std::string TooLargeText(const std::filesystem::path& file, std::string_view what,
                         std::uint64_t size, std::size_t limit) {
    return file.string() + " is too large for a " + std::string(what) + " (" +
           std::to_string(size) + " bytes; at most " + SizeText(limit) + ")";
}

// Closes the descriptor on every way out of ReadSmallFile, the throws included.
struct Descriptor {
    int fd;
    ~Descriptor() { ::close(fd); }
};

}  // namespace

// Uses the largest unit that divides the count exactly. 16777216 gives "16 MiB", 2048 gives "2
// KiB", and 1536 gives "1536 bytes" because it is no whole number of KiB.
std::string SizeText(std::uint64_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0)
        return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= 1024 && bytes % 1024 == 0)
        return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

std::string ReadSmallFile(const std::filesystem::path& file, std::size_t limit,
                          std::string_view what) {
    // O_NONBLOCK: a fifo put where the file was expected must not hang the open.
    const Descriptor in{::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
    if (in.fd < 0)
        Fail(errno, "cannot open", file);
    struct stat st {};
    if (::fstat(in.fd, &st) != 0)
        Fail(errno, "cannot read", file);
    // A folder reports EISDIR; a fifo, device or other non-regular entry reports EINVAL.
    if (!S_ISREG(st.st_mode))
        Fail(S_ISDIR(st.st_mode) ? EISDIR : EINVAL, "not a regular file", file);
    const auto size = static_cast<std::uint64_t>(st.st_size);
    // The size is checked from fstat before any buffer is allocated.
    if (size > limit)
        throw FileTooLarge(TooLargeText(file, what, size, limit));

    std::string content;
    // One reservation up front, so appends up to the size fstat reported stay in the same buffer.
    content.reserve(static_cast<std::size_t>(size) + 1);
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(in.fd, chunk, sizeof chunk);
        // A read interrupted by a signal is simply retried.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            // On a read error, both the stack chunk and the partial content are wiped before the
            // throw.
            crypto::SecureZero(chunk, sizeof chunk);
            crypto::SecureClear(content);
            Fail(error, "cannot read", file);
        }
        if (n == 0)
            break;
        // The file may grow while it is read; the limit holds for what is read, too.
        if (content.size() + static_cast<std::size_t>(n) > limit) {
            crypto::SecureZero(chunk, sizeof chunk);
            crypto::SecureClear(content);
            throw FileTooLarge(
                TooLargeText(file, what, content.size() + static_cast<std::size_t>(n), limit));
        }
        crypto::SecureAppend(content, std::string_view(chunk, static_cast<std::size_t>(n)));
    }
    // The last chunk read still sits on the stack, so it is wiped before returning.
    crypto::SecureZero(chunk, sizeof chunk);
    return content;
}

}  // namespace vorn::service
