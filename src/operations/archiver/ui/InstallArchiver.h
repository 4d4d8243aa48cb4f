// Binds the archiver to the main window.
#pragma once

namespace vorn::platform {
struct DialogContext;
class CommandHost;
}  // namespace vorn::platform

namespace vorn::operations {

// Creates the archiver dialog once, for the whole run, on the host's window; binds
// Command::Compress (menu and tool bar) to it, shown modally, and the same command with a
// path to it with the folder filled in.
void InstallArchiver(platform::DialogContext& context, platform::CommandHost& host);

}  // namespace vorn::operations
