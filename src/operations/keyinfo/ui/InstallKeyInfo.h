// Binds the key information command of the main window to its dialog.
#pragma once

namespace vorn::platform {
struct DialogContext;
class CommandHost;
}  // namespace vorn::platform

namespace vorn::operations {

class KeyInfoDialog;

// Creates the key information dialog once, for the whole run, on the host's window, and
// binds Command::KeyInfo ("Свойства ключа") to it. A key file handed to the program
// (Command::KeyInfo) opens it with the key read at once.
KeyInfoDialog& InstallKeyInfo(platform::DialogContext& context, platform::CommandHost& host);

}  // namespace vorn::operations
