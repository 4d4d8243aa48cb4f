// Terminal-safe display of stored CP1251 texts.
#include "cli/Printable.h"

#include "platform/Cp1251.h"

namespace vorn::cli {

std::string Printable(const std::string& stored) {
    std::string text = platform::DecodeCp1251(stored);
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    return text;
}

}  // namespace vorn::cli
