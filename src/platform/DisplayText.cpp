// The escaping behind every path and message the programs show.
#include "platform/DisplayText.h"

#include <cstdint>
#include <cstdio>

#include "platform/Utf8.h"

namespace vorn::platform {

std::string DisplayText(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t pos = 0;
    char code[8];
    while (pos < bytes.size()) {
        const std::size_t start = pos;
        const std::optional<char32_t> c = DecodeUtf8At(bytes, pos);
        // Invalid bytes and C0 or DEL characters are escaped one byte at a time. pos goes back to
        // start + 1, so byte 0xFF becomes "\xFF" and the byte after it is decoded afresh.
        if (!c || *c < 0x20 || *c == 0x7F) {
            std::snprintf(code, sizeof code, "\\x%02X",
                          static_cast<unsigned>(static_cast<std::uint8_t>(bytes[start])));
            out += code;
            pos = start + 1;
        } else if (*c >= 0x80 && *c <= 0x9F) {
            std::snprintf(code, sizeof code, "\\u%04X", static_cast<unsigned>(*c));
            out += code;
        } else {
            out.append(bytes.substr(start, pos - start));
        }
    }
    return out;
}

}  // namespace vorn::platform
