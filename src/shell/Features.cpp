// Binds the commands of every feature's windows to the main window.
#include "shell/Features.h"

#include "platform/gui/CommandHost.h"
#include "platform/gui/DialogContext.h"

namespace vorn {
namespace shell {

void InstallFeatures(platform::DialogContext& context, platform::CommandHost& host) {
    // One line per feature, in the order of the main window's menus, e.g.
    // InstallEncryption(context, host);
    (void)context;
    (void)host;
}

}  // namespace shell
}  // namespace vorn
