// Binds the UU coder and decoder to the main window.
#pragma once

namespace vorn::platform {
struct DialogContext;
class CommandHost;
}  // namespace vorn::platform

namespace vorn::operations {

// Creates the UU dialog once, for the whole run, on the host's window; binds "ASCII1" (menu
// and tool bar) to it, shown modally, and FileAction::UuDecode to it with the path filled in
// and "Декодировать" chosen.
void InstallUuCoder(platform::DialogContext& context, platform::CommandHost& host);

}  // namespace vorn::operations
