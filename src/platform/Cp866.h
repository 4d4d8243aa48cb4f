// Code page 866 (DOS Cyrillic): the names that DOS and Windows archivers wrote into ZIP files.
#pragma once

#include <string>
#include <string_view>

namespace vorn::platform {

// CP866 to UTF-8; every byte has a character.
std::string DecodeCp866(std::string_view bytes);

}  // namespace vorn::platform
