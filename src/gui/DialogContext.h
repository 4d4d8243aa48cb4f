// What every window of the program is given: the settings, the user-interface seam, the wait
// window, the main window's crypto service and the live options.
#pragma once

class QWidget;

namespace vorn::service {
class VornCryptoAPI;
}

namespace vorn::platform {

class SettingsStore;
class SettingsView;
class UserInterface;
class WaitWindow;

struct DialogContext {
    SettingsStore& store;
    UserInterface& ui;
    WaitWindow& wait;
    service::VornCryptoAPI& api;
    const SettingsView& options;
    QWidget* parent = nullptr;  // the main window
};

}  // namespace vorn::platform
