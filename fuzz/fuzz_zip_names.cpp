// Fuzzes ZIP reading where names are not UTF-8: the local-header lookup that tells where an
// entry was packed, the decoding of its name, and the escaping of what is then shown.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/DisplayText.h"
#include "platform/Utf8.h"
#include "platform/zip/Zip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vorn::platform;
    std::size_t pos = 0;
    // Uneven pieces, so that headers fall across the reader's blocks.
    const zip::ZipSource source = [&](std::uint8_t* buffer, std::size_t capacity) {
        const std::size_t n = std::min({capacity, size - pos, std::size_t{4099}});
        std::copy_n(data + pos, n, buffer);
        pos += n;
        return n;
    };
    try {
        zip::TestZip(source, {}, [](const zip::ZipReadEvent& event) {
            const std::string shown = DisplayText(event.name);
            if (!IsValidUtf8(shown) || DisplayText(shown) != shown) {
                __builtin_trap();
            }
        });
    } catch (const zip::ZipError&) {
        // A damaged archive is reported; that is not a fault.
    }
    return 0;
}
