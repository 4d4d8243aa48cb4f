// Binds the verification command of the main window to its dialog.
#include "operations/verification/ui/InstallVerification.h"

#include "gui/CommandHost.h"
#include "gui/DialogContext.h"
#include "operations/verification/ui/VerifyDialog.h"

namespace vorn::operations {

VerifyDialog& InstallVerification(platform::DialogContext& context, platform::CommandHost& host) {
    auto* dialog = new VerifyDialog(context, host.HostWindow());
    host.BindCommand(platform::Command::Verify, [dialog] { dialog->exec(); });
    host.BindPathCommand(platform::Command::Verify,
                         [dialog](const QString& path) { dialog->OpenWith(path); });
    return *dialog;
}

}  // namespace vorn::operations
