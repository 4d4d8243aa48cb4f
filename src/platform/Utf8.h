// UTF-8 decoding and encoding one character at a time, strict about malformed forms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorn::platform {

// The character that starts at `pos`, which then moves past it. A malformed sequence
// (a stray or truncated byte, an overlong form, a surrogate, a value above U+10FFFF) gives
// nothing and leaves `pos` where it was, so the caller decides what its first byte becomes.
std::optional<char32_t> DecodeUtf8At(std::string_view text, std::size_t& pos);

void AppendUtf8(std::string& out, char32_t c);

bool IsValidUtf8(std::string_view text);

// UTF-8 of a text in a single-byte code page whose byte b stands for charOf(b).
std::string DecodeSingleByte(std::string_view bytes, char32_t (*charOf)(std::uint8_t));

}  // namespace vorn::platform
