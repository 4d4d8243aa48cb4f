// Binds the password manager to the main window; the file lists are read again afterwards.
#include "operations/passwordmanager/ui/InstallPasswordManager.h"

#include "gui/CommandHost.h"
#include "operations/passwordmanager/ui/PasswordManagerDialog.h"

namespace vorn::tools {

PasswordManagerDialog& InstallPasswordManager(platform::DialogContext& context,
                                              platform::CommandHost& host) {
    auto* dialog = new PasswordManagerDialog(context, host.HostWindow());
    host.BindCommand(platform::Command::PasswordManager, [dialog, &host] {
        dialog->exec();
        host.Refresh();
    });
    return *dialog;
}

}  // namespace vorn::tools
