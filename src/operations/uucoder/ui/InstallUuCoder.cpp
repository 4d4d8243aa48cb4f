// Binds the UU coder and decoder to the main window.
#include "operations/uucoder/ui/InstallUuCoder.h"

#include "gui/CommandHost.h"
#include "gui/DialogContext.h"
#include "operations/uucoder/ui/UuDialog.h"

namespace vorn::operations {

// The dialog is made once, on the host window. UuDialog does not clear its fields on close, so the
// plain command reopens it as last left. Both bindings refresh the host afterwards.
void InstallUuCoder(platform::DialogContext& context, platform::CommandHost& host) {
    auto* dialog = new UuDialog(context, host.HostWindow());
    host.BindCommand(platform::Command::UuDecode, [dialog, &host] {
        dialog->exec();
        host.Refresh();
    });
    host.BindPathCommand(platform::Command::UuDecode, [dialog, &host](const QString& path) {
        dialog->OpenWith(path);
        host.Refresh();
    });
}

}  // namespace vorn::operations
