// Base64 encoding and the group-by-group decoding stored texts are read back with.
#include "crypto/encoding/Base64.h"

#include <array>
#include <cstdint>

namespace vorn::crypto {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<std::uint8_t, 256> MakeDecodeTable() {
    // Characters outside the alphabet, including '=', decode as 0, the same as 'A'.
    std::array<std::uint8_t, 256> table{};  // everything else is 0
    for (std::uint8_t i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = i;
    return table;
}

constexpr std::array<std::uint8_t, 256> kDecode = MakeDecodeTable();

}  // namespace

std::string Base64Encode(const void* data, std::size_t size) {
    const auto* in = static_cast<const std::uint8_t*>(data);
    std::string out;
    // The output holds 4 * ceil(size / 3) characters, e.g. size 4 gives 8; size 0 gives an empty
    // string.
    out.resize(4 * ((size + 2) / 3));
    char* o = out.data();
    std::size_t i = 0;
    for (; i + 3 <= size; i += 3) {
        // Three bytes form 24 bits, read out as four 6-bit indexes from the high bits down.
        const std::uint32_t v =
            (std::uint32_t{in[i]} << 16) | (std::uint32_t{in[i + 1]} << 8) | in[i + 2];
        *o++ = kAlphabet[(v >> 18) & 63];
        *o++ = kAlphabet[(v >> 12) & 63];
        *o++ = kAlphabet[(v >> 6) & 63];
        *o++ = kAlphabet[v & 63];
    }
    // One leftover byte gives two characters and "==", two give three and "=". For example, "M"
    // (0x4D) gives indexes 19 and 16, producing "TQ==".
    if (const std::size_t left = size - i; left != 0) {
        std::uint32_t v = std::uint32_t{in[i]} << 16;
        if (left == 2)
            v |= std::uint32_t{in[i + 1]} << 8;
        *o++ = kAlphabet[(v >> 18) & 63];
        *o++ = kAlphabet[(v >> 12) & 63];
        *o++ = left == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        *o++ = '=';
    }
    return out;
}

std::string Base64Decode(std::string_view text) {
    std::string out;
    out.reserve(text.size() / 4 * 3);
    // Reads whole groups of four; trailing characters that do not fill a group are skipped.
    for (std::size_t i = 0; i + 4 <= text.size(); i += 4) {
        const auto c = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
        const std::uint32_t v = (std::uint32_t{kDecode[c(0)]} << 18) |
                                (std::uint32_t{kDecode[c(1)]} << 12) |
                                (std::uint32_t{kDecode[c(2)]} << 6) | kDecode[c(3)];
        // The first byte is always emitted. Because '=' decodes to 0, a '=' in the third position
        // stops the group after one byte, and a '=' in the fourth stops it after two.
        out.push_back(static_cast<char>(v >> 16));
        if (text[i + 2] == '=')
            continue;
        out.push_back(static_cast<char>(v >> 8));
        if (text[i + 3] == '=')
            continue;
        out.push_back(static_cast<char>(v));
    }
    return out;
}

}  // namespace vorn::crypto
