// Where the program's own windows appear on the screen.
#pragma once

class QWidget;

namespace vorn::platform {

// Whether the session lets a program place its windows. Wayland does not: the compositor
// places them, and a position asked for is ignored (and a position read back is made up).
bool WindowsPlaceable();

// Moves w to the middle of the primary screen's free area; where windows cannot be placed,
// leaves that to the desktop.
void CentreOnScreen(QWidget* w);

}  // namespace vorn::platform
