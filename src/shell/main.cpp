// vorn-xp: the desktop program's entry point.
#include <QApplication>
#include <QIcon>

#include "platform/gui/SingleInstance.h"
#include "shell/AppIcon.h"
#include "shell/Application.h"
#include "shell/BuildInfo.h"
#include "shell/MainWindow.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("vorn-xp");
    QApplication::setApplicationVersion(vorn::shell::ProgramVersion());
    QApplication::setWindowIcon(vorn::shell::AppIcon());
    // The program lives on in the tray with no window shown; it ends through its shutdown.
    QApplication::setQuitOnLastWindowClosed(false);

    vorn::platform::SingleInstance instance(QStringLiteral("VORN XP"));
    if (!instance.TryBecomePrimary()) {
        instance.AskPrimaryToRaise();
        return 0;
    }

    vorn::shell::Application shell(QApplication::arguments());
    QObject::connect(&instance, &vorn::platform::SingleInstance::raiseRequested, &shell,
                     [&shell] { shell.Main().RestoreWindow(true); });
    QObject::connect(&shell, &vorn::shell::Application::finished, &app, &QApplication::quit);
    shell.Show();
    return QApplication::exec();
}
