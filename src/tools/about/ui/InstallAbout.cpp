// Binds the about box to the main window: the "About" command that "?" and F1 run.
#include "tools/about/ui/InstallAbout.h"

#include "platform/gui/CommandHost.h"
#include "tools/about/ui/AboutDialog.h"

namespace vorn::tools {

void InstallAbout(platform::CommandHost& host) {
    auto* dialog = new AboutDialog(host.HostWindow());
    host.BindCommand(platform::Command::About, [dialog] { dialog->exec(); });
}

}  // namespace vorn::tools
