// Binds the decryption command of the main window to its dialog.
#include "operations/decryption/ui/InstallDecryption.h"

#include "gui/CommandHost.h"
#include "gui/DialogContext.h"
#include "operations/decryption/ui/DecryptDialog.h"

namespace vorn::operations {

DecryptDialog& InstallDecryption(platform::DialogContext& context, platform::CommandHost& host) {
    // The dialog is made once and parented to the host window, so Qt deletes it together with that
    // window.
    auto* dialog = new DecryptDialog(context, host.HostWindow());
    // Both bindings reuse the one dialog. After each modal run the host refreshes, because files
    // may have appeared or been destroyed.
    host.BindCommand(platform::Command::Decrypt, [dialog, &host] {
        dialog->exec();
        host.Refresh();
    });
    host.BindPathCommand(platform::Command::Decrypt, [dialog, &host](const QString& path) {
        dialog->OpenWith(path);
        host.Refresh();
    });
    return *dialog;
}

}  // namespace vorn::operations
