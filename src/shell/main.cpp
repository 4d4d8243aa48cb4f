// vorn-xp: the desktop program's entry point.
#include <QApplication>
#include <QIcon>
#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "gui/SingleInstance.h"
#include "gui/StopSignals.h"
#include "gui/WidgetUserInterface.h"
#include "platform/CoreDumps.h"
#include "platform/QtFileNames.h"
#include "platform/SettingsStore.h"
#include "shell/AppIcon.h"
#include "shell/Application.h"
#include "shell/BuildInfo.h"
#include "shell/LaunchRequest.h"
#include "shell/MainWindow.h"
#include "shell/ProgramFiles.h"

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

// The arguments after the program name, as the bytes they are, before the toolkit saw them.
std::vector<std::string> Arguments(int argc, char** argv) {
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

// Help, version and mistakes end the program before it shows anything; nullopt goes on.
std::optional<int> Answered(const vorn::shell::LaunchRequest& request) {
    using Kind = vorn::shell::LaunchRequest::Kind;
    switch (request.kind) {
        case Kind::Help:
            std::fwrite(vorn::shell::LaunchHelp().data(), 1, vorn::shell::LaunchHelp().size(),
                        stdout);
            return 0;
        case Kind::Version:
            std::printf("vorn-xp %s\n", qPrintable(vorn::shell::ProgramVersion()));
            return 0;
        case Kind::Error:
            std::fprintf(stderr, "%s\n", request.error.c_str());
            return 2;
        case Kind::Start:
            break;
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    vorn::platform::DisableCoreDumps();
    // Past the file size limit a write fails with EFBIG, which the writers clean up after like
    // a full disk; the signal would kill the program with their part files left behind.
    ::signal(SIGXFSZ, SIG_IGN);
    // Ours are read from the untouched list; the toolkit gets only the options of its own that
    // lead it, so that no path is ever taken for one ("-platform", "-qwindowtitle", ...).
    const vorn::shell::SplitArguments split =
        vorn::shell::SplitToolkitArguments(Arguments(argc, argv));
    std::error_code noFolder;
    const vorn::shell::LaunchRequest request = vorn::shell::ParseLaunchRequest(
        split.ours, std::filesystem::current_path(noFolder).native());
    // Help and mistakes need no display.
    if (const std::optional<int> status = Answered(request))
        return *status;
    std::vector<std::string> toolkitArguments = {argc > 0 ? argv[0] : "vorn-xp"};
    toolkitArguments.insert(toolkitArguments.end(), split.toolkit.begin(), split.toolkit.end());
    std::vector<char*> toolkitArgv;
    for (std::string& argument : toolkitArguments)
        toolkitArgv.push_back(argument.data());
    toolkitArgv.push_back(nullptr);
    int toolkitArgc = static_cast<int>(toolkitArguments.size());
    ReportingApplication app(toolkitArgc, toolkitArgv.data());
    QApplication::setApplicationName("vorn-xp");
    QApplication::setApplicationVersion(vorn::shell::ProgramVersion());
    QApplication::setWindowIcon(vorn::shell::AppIcon());
    // The program lives on in the tray with no window shown; it ends through its shutdown.
    QApplication::setQuitOnLastWindowClosed(false);

    vorn::platform::WidgetUserInterface ui;
    app.ui = &ui;

    vorn::platform::SingleInstance instance(QStringLiteral("VORN XP"));
    if (!instance.TryBecomePrimary()) {
        // The desktop's token to bring a window to the front is the running copy's to spend;
        // this copy's own message must not use it up.
        instance.SetActivationToken(qgetenv("XDG_ACTIVATION_TOKEN"));
        qunsetenv("XDG_ACTIVATION_TOKEN");
        // Paths from "Open with" or a file manager's entry are no mistake: the running copy
        // takes them (or, for a file it has no window for, just comes to the front).
        if (!request.paths.empty()) {
            std::vector<std::filesystem::path> paths(request.paths.begin(), request.paths.end());
            if (request.command ? instance.AskPrimaryToOpen(*request.command, paths)
                                : instance.AskPrimaryToRaise())
                return 0;
        }
        // In the language the user chose, as the running copy speaks it.
        vorn::platform::Translations language(vorn::shell::LanguagesDir());
        try {
            vorn::shell::ApplyStoredLanguage(*vorn::platform::OpenUserSettings(), language);
        } catch (const std::exception&) {
            // Unreadable settings leave the built-in language; the copy ends either way.
        }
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
    QStringList arguments = {vorn::platform::FromPath(toolkitArguments.front())};
    for (const std::string& argument : split.ours)
        arguments << vorn::platform::FromPath(argument);
    vorn::shell::Application shell(arguments, *store, ui, {});
    ui.SetParent(&shell.Main());
    QObject::connect(&instance, &vorn::platform::SingleInstance::raiseRequested, &shell,
                     [&shell](const QByteArray& activationToken) {
                         shell.Main().RestoreWindow(true, activationToken);
                     });
    QObject::connect(
        &instance, &vorn::platform::SingleInstance::openRequested, &shell,
        [&shell](vorn::platform::Command action, const QStringList& paths) {
            shell.OpenPaths(action, paths);
        },
        Qt::QueuedConnection);
    QObject::connect(&shell, &vorn::shell::Application::finished, &app, &QApplication::quit);
    // Logging out sends SIGTERM (or SIGHUP): stop the work and shut down properly, so that no
    // half-decrypted file stays behind.
    std::optional<vorn::platform::StopSignals> stops;
    try {
        stops.emplace();
        QObject::connect(&*stops, &vorn::platform::StopSignals::stopRequested, &shell,
                         [&shell] { shell.EndSession(); });
    } catch (const std::exception& e) {
        // The program still works; only a logout would end it without its shutdown.
        std::fprintf(stderr, "vorn-xp: %s; the end of the session is not watched\n", e.what());
    }
    shell.Show();
    return QApplication::exec();
}
