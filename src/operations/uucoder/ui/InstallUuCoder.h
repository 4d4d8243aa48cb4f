// Binds the UU coder and decoder to the main window.
#pragma once

namespace vorn::platform {
struct DialogContext;
class CommandHost;
}  // namespace vorn::platform

namespace vorn::operations {

// Creates the UU dialog once, for the whole run, on the host's window; binds Command::UuDecode
// (menu and tool bar) to it, shown modally, and the same command with a path to it, the path filled
// in and "Декодировать" chosen.
void InstallUuCoder(platform::DialogContext& context, platform::CommandHost& host);

}  // namespace vorn::operations
