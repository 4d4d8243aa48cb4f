// A key file from disk: whole when it is a sensible size, else only its integrity count.
#include "service/KeyFileOnDisk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <system_error>

#include "crypto/Wipe.h"
#include "crypto/hash/Sha1.h"
#include "service/KeyFile.h"
#include "service/SmallFile.h"

namespace vorn::service {

namespace {

[[noreturn]] void Fail(const std::string& what, const std::filesystem::path& path) {
    throw std::filesystem::filesystem_error(what, path,
                                            std::error_code(errno, std::generic_category()));
}

struct Descriptor {
    int fd;
    ~Descriptor() { ::close(fd); }
};

// Reads up to size bytes; fewer only at the end of the file.
std::size_t ReadFully(int fd, char* data, std::size_t size, const std::filesystem::path& path) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, data + done, size - done);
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
    if (::lseek(fd, static_cast<off_t>(kKeyBodyOffset), SEEK_SET) < 0)
        Fail("cannot read", path);
    crypto::Sha1 sha;
    sha.Init();
    std::array<char, 1 << 16> chunk{};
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

}  // namespace

LoadedKeyFile::~LoadedKeyFile() {
    crypto::SecureClear(bytes);
}

LoadedKeyFile LoadKeyFile(const std::filesystem::path& path) {
    LoadedKeyFile loaded;
    const Descriptor in{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
    if (in.fd < 0)
        Fail("cannot open", path);
    struct stat st {};
    if (::fstat(in.fd, &st) != 0)
        Fail("cannot read", path);
    if (S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) > kKeyFileMaxSize) {
        loaded.tooLarge = true;
        loaded.differences = StreamedHeaderDifferences(in.fd, path);
        return loaded;
    }
    loaded.bytes = ReadSmallFile(path, kKeyFileMaxSize, "key file");
    return loaded;
}

}  // namespace vorn::service
