// Where the program's own windows appear on the screen.
#pragma once

class QWidget;

namespace vorn::platform {

// Moves w to the middle of the primary screen's free area.
void CentreOnScreen(QWidget* w);

}  // namespace vorn::platform
