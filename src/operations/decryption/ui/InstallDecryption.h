// Binds the decryption command of the main window to its dialog.
#pragma once

namespace vorn::platform {
struct DialogContext;
class CommandHost;
}  // namespace vorn::platform

namespace vorn::operations {

class DecryptDialog;

// Creates the decryption dialog once, for the whole run, on the host's window, and binds
// Command::Decrypt (menu and tool bar) to it. A container handed to the
// program (Command::Decrypt) opens it with the path filled in.
DecryptDialog& InstallDecryption(platform::DialogContext& context, platform::CommandHost& host);

}  // namespace vorn::operations
