// The program's one reverse-DNS name. The installed desktop entry, the AppStream metainfo, the
// icon, and what the program tells the desktop portal and D-Bus about itself all use it, so a
// desktop can tie a running copy to its entry.
#pragma once

#include <string_view>

namespace vorn::platform {

inline constexpr std::string_view ApplicationId = "io.github.vornxp.VornXP";

}  // namespace vorn::platform
