// Binds destroying files and folders to the main window.
#pragma once

namespace vorn::platform {
class CommandHost;
struct DialogContext;
}  // namespace vorn::platform

namespace vorn::operations {

class Shredder;

// Makes the shredder once, for the whole run; binds Command::Shred (menu and tool bar) to the
// file selected in the file list, the same command with a path (handed to the program) to
// that file or folder, and Command::DestroyFolder (the folder list's "Уничтожить") to the
// folder.
Shredder& InstallShredding(platform::DialogContext& context, platform::CommandHost& host);

}  // namespace vorn::operations
