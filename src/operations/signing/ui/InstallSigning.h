// Binds the signing command of the main window to its dialog.
#pragma once

namespace vorn::platform {
struct DialogContext;
class CommandHost;
}  // namespace vorn::platform

namespace vorn::operations {

class SignDialog;

// Creates the signing dialog once, for the whole run, on the host's window, and binds Command::Sign
// (menu, tool bar and tray) to it. A file handed to the program for signing
// (Command::Sign) opens it with the file filled in.
SignDialog& InstallSigning(platform::DialogContext& context, platform::CommandHost& host);

}  // namespace vorn::operations
