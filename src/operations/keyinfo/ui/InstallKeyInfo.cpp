// Binds the key information command of the main window to its dialog.
#include "operations/keyinfo/ui/InstallKeyInfo.h"

#include "gui/CommandHost.h"
#include "gui/DialogContext.h"
#include "operations/keyinfo/ui/KeyInfoDialog.h"

namespace vorn::operations {

KeyInfoDialog& InstallKeyInfo(platform::DialogContext& context, platform::CommandHost& host) {
    auto* dialog = new KeyInfoDialog(context, host.HostWindow());
    host.BindCommand(platform::Command::KeyInfo, [dialog] { dialog->exec(); });
    host.BindPathCommand(platform::Command::KeyInfo,
                         [dialog](const QString& path) { dialog->OpenWith(path); });
    return *dialog;
}

}  // namespace vorn::operations
