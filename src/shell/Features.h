// Binds the commands of every feature's windows to the main window.
#pragma once

namespace vorn::platform {
struct DialogContext;
}  // namespace vorn::platform

namespace vorn {
namespace shell {

class MainWindow;

// Calls each feature's Install…(context, host) once, at start; a new feature adds its line
// in Features.cpp and nothing else in the shell.
void InstallFeatures(platform::DialogContext& context, MainWindow& host);

}  // namespace shell
}  // namespace vorn
