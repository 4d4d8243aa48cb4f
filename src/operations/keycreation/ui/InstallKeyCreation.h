// Binds the key creation command of the main window to its dialog.
#pragma once

namespace vorn::platform {
struct DialogContext;
class CommandHost;
}  // namespace vorn::platform

namespace vorn::operations {

class KeyCreateDialog;

// Creates the key creation dialog once, for the whole run, on the host's window, and binds
// Command::CreateKey ("Создать ключ") to it.
KeyCreateDialog& InstallKeyCreation(platform::DialogContext& context, platform::CommandHost& host);

}  // namespace vorn::operations
