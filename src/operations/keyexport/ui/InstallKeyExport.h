// Binds key export and import to the main window.
#pragma once

namespace vorn::platform {
class CommandHost;
struct DialogContext;
}  // namespace vorn::platform

namespace vorn::operations {

class KeyExporter;

// Makes the exporter once, for the whole run, and binds Command::ExportKey (menu and tool
// bar) and Command::ImportKey to it.
KeyExporter& InstallKeyExport(platform::DialogContext& context, platform::CommandHost& host);

}  // namespace vorn::operations
