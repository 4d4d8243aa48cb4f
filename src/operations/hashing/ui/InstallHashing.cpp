// Binds the hashing module and the hash command's result window to the main window.
#include "operations/hashing/ui/InstallHashing.h"

#include "gui/CommandHost.h"
#include "gui/DialogContext.h"
#include "operations/hashing/ui/ChecksumCheckWindow.h"
#include "operations/hashing/ui/HashResultWindow.h"
#include "operations/hashing/ui/HashingDialog.h"

namespace vorn::operations {

// Each call creates three new windows and binds three commands to them. The lambdas keep raw
// pointers to the windows, so the same instance serves every later command.
void InstallHashing(platform::DialogContext& context, platform::CommandHost& host) {
    // On each HashingModule command the module is shown modally with exec, so the command returns
    // only when the module closes.
    auto* module = new HashingDialog(context, host.HostWindow());
    host.BindCommand(platform::Command::HashingModule, [module] { module->exec(); });
    auto* result = new HashResultWindow(context, host.HostWindow());
    // HashFile hands over the path and the host itself. Host is captured by reference, so it has
    // to outlive this binding.
    host.BindPathCommand(platform::Command::HashFile,
                         [result, &host](const QString& path) { result->HashFile(path, host); });
    auto* checker = new ChecksumCheckWindow(context, host.HostWindow());
    // The CheckSums command's path string goes to CheckList unchanged.
    host.BindPathCommand(platform::Command::CheckSums,
                         [checker](const QString& list) { checker->CheckList(list); });
}

}  // namespace vorn::operations
