// Fuzzes the UU armour decoder and the name it would write under.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "service/UuCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vorn::service;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    try {
        const UuDecoded decoded = UuDecodeBytes(input);
        const std::string name = UuSafeName(decoded.header.name);
        // A name to write under never leaves the folder it is written in.
        if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
            __builtin_trap();
    } catch (const UuError&) {
    }
    return 0;
}
