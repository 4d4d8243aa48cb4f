// Lines of a text as a text-file reader splits them: a line ends at CR LF, CR or LF.
#pragma once

#include <string_view>

namespace vorn::platform {

// Splits the next line off `rest` (without its end) and drops it, end included, from `rest`;
// the last line needs no end, and an empty `rest` gives an empty line.
std::string_view NextLine(std::string_view& rest);

}  // namespace vorn::platform
