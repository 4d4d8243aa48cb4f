// What a feature needs of the main window, without knowing the shell: a place to bind its
// commands and the window's shared status surfaces.
#pragma once

#include <QString>

#include <functional>
#include "gui/Command.h"

class QWidget;

namespace vorn::platform {

class CommandHost {
  public:
    virtual ~CommandHost() = default;

    // Gives a command its work and enables every menu item, tool button and tray entry that
    // runs it; until then they stay greyed.
    virtual void BindCommand(Command command, std::function<void()> run) = 0;
    // Gives a command its work on a path: the window that binds it opens with the path filled
    // in. One window per command; a later binding replaces an earlier one.
    virtual void BindPathCommand(Command command, std::function<void(const QString&)> run) = 0;
    // Runs the command on path; false when no window took the command.
    virtual bool RunPathCommand(Command command, const QString& path) = 0;
    // The file selected in the file list, empty when none is (or there is no list).
    virtual QString SelectedFile() { return {}; }
    // The window dialogs are centred on and parented to.
    virtual QWidget* HostWindow() = 0;
    // Re-reads the file lists after a command changed files.
    virtual void Refresh() = 0;
    // The status bar's information panel and the active-hint pop-up.
    virtual void SetInformation(const QString& text) = 0;
    virtual void Hint(const QString& text) = 0;
};

}  // namespace vorn::platform
