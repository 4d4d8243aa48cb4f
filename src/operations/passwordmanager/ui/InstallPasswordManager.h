// Binds the password manager to the main window's menu item, tool button and tray entry.
#pragma once

namespace vorn::platform {
struct DialogContext;
class CommandHost;
}  // namespace vorn::platform

namespace vorn::tools {

class PasswordManagerDialog;

PasswordManagerDialog& InstallPasswordManager(platform::DialogContext& context,
                                              platform::CommandHost& host);

}  // namespace vorn::tools
