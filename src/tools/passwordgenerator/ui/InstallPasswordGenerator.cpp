// Binds the password generator to the main window; it is shown without waiting.
#include "tools/passwordgenerator/ui/InstallPasswordGenerator.h"

#include "platform/gui/CommandHost.h"
#include "tools/passwordgenerator/ui/PasswordGeneratorDialog.h"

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
