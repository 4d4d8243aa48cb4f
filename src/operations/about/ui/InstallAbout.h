// Binds the about box to the main window's "?" menu and F1.
#pragma once

namespace vorn::platform {
class CommandHost;
}

namespace vorn::tools {

void InstallAbout(platform::CommandHost& host);

}  // namespace vorn::tools
