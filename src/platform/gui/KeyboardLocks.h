// Caps Lock and Num Lock as the X server's keyboard indicators show them.
#pragma once

#include <optional>

namespace vorn::platform {

struct LockStates {
    bool capsLock = false;
    bool numLock = false;
};

// Empty where the session cannot tell (Wayland without XWayland, offscreen).
std::optional<LockStates> QueryKeyboardLocks();

}  // namespace vorn::platform
