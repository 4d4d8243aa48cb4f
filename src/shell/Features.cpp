// Binds the commands of every feature's windows to the main window.
#include "shell/Features.h"

#include "operations/archiver/ui/InstallArchiver.h"
#include "operations/decryption/ui/InstallDecryption.h"
#include "operations/encryption/ui/InstallEncryption.h"
#include "operations/signing/ui/InstallSigning.h"
#include "operations/verification/ui/InstallVerification.h"
#include "operations/keycreation/ui/InstallKeyCreation.h"
#include "operations/keyinfo/ui/InstallKeyInfo.h"
#include "operations/hashing/ui/InstallHashing.h"
#include "operations/uucoder/ui/InstallUuCoder.h"
#include "platform/gui/CommandHost.h"
#include "platform/gui/DialogContext.h"
#include "shell/MainWindow.h"
#include "shell/editor/InstallEditor.h"
#include "tools/about/ui/InstallAbout.h"
#include "tools/diskcleaning/ui/InstallDiskCleaning.h"
#include "tools/passwordgenerator/ui/InstallPasswordGenerator.h"
#include "tools/passwordmanager/ui/InstallPasswordManager.h"

namespace vorn {
namespace shell {

void InstallFeatures(platform::DialogContext& context, MainWindow& host) {
    // One line per feature, in the order of the main window's menus.
    operations::InstallEncryption(context, host);
    operations::InstallDecryption(context, host);
    operations::InstallSigning(context, host);
    operations::InstallVerification(context, host);
    operations::InstallKeyCreation(context, host);
    operations::InstallKeyInfo(context, host);
    operations::InstallArchiver(context, host);
    operations::InstallHashing(context, host);
    operations::InstallUuCoder(context, host);
    InstallEditor(context, host);
    tools::InstallPasswordGenerator(host);
    tools::InstallPasswordManager(context, host);
    tools::InstallDiskCleaning(context, host);
    tools::InstallAbout(host);
}

}  // namespace shell
}  // namespace vorn
