// Binds the encryption command of the main window to its windows.
#include "operations/encryption/ui/InstallEncryption.h"

#include <filesystem>

#include "gui/CommandHost.h"
#include "gui/DialogContext.h"
#include "operations/encryption/ui/EncryptChoiceDialog.h"
#include "operations/encryption/ui/EncryptDialog.h"
#include "platform/QtFileNames.h"

namespace vorn::operations {

EncryptChoiceDialog& InstallEncryption(platform::DialogContext& context,
                                       platform::CommandHost& host) {
    auto* dialog = new EncryptDialog(context, host.HostWindow());
    auto* choice = new EncryptChoiceDialog(*dialog, host.HostWindow());
    // The new container belongs in the file lists once the dialog closes.
    QObject::connect(dialog, &QDialog::finished, dialog, [&host] { host.Refresh(); });
    host.BindCommand(platform::Command::Encrypt, [choice, &host] {
        choice->ShowChoice();
        host.Refresh();
    });
    host.BindPathCommand(platform::Command::Encrypt, [choice, &host](const QString& path) {
        std::error_code ec;
        choice->EncryptPath(path, std::filesystem::is_directory(platform::ToPath(path), ec));
        host.Refresh();
    });
    return *choice;
}

}  // namespace vorn::operations
