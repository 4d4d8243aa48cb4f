// Binds the commands of every feature's windows to the main window.
#include "shell/Features.h"

#include "gui/CommandHost.h"
#include "gui/DialogContext.h"
#include "operations/about/ui/InstallAbout.h"
#include "operations/archiver/ui/InstallArchiver.h"
#include "operations/decryption/ui/InstallDecryption.h"
#include "operations/diskcleaning/ui/InstallDiskCleaning.h"
#include "operations/encryption/ui/InstallEncryption.h"
#include "operations/hashing/ui/InstallHashing.h"
#include "operations/keycreation/ui/InstallKeyCreation.h"
#include "operations/keyexport/ui/InstallKeyExport.h"
#include "operations/keyinfo/ui/InstallKeyInfo.h"
#include "operations/md5stamp/ui/InstallMd5Stamp.h"
#include "operations/passwordgenerator/ui/InstallPasswordGenerator.h"
#include "operations/passwordmanager/ui/InstallPasswordManager.h"
#include "operations/shredding/ui/InstallShredding.h"
#include "operations/shredding/ui/Shredder.h"
#include "operations/signing/ui/InstallSigning.h"
#include "operations/uucoder/ui/InstallUuCoder.h"
#include "operations/verification/ui/InstallVerification.h"
#include "shell/MainWindow.h"
#include "shell/editor/InstallEditor.h"
#include "shell/filemanager/FileManagerPage.h"
#include "shell/filemanager/InstallFileManager.h"

namespace vorn {
namespace shell {

// Each installer binds its commands to host. InstallFileManager has to come before the shredder's
// hook, because the hook needs the page it returns. The lambda keeps only a reference to files, so
// that page must live as long as the shredder can still call it.
void InstallFeatures(platform::DialogContext& context, MainWindow& host) {
    // One line per feature: the two pages, then the menus in their order.
    FileManagerPage& files = InstallFileManager(context, host);
    InstallEditor(context, host);
    // Only the shredder and the file manager hand back an object used here. Every other
    // installer's result, if any, is dropped.
    operations::Shredder& shredder = operations::InstallShredding(context, host);
    // The file lists leave a folder for its parent before the folder is destroyed.
    shredder.SetStepOut([&files](const QString& parent) { files.SetFolder(parent); });
    operations::InstallMd5Stamp(context, host);
    operations::InstallKeyCreation(context, host);
    operations::InstallKeyInfo(context, host);
    operations::InstallKeyExport(context, host);
    operations::InstallEncryption(context, host);
    operations::InstallDecryption(context, host);
    operations::InstallSigning(context, host);
    operations::InstallVerification(context, host);
    operations::InstallArchiver(context, host);
    // The password generator and About take only the host, without the dialog context. Like the
    // password manager and disk cleaning, they sit in the tools namespace rather than operations.
    tools::InstallPasswordGenerator(host);
    operations::InstallHashing(context, host);
    operations::InstallUuCoder(context, host);
    tools::InstallPasswordManager(context, host);
    tools::InstallDiskCleaning(context, host);
    tools::InstallAbout(host);
}

}  // namespace shell
}  // namespace vorn
