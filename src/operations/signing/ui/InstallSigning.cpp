// Binds the signing command of the main window to its dialog.
#include "operations/signing/ui/InstallSigning.h"

#include "gui/CommandHost.h"
#include "gui/DialogContext.h"
#include "operations/signing/ui/SignDialog.h"

namespace vorn::operations {

SignDialog& InstallSigning(platform::DialogContext& context, platform::CommandHost& host) {
    auto* dialog = new SignDialog(context, host.HostWindow());
    // The new signature belongs in the file lists once the dialog closes.
    // From the menu, the tool bar or the tray the dialog opens with the file selected in the
    // file list, as the file list's own "Подписать" does.
    host.BindCommand(platform::Command::Sign, [dialog, &host] {
        dialog->OpenWith(host.SelectedFile());
        host.Refresh();
    });
    host.BindPathCommand(platform::Command::Sign, [dialog, &host](const QString& path) {
        dialog->OpenWith(path);
        host.Refresh();
    });
    return *dialog;
}

}  // namespace vorn::operations
