// Binds key export and import to the main window.
#include "operations/keyexport/ui/InstallKeyExport.h"

#include <QWidget>

#include "gui/CommandHost.h"
#include "operations/keyexport/ui/KeyExporter.h"

namespace vorn::operations {

// Parenting the exporter to the host window makes Qt delete it along with that window. The two
// bound lambdas keep only the raw pointer, and both commands share this one exporter.
KeyExporter& InstallKeyExport(platform::DialogContext& context, platform::CommandHost& host) {
    auto* exporter = new KeyExporter(context, host, host.HostWindow());
    host.BindCommand(platform::Command::ExportKey, [exporter] { exporter->ExportKey(); });
    host.BindCommand(platform::Command::ImportKey, [exporter] { exporter->ImportKey(); });
    return *exporter;
}

}  // namespace vorn::operations
