// Binds destroying files and folders to the main window.
#include "operations/shredding/ui/InstallShredding.h"

#include <QWidget>

#include "gui/CommandHost.h"
#include "operations/shredding/ui/Shredder.h"

namespace vorn::operations {

Shredder& InstallShredding(platform::DialogContext& context, platform::CommandHost& host) {
    // The shredder is parented to the host window, so Qt deletes it with that window. The returned
    // reference is valid while the window lives.
    auto* shredder = new Shredder(context, host, host.HostWindow());
    host.BindCommand(platform::Command::Shred, [shredder] { shredder->ShredSelectedFile(); });
    // Command::Shred is bound a second time with a path. ShredPath then sends a folder to
    // DestroyFolder and anything else to ShredFile.
    host.BindPathCommand(platform::Command::Shred,
                         [shredder](const QString& path) { shredder->ShredPath(path); });
    host.BindPathCommand(platform::Command::DestroyFolder,
                         [shredder](const QString& path) { shredder->DestroyFolder(path); });
    return *shredder;
}

}  // namespace vorn::operations
