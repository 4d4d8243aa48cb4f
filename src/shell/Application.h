// The running program: its windows, made once and kept, the start-up sequence and shutdown.
#pragma once

#include <QObject>
#include <QStringList>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "gui/Command.h"
#include "gui/Translations.h"
#include "platform/DesktopIntegration.h"
#include "platform/SettingsStore.h"
#include "platform/UserInterface.h"

#include "service/VornCryptoAPI.h"
#include "shell/SplashAwareUserInterface.h"

namespace vorn::platform {
class WaitWindow;
struct DialogContext;
}  // namespace vorn::platform

namespace vorn {
namespace shell {

class AlarmMode;
class MainWindow;
class SettingsDialog;
class SplashWindow;
class WelcomeWindow;
class TipDialog;

// Leftover names in the scratch folder that the shutdown wipes, in order. Today's
// operations stream through memory and make none of them; older runs and crashes may have.
const QStringList& ScratchNames();

// Switches to the language stored in "Language", if any, so that every window and message
// made afterwards speaks it from the start.
void ApplyStoredLanguage(platform::SettingsStore& store, platform::Translations& translations);

class Application : public QObject {
    Q_OBJECT
  public:
    struct Options {
        QString tipsFile;      // Tips.txt (a language's twin Tips_en.txt beside it); empty: the
                               // installed one
        QString languagesDir;  // .qm files; empty: the installed folder
        bool refreshDesktopDatabases = true;
    };

    Application(QStringList arguments, platform::SettingsStore& store, platform::UserInterface& ui,
                Options options);
    ~Application() override;

    MainWindow& Main() { return *main_; }
    AlarmMode& Alarm() { return *alarm_; }
    SettingsDialog& Settings() { return *settings_; }
    platform::WaitWindow& Wait() { return *wait_; }
    SplashWindow& Splash() { return *splash_; }
    TipDialog& Tips() { return *tips_; }
    platform::Translations& Languages() { return translations_; }
    service::VornCryptoAPI& Service() { return api_; }
    platform::DesktopIntegration& Desktop() { return *desktop_; }
    std::filesystem::path ScratchDir() const { return scratchDir_; }

    // Shows the main window centred (minimised when autostart is on) and runs the start-up
    // sequence once the window is up.
    void Show();
    // Opens action's window for each path, one after another, once the start-up is through
    // and no other window waits for an answer: what a later start or a file manager handed
    // over. An action no window took leaves the program just raised.
    void OpenPaths(platform::Command action, const QStringList& paths);

    // The start-up sequence; false when a step failed (reported) and the rest was skipped.
    bool Start();
    // The shutdown: wipes the scratch names, marks the server stopped, releases memory.
    // False when a step failed (reported); the program then stays open.
    bool Shutdown();
    // The desktop session is ending (a stop signal): the running work is asked to stop, and
    // once it has, the program shuts down as "Выход" does, without questions, and ends even
    // when a step of the shutdown failed.
    void EndSession();

  signals:
    // The shutdown finished; the program should end.
    void finished();

  private:
    void CreateMainWindow();
    void ReportError(const std::exception& e);
    void StartupSteps();
    void FreeSpaceFill(int megabytes);
    void Vectors();
    // The tips in the current language; nullopt when no tips file can be read.
    std::optional<QStringList> ReadTips() const;
    // Whether the start writes the desktop registrations: the user has not removed them.
    bool WritesDesktopRegistrations() const;
    void RunPendingPaths();

    QStringList arguments_;
    platform::SettingsStore& store_;
    SplashAwareUserInterface ui_;
    Options options_;
    service::VornCryptoAPI api_;
    std::filesystem::path scratchDir_;
    platform::Translations translations_;
    std::unique_ptr<platform::DesktopIntegration> desktop_;
    bool startMinimised_ = false;
    QStringList tipLines_;
    // Paths handed over and not opened yet, and whether they may be opened now.
    std::deque<std::pair<platform::Command, QString>> pendingPaths_;
    bool pathsMayOpen_ = false;
    bool openingPath_ = false;
    bool endingSession_ = false;
    // Made in the program's window order: the main window first.
    std::unique_ptr<MainWindow> main_;
    std::unique_ptr<SplashWindow> splash_;
    std::unique_ptr<SettingsDialog> settings_;
    std::unique_ptr<platform::WaitWindow> wait_;
    std::unique_ptr<WelcomeWindow> welcome_;
    std::unique_ptr<AlarmMode> alarm_;
    std::unique_ptr<TipDialog> tips_;
    // What every feature window is given; made once the windows it names exist.
    std::unique_ptr<platform::DialogContext> context_;
};

}  // namespace shell
}  // namespace vorn
