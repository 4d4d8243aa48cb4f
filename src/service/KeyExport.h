// The decimal key export text: one line per byte, "0".."255" and CR LF, and its reader.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vorn::service {

// A line of an export text that is not a number; says which line.
class KeyImportError : public std::runtime_error {
  public:
    KeyImportError(const std::string& message, std::size_t line)
        : std::runtime_error(message), line_(line) {}
    std::size_t Line() const { return line_; }

  private:
    std::size_t line_;
};

// Each byte's value in decimal without leading zeros, followed by CR LF.
std::string KeyExportText(std::string_view bytes);

// One byte per line: the first three characters of the line read as a decimal integer
// (an optional sign allowed), whose low 8 bits are the byte, so "1000" reads as 100 and
// "256" as 0. A line end is LF or CR LF. A line that is empty or no number raises
// KeyImportError.
std::string ParseKeyExportText(std::string_view text);

}  // namespace vorn::service
