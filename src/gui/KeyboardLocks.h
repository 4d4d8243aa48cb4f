// Caps Lock, Num Lock and Scroll Lock as the X server's keyboard indicators show them.
#pragma once

#include <optional>

namespace vorn::platform {

struct LockStates {
    bool capsLock = false;
    bool numLock = false;
    bool scrollLock = false;
};

// Empty where the session cannot tell (Wayland without XWayland, offscreen).
std::optional<LockStates> QueryKeyboardLocks();

}  // namespace vorn::platform
