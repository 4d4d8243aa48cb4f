// The program's icon as a scalable image for the desktop's icon theme (hicolor): the same
// blue tile with a closed lock that the program draws for its own windows.
#pragma once

#include <string_view>

#include "platform/ApplicationId.h"

namespace vorn::platform {

// The theme name every desktop entry's Icon= gives: the program's id, as the installed icons
// are named.
inline constexpr std::string_view kProgramIconName = ApplicationId;

std::string_view ProgramIconSvg();

}  // namespace vorn::platform
