// Caps Lock, Num Lock and Scroll Lock as the X server's keyboard indicators show them.
#include "gui/KeyboardLocks.h"

#include <dlfcn.h>

#include <QGuiApplication>

namespace vorn::platform {

namespace {
// Xlib is already loaded by Qt's xcb plug-in; reaching it at run time keeps the program
// free of a build dependency that matters only for two status-bar panels.
using IndicatorFn = int (*)(void* display, unsigned int device, unsigned int* state);
constexpr unsigned int kUseCoreKeyboard = 0x0100;
constexpr unsigned int kCapsIndicator = 0x01;
constexpr unsigned int kNumIndicator = 0x02;
constexpr unsigned int kScrollIndicator = 0x04;

IndicatorFn IndicatorFunction() {
    static IndicatorFn fn = [] {
        void* lib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
        return lib ? reinterpret_cast<IndicatorFn>(dlsym(lib, "XkbGetIndicatorState")) : nullptr;
    }();
    return fn;
}
}  // namespace

std::optional<LockStates> QueryKeyboardLocks() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->display())
        return std::nullopt;
    IndicatorFn fn = IndicatorFunction();
    if (!fn)
        return std::nullopt;
    unsigned int state = 0;
    if (fn(x11->display(), kUseCoreKeyboard, &state) != 0)
        return std::nullopt;
    return LockStates{(state & kCapsIndicator) != 0, (state & kNumIndicator) != 0,
                      (state & kScrollIndicator) != 0};
}

}  // namespace vorn::platform
