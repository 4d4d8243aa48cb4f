// The main window as a feature sees it: commands, path actions, refreshes and the
// information panel, recorded for a test to run and read.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <map>

#include "gui/CommandHost.h"

namespace vorn::test {

class FakeCommandHost : public platform::CommandHost {
  public:
    std::map<QString, std::function<void()>> commands;
    std::map<platform::FileAction, std::function<void(const QString&)>> fileActions;
    int refreshes = 0;
    QString information;
    QString selected;  // the file the list has selected
    QWidget window;

    void BindCommand(const QString& name, std::function<void()> run) override {
        commands[name] = std::move(run);
    }
    void BindFileAction(platform::FileAction action,
                        std::function<void(const QString&)> run) override {
        fileActions[action] = std::move(run);
    }
    bool RunFileAction(platform::FileAction action, const QString& path) override {
        auto it = fileActions.find(action);
        if (it == fileActions.end())
            return false;
        it->second(path);
        return true;
    }
    QWidget* HostWindow() override { return &window; }
    QString SelectedFile() override { return selected; }
    void Refresh() override { ++refreshes; }
    void SetInformation(const QString& text) override { information = text; }
    void Hint(const QString&) override {}
};

}  // namespace vorn::test
