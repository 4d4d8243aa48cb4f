// Binds the key creation command of the main window to its dialog.
#include "operations/keycreation/ui/InstallKeyCreation.h"

#include "gui/CommandHost.h"
#include "gui/DialogContext.h"
#include "operations/keycreation/ui/KeyCreateDialog.h"

namespace vorn::operations {

KeyCreateDialog& InstallKeyCreation(platform::DialogContext& context, platform::CommandHost& host) {
    auto* dialog = new KeyCreateDialog(context, host.HostWindow());
    host.BindCommand(platform::Command::CreateKey, [dialog, &host] {
        dialog->exec();
        host.Refresh();
    });
    return *dialog;
}

}  // namespace vorn::operations
