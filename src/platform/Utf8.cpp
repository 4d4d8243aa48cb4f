// Strict UTF-8: what Linux file names and terminals are checked against.
#include "platform/Utf8.h"

namespace vorn::platform {

// Needs pos < text.size(). The lead byte decides how many continuation bytes follow and the
// smallest code point that length may carry. Overlong forms, surrogates, values above U+10FFFF,
// stray continuation bytes and leads from 0xF8 up give nullopt and leave pos unchanged. For
// example, C3 A9 gives (0x03 << 6) | 0x29 = 0xE9, while C0 80 gives 0, which is below 0x80 and is
// rejected.
std::optional<char32_t> DecodeUtf8At(std::string_view text, std::size_t& pos) {
    const auto lead = static_cast<std::uint8_t>(text[pos]);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    std::size_t extra = 0;
    char32_t c = 0;
    char32_t least = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, c = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, c = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, c = lead & 0x07, least = 0x10000;
    } else {
        return std::nullopt;
    }
    // The count includes the lead byte, so it must exceed extra for all continuation bytes to be
    // present.
    if (text.size() - pos <= extra) {
        return std::nullopt;
    }
    for (std::size_t i = 1; i <= extra; ++i) {
        const auto next = static_cast<std::uint8_t>(text[pos + i]);
        if ((next & 0xC0) != 0x80) {
            return std::nullopt;
        }
        c = (c << 6) | (next & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        return std::nullopt;
    }
    pos += extra + 1;
    return c;
}

// The length is chosen from the value alone: 0x20AC ("€") becomes E2, then 0x80 | 0x02 = 82, then
// 0x80 | 0x2C = AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Stops at the first sequence that does not decode; an empty text is valid.
bool IsValidUtf8(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (!DecodeUtf8At(text, pos)) {
            return false;
        }
    }
    return true;
}

// charOf maps each byte to one code point, so each input byte becomes exactly one character.
std::string DecodeSingleByte(std::string_view bytes, char32_t (*charOf)(std::uint8_t)) {
    std::string out;
    // Up to three UTF-8 bytes a character ("€", "№"): sized once, as the text may be secret.
    out.reserve(bytes.size() * 3);
    for (const char b : bytes) {
        AppendUtf8(out, charOf(static_cast<std::uint8_t>(b)));
    }
    return out;
}

}  // namespace vorn::platform
