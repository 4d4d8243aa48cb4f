// Binds the about box to the main window: the "About" command that "?" and F1 run.
#include "operations/about/ui/InstallAbout.h"

#include "gui/CommandHost.h"
#include "operations/about/ui/AboutDialog.h"

namespace vorn::tools {

void InstallAbout(platform::CommandHost& host) {
    auto* dialog = new AboutDialog(host.HostWindow());
    host.BindCommand(platform::Command::About, [dialog] { dialog->exec(); });
}

}  // namespace vorn::tools
