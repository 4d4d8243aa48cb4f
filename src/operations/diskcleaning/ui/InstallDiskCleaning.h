// Binds disk cleaning to the main window's menu item and tool button.
#pragma once

namespace vorn::platform {
struct DialogContext;
class CommandHost;
}  // namespace vorn::platform

namespace vorn::tools {

class DiskCleanDialog;

DiskCleanDialog& InstallDiskCleaning(platform::DialogContext& context, platform::CommandHost& host);

}  // namespace vorn::tools
