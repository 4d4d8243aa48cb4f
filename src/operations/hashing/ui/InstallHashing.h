// Binds the hashing module and the hash command's result window to the main window.
#pragma once

namespace vorn::platform {
struct DialogContext;
class CommandHost;
}  // namespace vorn::platform

namespace vorn::operations {

// Creates the hashing module and the result window once, for the whole run, on the host's
// window; binds Command::HashingModule (menu and tool bar) to the module, shown modally, and
// Command::HashFile with a path to the result window.
void InstallHashing(platform::DialogContext& context, platform::CommandHost& host);

}  // namespace vorn::operations
