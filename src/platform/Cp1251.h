// Code page 1251 (Windows Cyrillic): stored texts and pass phrases are these bytes, UI text UTF-8.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace vorn::platform {

// A text cannot be converted exactly: a character the code page lacks, or broken UTF-8.
class Cp1251Error : public std::runtime_error {
  public:
    Cp1251Error(const std::string& message, char32_t codePoint)
        : std::runtime_error(message), codePoint_(codePoint) {}
    // The offending character; U+FFFD for a broken UTF-8 sequence.
    char32_t CodePoint() const { return codePoint_; }

  private:
    char32_t codePoint_;
};

// UTF-8 to CP1251, exactly: throws Cp1251Error naming the first character the page lacks.
// Use it for everything whose bytes matter (pass phrases, passwords, stored texts).
std::string EncodeCp1251(std::string_view utf8);
// UTF-8 to CP1251 with '?' for what the page lacks; for display text only, never for secrets.
std::string EncodeCp1251Lossy(std::string_view utf8);
// CP1251 to UTF-8; every byte has a character (0x98, unassigned, stands for U+0098).
std::string DecodeCp1251(std::string_view bytes);
// True when EncodeCp1251 would succeed.
bool IsCp1251Encodable(std::string_view utf8);

}  // namespace vorn::platform
