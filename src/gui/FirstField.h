// Where a window's focus starts each time it opens: on its first field, the way the Tab key
// would reach it, never on the button the user left it by.
#pragma once

class QWidget;

namespace vorn::platform {

// The first control of window's Tab chain that is shown, enabled and takes the Tab key; in a
// group of radio buttons, the checked one (as Tab itself would choose). Null when none.
QWidget* FirstField(QWidget* window);

// Gives the first field the focus (a no-op without one); call it from showEvent.
void FocusFirstField(QWidget* window);

}  // namespace vorn::platform
