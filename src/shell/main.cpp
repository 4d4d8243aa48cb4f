// vorn-xp: the desktop program's entry point.
#include <QApplication>
#include <QIcon>
#include <csignal>
#include <exception>

#include "platform/CoreDumps.h"
#include "platform/SettingsStore.h"
#include "platform/gui/SingleInstance.h"
#include "platform/gui/WidgetUserInterface.h"
#include "shell/AppIcon.h"
#include "shell/Application.h"
#include "shell/BuildInfo.h"
#include "shell/MainWindow.h"

namespace {

// Errors no handler caught end up here, as a message box; the program goes on running.
class ReportingApplication : public QApplication {
  public:
    using QApplication::QApplication;
    vorn::platform::UserInterface* ui = nullptr;

    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            if (ui)
                ui->Message(e.what(), vorn::platform::MessageIcon::Error);
        }
        return false;
    }
};

}  // namespace

int main(int argc, char** argv) {
    vorn::platform::DisableCoreDumps();
    // Past the file size limit a write fails with EFBIG, which the writers clean up after like
    // a full disk; the signal would kill the program with their part files left behind.
    ::signal(SIGXFSZ, SIG_IGN);
    ReportingApplication app(argc, argv);
    QApplication::setApplicationName("vorn-xp");
    QApplication::setApplicationVersion(vorn::shell::ProgramVersion());
    QApplication::setWindowIcon(vorn::shell::AppIcon());
    // The program lives on in the tray with no window shown; it ends through its shutdown.
    QApplication::setQuitOnLastWindowClosed(false);

    vorn::platform::WidgetUserInterface ui;
    app.ui = &ui;

    vorn::platform::SingleInstance instance(QStringLiteral("VORN XP"));
    if (!instance.TryBecomePrimary()) {
        ui.Message(QObject::tr("Попытка запуска второй копии! Приложение закрыто.").toStdString(),
                   vorn::platform::MessageIcon::Warning);
        instance.AskPrimaryToRaise();
        return 0;
    }

    std::unique_ptr<vorn::platform::SettingsStore> store;
    try {
        store = vorn::platform::OpenUserSettings();
    } catch (const std::exception& e) {
        ui.Message(e.what(), vorn::platform::MessageIcon::Error);
        return 1;
    }
    vorn::shell::Application shell(QApplication::arguments(), *store, ui, {});
    ui.SetParent(&shell.Main());
    QObject::connect(&instance, &vorn::platform::SingleInstance::raiseRequested, &shell,
                     [&shell] { shell.Main().RestoreWindow(true); });
    QObject::connect(&shell, &vorn::shell::Application::finished, &app, &QApplication::quit);
    shell.Show();
    return QApplication::exec();
}
