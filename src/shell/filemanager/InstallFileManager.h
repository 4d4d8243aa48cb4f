// Puts the file manager page on the main window and binds the commands that work on its
// selection.
#pragma once

namespace vorn::platform {
struct DialogContext;
}

namespace vorn::shell {

class FileManagerPage;
class MainWindow;

FileManagerPage& InstallFileManager(platform::DialogContext& context, MainWindow& main);

}  // namespace vorn::shell
