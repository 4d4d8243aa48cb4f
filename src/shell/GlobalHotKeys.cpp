// System-wide key combinations through a passive key grab on the X11 root window.
#include "shell/GlobalHotKeys.h"

#include <QGuiApplication>
#include <QKeySequence>

#if VORN_HAVE_X11
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>
#endif

namespace vorn::shell {

namespace {

#if VORN_HAVE_X11
// The lock keys change the state a press reports; a grab holds for each of their mixes.
constexpr unsigned kNumLock = XCB_MOD_MASK_2;
// Each combination is grabbed four times, once per mix of Caps Lock and Num Lock (mask 2). The X
// server matches a grab's modifier state exactly, so with only one grab the key would stop firing
// whenever a lock is on.
constexpr unsigned kLockVariants[] = {0, XCB_MOD_MASK_LOCK, kNumLock, XCB_MOD_MASK_LOCK | kNumLock};
// Only the four modifiers X11Modifiers can produce. Press states are masked with this before
// comparing, so lock bits and other modifier bits drop out.
constexpr unsigned kModifierMask =
    XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

// Maps Qt modifiers to core X modifier bits: Alt to Mod1 and Meta to Mod4. For example, Ctrl+Alt
// becomes CONTROL|MOD_MASK_1.
unsigned X11Modifiers(Qt::KeyboardModifiers modifiers) {
    unsigned mask = 0;
    if (modifiers & Qt::ControlModifier)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & Qt::ShiftModifier)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & Qt::AltModifier)
        mask |= XCB_MOD_MASK_1;
    if (modifiers & Qt::MetaModifier)
        mask |= XCB_MOD_MASK_4;
    return mask;
}

// Letters, digits and F-keys rely on their X keysyms being consecutive. Key_C gives XK_a+2, which
// is XK_c, the lowercase symbol, because keycode lookup uses that. Key_F5 gives XK_F1+4.
KeySym X11KeySym(Qt::Key key) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return XK_a + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return XK_0 + (key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return XK_F1 + (key - Qt::Key_F1);
    struct Pair {
        Qt::Key qt;
        KeySym x;
    };
    // Keys whose X names differ from Qt's names, looked up one by one after the ranges.
    static constexpr Pair kKeys[] = {
        {Qt::Key_Space, XK_space},
        {Qt::Key_Return, XK_Return},
        {Qt::Key_Enter, XK_KP_Enter},
        {Qt::Key_Escape, XK_Escape},
        {Qt::Key_Tab, XK_Tab},
        {Qt::Key_Backspace, XK_BackSpace},
        {Qt::Key_Insert, XK_Insert},
        {Qt::Key_Delete, XK_Delete},
        {Qt::Key_Home, XK_Home},
        {Qt::Key_End, XK_End},
        {Qt::Key_PageUp, XK_Prior},
        {Qt::Key_PageDown, XK_Next},
        {Qt::Key_Left, XK_Left},
        {Qt::Key_Right, XK_Right},
        {Qt::Key_Up, XK_Up},
        {Qt::Key_Down, XK_Down},
        {Qt::Key_Pause, XK_Pause},
        {Qt::Key_Print, XK_Print},
        {Qt::Key_ScrollLock, XK_Scroll_Lock},
    };
    for (const Pair& p : kKeys) {
        if (p.qt == key)
            return p.x;
    }
    // Punctuation and the rest by their X names ("minus", "comma" are not Qt's); a single
    // Latin-1 character is its own key symbol.
    const QString text = QKeySequence(key).toString();
    // In X, a Latin-1 character's keysym equals its code point, so "," gives 0x2c. Anything longer
    // or outside Latin-1 gets NoSymbol, and Add reports Invalid.
    if (text.size() == 1 && text.at(0).unicode() < 0x100)
        return text.at(0).toLower().unicode();
    return NoSymbol;
}

// Borrowed from the Qt application. Nothing here opens or closes the display or connection.
struct X11Session {
    Display* display = nullptr;
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
};

X11Session Session() {
    X11Session session;
    // qGuiApp is null before the application exists, and the native interface is null on a non-X11
    // platform. Either case leaves root at 0, which callers read as unsupported.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11)
        return session;
    session.display = x11->display();
    session.connection = x11->connection();
    if (session.display && session.connection) {
        const xcb_setup_t* setup = xcb_get_setup(session.connection);
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
        // Only the first screen's root window is grabbed.
        session.root = screens.data ? screens.data->root : 0;
    }
    return session;
}
#endif

}  // namespace

// Installed on the application, so every native event passes through nativeEventFilter.
GlobalHotKeys::GlobalHotKeys(QObject* parent) : SystemKeys(parent) {
    if (qApp)
        qApp->installNativeEventFilter(this);
}

// Clear runs first so the grabs are released while the connection can still be reached.
GlobalHotKeys::~GlobalHotKeys() {
    Clear();
    if (qApp)
        qApp->removeNativeEventFilter(this);
}

bool GlobalHotKeys::Supported() {
#if VORN_HAVE_X11
    return Session().root != 0;
#else
    return false;
#endif
}

SystemKeys::GrabResult GlobalHotKeys::Add(QKeyCombination combination) {
#if VORN_HAVE_X11
    const X11Session session = Session();
    if (!session.root)
        return GrabResult::Unsupported;
    const KeySym symbol = X11KeySym(combination.key());
    // A keycode of 0 means the current keyboard map has no key for the symbol, or there was no
    // symbol at all.
    const unsigned keycode = symbol == NoSymbol ? 0 : XKeysymToKeycode(session.display, symbol);
    if (keycode == 0)
        return GrabResult::Invalid;
    const unsigned modifiers = X11Modifiers(combination.keyboardModifiers());
    // Compared by keycode and X modifiers, so two Qt combinations that land on the same key count
    // as one, and no second grab is made.
    for (const Grab& grab : grabs_) {
        if (grab.keycode == keycode && grab.modifiers == modifiers)
            return GrabResult::Grabbed;
    }
    bool taken = false;
    for (unsigned variant : kLockVariants) {
        const xcb_void_cookie_t cookie = xcb_grab_key_checked(
            session.connection, 1, session.root, static_cast<uint16_t>(modifiers | variant),
            static_cast<xcb_keycode_t>(keycode), XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        // request_check waits for the server's answer, so each of the four grabs is a round trip.
        // An error, such as another client already holding the grab, marks the combination taken.
        if (xcb_generic_error_t* error = xcb_request_check(session.connection, cookie)) {
            taken = true;
            free(error);
        }
    }
    if (taken) {
        // Half a grab would work with Caps Lock on and not off: release it all.
        for (unsigned variant : kLockVariants)
            xcb_ungrab_key(session.connection, static_cast<xcb_keycode_t>(keycode), session.root,
                           static_cast<uint16_t>(modifiers | variant));
        // The ungrabs are unchecked requests; the flush sends them now.
        xcb_flush(session.connection);
        return GrabResult::Taken;
    }
    // The Qt combination is kept so pressed() emits what the caller added, not the X codes.
    grabs_.append({combination, keycode, modifiers});
    return GrabResult::Grabbed;
#else
    Q_UNUSED(combination);
    return GrabResult::Unsupported;
#endif
}

void GlobalHotKeys::Clear() {
#if VORN_HAVE_X11
    const X11Session session = Session();
    if (session.root) {
        for (const Grab& grab : grabs_) {
            for (unsigned variant : kLockVariants)
                xcb_ungrab_key(session.connection, static_cast<xcb_keycode_t>(grab.keycode),
                               session.root, static_cast<uint16_t>(grab.modifiers | variant));
        }
        // Unchecked ungrabs are sent at once, not held until the next request.
        xcb_flush(session.connection);
    }
#endif
    // Cleared even without a session, so a later Add starts from an empty list.
    grabs_.clear();
}

bool GlobalHotKeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
#if VORN_HAVE_X11
    if (grabs_.isEmpty() || eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The high bit marks events sent by other clients; masking it lets those presses match too.
    if ((event->response_type & 0x7f) != XCB_KEY_PRESS)
        return false;
    const auto* press = static_cast<const xcb_key_press_event_t*>(message);
    // For example, Ctrl+Alt+K pressed with Num Lock on reports CONTROL|MOD1|MOD2. Masking leaves
    // CONTROL|MOD1, which matches the stored grab.
    const unsigned state = press->state & kModifierMask;
    for (const Grab& grab : grabs_) {
        if (grab.keycode == press->detail && grab.modifiers == state) {
            emit pressed(grab.combination);
            // Returning true swallows the press so no window also receives it.
            return true;
        }
    }
#else
    Q_UNUSED(eventType);
    Q_UNUSED(message);
#endif
    return false;
}

}  // namespace vorn::shell
