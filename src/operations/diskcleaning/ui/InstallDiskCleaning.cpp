// Binds disk cleaning to the main window; its progress goes to the information panel.
#include "operations/diskcleaning/ui/InstallDiskCleaning.h"

#include "gui/CommandHost.h"
#include "operations/diskcleaning/ui/DiskCleanDialog.h"

namespace vorn::tools {

DiskCleanDialog& InstallDiskCleaning(platform::DialogContext& context,
                                     platform::CommandHost& host) {
    auto* dialog = new DiskCleanDialog(
        context, [&host](const QString& text) { host.SetInformation(text); }, host.HostWindow());
    host.BindCommand(platform::Command::DiskCleaning, [dialog] { dialog->exec(); });
    return *dialog;
}

}  // namespace vorn::tools
