// What a feature needs of the main window, without knowing the shell: a place to bind its
// commands and the window's shared status surfaces.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace vorn::platform {

class CommandHost {
  public:
    virtual ~CommandHost() = default;

    // Gives a command its work and enables every menu item, tool button and tray entry that
    // runs it; until then they stay greyed. name is the menu item's object name ("N7").
    virtual void BindCommand(const QString& name, std::function<void()> run) = 0;
    // The window dialogs are centred on and parented to.
    virtual QWidget* HostWindow() = 0;
    // Re-reads the file lists after a command changed files.
    virtual void Refresh() = 0;
    // The status bar's information panel and the active-hint pop-up.
    virtual void SetInformation(const QString& text) = 0;
    virtual void Hint(const QString& text) = 0;
};

}  // namespace vorn::platform
