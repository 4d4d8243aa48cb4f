// Terminal-safe display of paths, messages and stored CP1251 texts.
#include "cli/Printable.h"

#include "platform/Cp1251.h"
#include "platform/DisplayText.h"

namespace vorn::cli {

std::string Shown(std::string_view text) {
    return platform::DisplayText(text);
}

std::string Printable(const std::string& stored) {
    return platform::DisplayText(platform::DecodeCp1251(stored));
}

}  // namespace vorn::cli
