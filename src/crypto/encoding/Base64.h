// Base64 text of binary bytes: standard alphabet, "=" padding, no line breaks.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vorn::crypto {

// 4 * ((n + 2) / 3) characters of "A-Za-z0-9+/", padded with "=".
std::string Base64Encode(const void* data, std::size_t size);
inline std::string Base64Encode(std::string_view bytes) {
    return Base64Encode(bytes.data(), bytes.size());
}

// Decodes whole groups of four characters, each group on its own: a group gives one byte
// when its third character is "=", two when only its fourth is, and three otherwise, so a
// padded group in the middle does not end decoding. One to three characters after the last
// whole group (a line break, a cut field) are ignored.
//
// Any character outside the alphabet, and "=" where it does not mark padding, decodes as
// the six bits 000000 (the value of "A"); decoding never fails. Only text that this
// encoder wrote is meant to be decoded, and a stray character then damages just its group.
std::string Base64Decode(std::string_view text);

}  // namespace vorn::crypto
