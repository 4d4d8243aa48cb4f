// Binds the password generator to the main window's menu item and tool button.
#pragma once

namespace vorn::platform {
class CommandHost;
}

namespace vorn::tools {

class PasswordGeneratorDialog;

PasswordGeneratorDialog& InstallPasswordGenerator(platform::CommandHost& host);

}  // namespace vorn::tools
