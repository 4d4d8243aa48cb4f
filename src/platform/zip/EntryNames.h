// What name an extracted entry gets when its archive does not say the name is UTF-8.
//
// The rule (README.md says it for users too): a name that is valid UTF-8 is taken as it
// is. Other names keep their exact bytes when the entry was packed on a Unix system (ours
// included), so a container made on Linux gives back every name byte for byte. An entry
// packed on DOS or Windows, whose archivers of that time wrote the OEM code page (CP866)
// and some the ANSI one (CP1251), gets its name decoded from whichever of the two reads as
// more Russian letters, CP866 when they tie; a name with no '/' also has its '\' taken as
// the folder separator, as libarchive does for the names it can decode itself. Decoding is
// one-to-one for each code page, and the extractor never writes over an existing file, so
// no entry is lost even when two names decode to the same text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vorn::platform::zip {

enum class EntryOrigin { Unix, DosWindows };

// The origin told by a ZIP local file header (signature, fixed part, name and extra field,
// `size` bytes of it): Unix when it carries a Unix extra field (Info-ZIP "ux"/"UX"/"Ux",
// PKWARE's Unix field) or libarchive's "xl" field names a Unix host; DOS/Windows when
// neither is there. A truncated header counts as Unix, which keeps the bytes.
EntryOrigin OriginOfLocalHeader(const std::uint8_t* header, std::size_t size);

// The name to extract under, by the rule at the top of this file.
std::string NameOnDisk(std::string_view stored, EntryOrigin origin);

// True when `bytes` reads as more Russian letters in CP1251 than in CP866.
bool LooksLikeCp1251(std::string_view bytes);

}  // namespace vorn::platform::zip
