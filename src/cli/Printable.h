// Turning stored CP1251 texts into something safe to print on a terminal.
#pragma once

#include <string>

namespace vorn::cli {

// Decodes a stored CP1251 text to UTF-8 and replaces control bytes with '?': what a file
// or a wrong password yields may hold escape sequences, which must not reach the terminal.
std::string Printable(const std::string& stored);

}  // namespace vorn::cli
