// Binds the password generator to the main window; it is shown without waiting.
#include "operations/passwordgenerator/ui/InstallPasswordGenerator.h"

#include "gui/CommandHost.h"
#include "operations/passwordgenerator/ui/PasswordGeneratorDialog.h"

namespace vorn::tools {

PasswordGeneratorDialog& InstallPasswordGenerator(platform::CommandHost& host) {
    auto* dialog = new PasswordGeneratorDialog(host.HostWindow());
    host.BindCommand(platform::Command::PasswordGenerator, [dialog] {
        dialog->show();
        dialog->raise();
        dialog->activateWindow();
    });
    return *dialog;
}

}  // namespace vorn::tools
