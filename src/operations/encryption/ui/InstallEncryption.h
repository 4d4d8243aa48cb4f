// Binds the encryption command of the main window to its windows.
#pragma once

namespace vorn::platform {
struct DialogContext;
class CommandHost;
}  // namespace vorn::platform

namespace vorn::operations {

class EncryptChoiceDialog;

// Creates the choice window and the encryption dialog once, for the whole run, on the host's
// window, and binds Command::Encrypt (menu, tool bar and tray) to the choice window. A path handed
// to the program (Command::Encrypt) opens the dialog with it.
EncryptChoiceDialog& InstallEncryption(platform::DialogContext& context,
                                       platform::CommandHost& host);

}  // namespace vorn::operations
