// Fuzzes the container reader: mask, header, check block, body decryption and the ZIP test.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "operations/container/Container.h"

// The key password the seed containers were made with.
static const std::string kPassword = "seed password 123";

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vorn::operations;
    const int fd = ::memfd_create("container", MFD_CLOEXEC);
    if (fd < 0)
        return 0;
    if (size > 0 && ::write(fd, data, size) != static_cast<ssize_t>(size)) {
        ::close(fd);
        return 0;
    }
    // The stamp is taken from the input itself, so that mutations reach the check block and
    // the body instead of stopping at a foreign key.
    KeyStamp stamp{};
    if (size > 0)
        for (std::size_t i = 0; i < stamp.size() && 13 + i < size; ++i)
            stamp[i] = static_cast<std::uint8_t>(data[13 + i] ^ data[0]);
    try {
        (void)CheckContainer("/proc/self/fd/" + std::to_string(fd), stamp, kPassword);
    } catch (const std::exception&) {
        // Read errors of the file layer are reported as exceptions; that is not a fault.
    }
    ::close(fd);
    return 0;
}
