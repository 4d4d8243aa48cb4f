// Binds the archiver to the main window.
#include "operations/archiver/ui/InstallArchiver.h"

#include "gui/CommandHost.h"
#include "gui/DialogContext.h"
#include "operations/archiver/ui/ArchiverDialog.h"

namespace vorn::operations {

void InstallArchiver(platform::DialogContext& context, platform::CommandHost& host) {
    // One dialog, parented to the host window, serves both bindings, so its fields keep their
    // values between openings.
    auto* dialog = new ArchiverDialog(context, host.HostWindow());
    host.BindCommand(platform::Command::Compress, [dialog] { dialog->exec(); });
    host.BindPathCommand(platform::Command::Compress,
                         [dialog](const QString& folder) { dialog->OpenWith(folder); });
}

}  // namespace vorn::operations
