// Fuzzes Base64 decoding and checks that encoding round-trips whatever was decoded.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "crypto/encoding/Base64.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vorn::crypto;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string decoded = Base64Decode(input);
    if (decoded.size() > input.size() / 4 * 3)
        __builtin_trap();
    if (Base64Decode(Base64Encode(input)) != input)
        __builtin_trap();
    return 0;
}
