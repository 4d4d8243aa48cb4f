// Binds the commands of every feature's windows to the main window.
#include "shell/Features.h"

#include "operations/decryption/ui/InstallDecryption.h"
#include "operations/encryption/ui/InstallEncryption.h"
#include "platform/gui/CommandHost.h"
#include "platform/gui/DialogContext.h"
#include "shell/MainWindow.h"
#include "shell/editor/InstallEditor.h"

namespace vorn {
namespace shell {

void InstallFeatures(platform::DialogContext& context, MainWindow& host) {
    // One line per feature, in the order of the main window's menus.
    operations::InstallEncryption(context, host);
    operations::InstallDecryption(context, host);
    InstallEditor(context, host);
}

}  // namespace shell
}  // namespace vorn
