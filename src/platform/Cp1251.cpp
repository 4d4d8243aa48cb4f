// The CP1251 table and the UTF-8 conversions on both sides of it.
#include "platform/Cp1251.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "crypto/Wipe.h"
#include "platform/Utf8.h"

namespace vorn::platform {

namespace {

// Characters of the bytes 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F in order.
constexpr std::array<char16_t, 64> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

// Bytes below 0x80 are ASCII and map to themselves, 0xC0..0xFF by offset, and only 0x80..0xBF go
// through kHigh. For example, 0xC5 gives 0x0410 + 5 = U+0415. Every byte yields a character, so
// decoding can never fail.
char32_t CharOf(std::uint8_t byte) {
    if (byte < 0x80)
        return byte;
    if (byte >= 0xC0)
        return 0x0410 + (byte - 0xC0);
    return kHigh[byte - 0x80];
}

// The inverse of CharOf. ASCII and the U+0410..U+044F block are found by arithmetic (U+0415 gives
// 0xC0 + 5 = 0xC5). Anything else needs a linear search of the 64 kHigh entries, and nullopt means
// the page lacks the character.
std::optional<std::uint8_t> ByteOf(char32_t c) {
    if (c < 0x80)
        return static_cast<std::uint8_t>(c);
    if (c >= 0x0410 && c <= 0x044F)
        return static_cast<std::uint8_t>(0xC0 + (c - 0x0410));
    // Index i of kHigh stands for byte 0x80 + i, and the first matching index wins.
    for (std::size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == c)
            return static_cast<std::uint8_t>(0x80 + i);
    return std::nullopt;
}

constexpr char32_t kBroken = 0xFFFD;

// Decodes one UTF-8 character at pos and advances; kBroken for a malformed sequence, whose
// first byte is then passed over.
char32_t NextChar(std::string_view s, std::size_t& pos) {
    if (const std::optional<char32_t> c = DecodeUtf8At(s, pos))
        return *c;
    // Only the first byte of a malformed sequence is skipped, so the bytes after it are examined
    // again as possible starts of characters.
    ++pos;
    return kBroken;
}

std::string Describe(std::string_view utf8, std::size_t start, std::size_t end, char32_t c) {
    char code[16];
    // %04X pads to at least four hex digits: 0x3B1 prints "U+03B1", while 0x1F600 prints all five
    // digits.
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    return "the character \"" + std::string(utf8.substr(start, end - start)) + "\" (" + code +
           ") has no place in code page 1251";
}

}  // namespace

std::string EncodeCp1251(std::string_view utf8) {
    std::string out;
    // Each decoded character becomes exactly one byte, so the output is never longer than the
    // input and one reservation is enough.
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const std::size_t start = pos;
        const char32_t c = NextChar(utf8, pos);
        const std::optional<std::uint8_t> byte = c == kBroken ? std::nullopt : ByteOf(c);
        if (!byte) {
            // The text may be a pass phrase: leave no partial copy of it behind.
            crypto::SecureClear(out);
            // The position is reported 1-based: a bad first byte (start 0) is reported as "byte
            // 1".
            if (c == kBroken)
                throw Cp1251Error(
                    "the text is not valid UTF-8 (byte " + std::to_string(start + 1) + ")", c);
            throw Cp1251Error(Describe(utf8, start, pos, c), c);
        }
        out += static_cast<char>(*byte);
    }
    return out;
}

std::string EncodeCp1251Lossy(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const char32_t c = NextChar(utf8, pos);
        const std::optional<std::uint8_t> byte = c == kBroken ? std::nullopt : ByteOf(c);
        // This never throws. Each broken sequence or missing character costs one '?', and the text
        // keeps its order.
        out += byte ? static_cast<char>(*byte) : '?';
    }
    return out;
}

std::string DecodeCp1251(std::string_view bytes) {
    // CharOf is the whole mapping; DecodeSingleByte applies it to each byte and writes the UTF-8.
    return DecodeSingleByte(bytes, &CharOf);
}

// Runs the same tests as EncodeCp1251 without building output and stops at the first failure.
// Empty text is encodable.
bool IsCp1251Encodable(std::string_view utf8) {
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const char32_t c = NextChar(utf8, pos);
        if (c == kBroken || !ByteOf(c))
            return false;
    }
    return true;
}

}  // namespace vorn::platform
