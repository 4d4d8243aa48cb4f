// Binds the verification command of the main window to its dialog.
#pragma once

namespace vorn::platform {
struct DialogContext;
class CommandHost;
}  // namespace vorn::platform

namespace vorn::operations {

class VerifyDialog;

// Creates the verification dialog once, for the whole run, on the host's window, and binds
// Command::Verify (menu) to it. A signature handed to the program (Command::Verify) opens it with
// the signature filled in.
VerifyDialog& InstallVerification(platform::DialogContext& context, platform::CommandHost& host);

}  // namespace vorn::operations
