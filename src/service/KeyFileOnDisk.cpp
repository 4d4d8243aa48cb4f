// A key file from disk: read whole when it is a sensible size, else only its integrity count.
#include "service/KeyFileOnDisk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <system_error>

#include "crypto/Secret.h"
#include "crypto/hash/Sha1.h"
#include "service/KeyFile.h"
#include "service/SmallFile.h"

namespace vorn::service {

namespace {

// Reads errno when called, so it must follow the failing system call directly.
[[noreturn]] void Fail(const std::string& what, const std::filesystem::path& path) {
    throw std::filesystem::filesystem_error(what, path,
                                            std::error_code(errno, std::generic_category()));
}

struct Descriptor {
    // Closes the descriptor when the scope ends, also when Fail throws after the open.
    int fd;
    ~Descriptor() { ::close(fd); }
};

// Reads up to size bytes; fewer only at the end of the file.
std::size_t ReadFully(int fd, char* data, std::size_t size, const std::filesystem::path& path) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, data + done, size - done);
        // A read interrupted by a signal is retried; zero bytes means the end of the file.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            Fail("cannot read", path);
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

int StreamedHeaderDifferences(int fd, const std::filesystem::path& path) {
    char header[kKeyHeaderSize];
    const std::size_t got = ReadFully(fd, header, sizeof header, path);
    // Skips the filler: only the 22 header bytes and the body from kKeyBodyOffset on enter the
    // count.
    if (::lseek(fd, static_cast<off_t>(kKeyBodyOffset), SEEK_SET) < 0)
        Fail("cannot read", path);
    crypto::Sha1 sha;
    sha.Init();
    std::array<char, 1 << 16> chunk{};
    // The body is hashed in 64 KiB pieces, so memory stays fixed whatever the file size, and each
    // piece fits Update's 32-bit size.
    for (;;) {
        const std::size_t n = ReadFully(fd, chunk.data(), chunk.size(), path);
        if (n == 0)
            break;
        sha.Update(chunk.data(), static_cast<std::uint32_t>(n));
    }
    std::array<std::uint8_t, 20> digest{};
    sha.Final(digest.data());
    return CountHeaderDifferences(std::string_view(header, got), digest);
}

// The pass phrase is only looked up for a file read whole: a missing or oversized file is
// reported the same whatever the setting holds.
template <class Passphrase>
KeyFileReading ReadAt(const std::filesystem::path& path, Passphrase passphrase,
                      KeyFileLines lines) {
    std::error_code ec;
    // A missing path, a folder or any error of the check all read as NoFile.
    if (!std::filesystem::is_regular_file(path, ec)) {
        KeyFileReading reading;
        reading.status = KeyFileStatus::NoFile;
        return reading;
    }
    // O_NONBLOCK keeps the open from waiting should the path now name a FIFO; the fstat below then
    // judges the object actually opened.
    const Descriptor in{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
    if (in.fd < 0)
        Fail("cannot open", path);
    struct stat st {};
    if (::fstat(in.fd, &st) != 0)
        Fail("cannot read", path);
    // Oversized files get only the streamed count: 2 differing positions give TooLarge, 10 give
    // Damaged.
    if (S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) > kKeyFileMaxSize) {
        KeyFileReading reading;
        reading.differences = StreamedHeaderDifferences(in.fd, path);
        reading.status = KeyFileStatusOf(reading.differences, true);
        return reading;
    }
    const crypto::Secret bytes(ReadSmallFile(path, kKeyFileMaxSize, "key file"));
    // The pass phrase is produced only here, after every early return, and held in a Secret like
    // the file bytes.
    const crypto::Secret phrase(passphrase());
    return ReadKeyFile(bytes.View(), phrase.View(), lines);
}

}  // namespace

KeyFileReading ReadKeyFileAt(const std::filesystem::path& path, std::string_view passphrase,
                             KeyFileLines lines) {
    // The caller's phrase is copied into a string only when the file is read whole.
    return ReadAt(
        path, [&] { return std::string(passphrase); }, lines);
}

KeyFileReading ReadKeyFileAt(const std::filesystem::path& path,
                             const platform::SettingsStore& settings, KeyFileLines lines) {
    return ReadAt(
        path, [&] { return KeyFilePassphrase(settings); }, lines);
}

}  // namespace vorn::service
