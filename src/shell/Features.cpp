// Binds the commands of every feature's windows to the main window.
#include "shell/Features.h"

#include "operations/decryption/ui/InstallDecryption.h"
#include "operations/encryption/ui/InstallEncryption.h"
#include "platform/gui/CommandHost.h"
#include "platform/gui/DialogContext.h"
#include "tools/about/ui/InstallAbout.h"
#include "tools/diskcleaning/ui/InstallDiskCleaning.h"
#include "tools/passwordgenerator/ui/InstallPasswordGenerator.h"
#include "tools/passwordmanager/ui/InstallPasswordManager.h"

namespace vorn {
namespace shell {

void InstallFeatures(platform::DialogContext& context, platform::CommandHost& host) {
    // One line per feature, in the order of the main window's menus.
    operations::InstallEncryption(context, host);
    operations::InstallDecryption(context, host);
    tools::InstallPasswordGenerator(host);
    tools::InstallPasswordManager(context, host);
    tools::InstallDiskCleaning(context, host);
    tools::InstallAbout(host);
}

}  // namespace shell
}  // namespace vorn
