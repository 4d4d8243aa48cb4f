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
    std::map<platform::Command, std::function<void()>> commands;
    std::map<platform::Command, std::function<void(const QString&)>> pathCommands;
    int refreshes = 0;
    QString information;
    QString selected;  // the file the list has selected
    QWidget window;

    void BindCommand(platform::Command command, std::function<void()> run) override {
        commands[command] = std::move(run);
    }
    void BindPathCommand(platform::Command action,
                         std::function<void(const QString&)> run) override {
        pathCommands[action] = std::move(run);
    }
    bool RunPathCommand(platform::Command action, const QString& path) override {
        auto it = pathCommands.find(action);
        if (it == pathCommands.end())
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
