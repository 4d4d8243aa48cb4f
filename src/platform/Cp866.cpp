// The CP866 table: Cyrillic letters, the box-drawing block between them, and the tail.
#include "platform/Cp866.h"

#include <array>
#include <cstdint>

#include "platform/Utf8.h"

namespace vorn::platform {

namespace {

// Characters of the bytes 0xB0..0xDF (box drawing and shades).
constexpr std::array<char16_t, 48> kBoxes = {
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
};

// Characters of the bytes 0xF0..0xFF.
constexpr std::array<char16_t, 16> kTail = {
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,  // F8
};

char32_t CharOf(std::uint8_t byte) {
    if (byte < 0x80)
        return byte;
    if (byte < 0xB0)
        return 0x0410 + (byte - 0x80);  // А..Я, а..п
    if (byte < 0xE0)
        return kBoxes[byte - 0xB0];
    if (byte < 0xF0)
        return 0x0440 + (byte - 0xE0);  // р..я
    return kTail[byte - 0xF0];
}

}  // namespace

std::string DecodeCp866(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char b : bytes)
        AppendUtf8(out, CharOf(static_cast<std::uint8_t>(b)));
    return out;
}

}  // namespace vorn::platform
