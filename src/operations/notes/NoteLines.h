// Line breaks between a note (CR LF, as the editor keeps them) and text that uses LF.
#pragma once

#include <string>
#include <string_view>

namespace vorn::operations {

// Every LF not already preceded by CR becomes CR LF; everything else stays as it is. The
// result is sized once for the worst case, so a secret text is never moved in memory.
std::string ToNoteLines(std::string_view text);

// Every CR LF becomes LF; a lone CR or LF stays as it is.
std::string FromNoteLines(std::string_view text);

}  // namespace vorn::operations
