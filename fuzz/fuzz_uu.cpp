// Fuzzes the uudecode reader: any text in, the decoded bytes or a UuError out.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "service/UuCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vorn::service;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    try {
        const UuDecoded decoded = UuDecodeBytes(input);
        // A name from armour must never lead out of the folder it is decoded into.
        try {
            const std::string name = UuSafeName(decoded.header.name);
            if (name.find('/') != std::string::npos || name == "." || name == "..")
                __builtin_trap();
        } catch (const UuError&) {
        }
    } catch (const UuError&) {
    }
    // Whatever we armour decodes back to the same bytes.
    const UuDecoded back = UuDecodeBytes(UuEncodeBytes(input, "f"));
    if (back.data != input)
        __builtin_trap();
    return 0;
}
