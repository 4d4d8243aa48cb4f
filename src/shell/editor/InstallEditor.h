// Puts the crypto editor page on the main window and makes it the home of .cred files.
#pragma once

namespace vorn::platform {
struct DialogContext;
}

namespace vorn::shell {

class EditorPage;
class MainWindow;

EditorPage& InstallEditor(platform::DialogContext& context, MainWindow& window);

}  // namespace vorn::shell
