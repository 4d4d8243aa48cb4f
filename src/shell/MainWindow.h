// The main window: menus, tool bar, the two pages, status bar, active hints and the tray.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "gui/CommandHost.h"
#include "shell/HintPopup.h"

class QAction;
class QComboBox;
class QDateTime;
class QLabel;
class QMenu;

namespace Ui {
class MainWindow;
}

namespace vorn::platform {
class SettingsStore;
class Translations;
}  // namespace vorn::platform

namespace vorn {
namespace shell {

class SettingsDialog;

class MainWindow : public QMainWindow, public platform::CommandHost {
    Q_OBJECT
  public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // The settings dialog is the live source of "cb_close" and the target of "Параметры...",
    // which stays greyed until it is given.
    void SetSettingsDialog(SettingsDialog* dialog);
    // Runs the shutdown once the close query allowed closing; false keeps the program open.
    void SetShutdown(std::function<bool()> shutdown) { shutdown_ = std::move(shutdown); }
    // Asked before the program ends at the user's word (not at the end of the session, which
    // asks through the session manager): false keeps the program running. Queries are asked
    // in the order they were added.
    void AddCloseQuery(std::function<bool()> query) { closeQueries_.push_back(std::move(query)); }
    // Where documents, the update page and mail texts go (the desktop by default).
    void SetUrlOpener(std::function<void(const QUrl&)> open) { openUrl_ = std::move(open); }
    // Stores the language the user picked.
    void SetLanguageStore(std::function<void(const QString&)> store) {
        storeLanguage_ = std::move(store);
    }
    void SetTranslations(platform::Translations* translations) { translations_ = translations; }
    // Called after "Восстановить" and other commands that may have changed files.
    void SetRefresh(std::function<void()> refresh) { refresh_ = std::move(refresh); }
    // Where the window keeps its place on the screen from one start to the next.
    void SetPlacementStore(platform::SettingsStore* store) { placementStore_ = store; }
    // Whether the desktop shows tray icons (asked of the desktop unless told otherwise).
    void SetTrayAvailability(std::function<bool()> available) {
        trayAvailable_ = std::move(available);
    }

    // Puts the window where the user left it, when that place still lies on a screen;
    // otherwise in the middle of the primary screen.
    void PlaceOnScreen();

    // platform::CommandHost
    // Until a command is bound its menu item, tool buttons and tray entry stay greyed.
    void BindCommand(platform::Command command, std::function<void()> run) override;
    void BindPathCommand(platform::Command command,
                         std::function<void(const QString&)> run) override;
    bool RunPathCommand(platform::Command command, const QString& path) override;
    QWidget* HostWindow() override { return this; }
    QString SelectedFile() override { return selectedFile_ ? selectedFile_() : QString(); }
    // Where the selected file comes from (the file manager's list).
    void SetSelectionSource(std::function<QString()> selected) {
        selectedFile_ = std::move(selected);
    }
    // Re-reads the file manager's lists, where there is one.
    void Refresh() override {
        if (refresh_)
            refresh_();
    }
    void SetInformation(const QString& text) override;
    // Shows text in the hint pop-up while active hints are on.
    void Hint(const QString& text) override;

    bool IsCommandBound(platform::Command command) const { return commands_.contains(command); }
    // The command a menu item, tool button or tray entry runs; nullopt for one that runs none.
    std::optional<platform::Command> CommandOf(const QAction* action) const;
    HintPopup& Hints() { return *hintPopup_; }
    bool ActiveHints() const;
    QString Information() const;

    // Lists the languages found beside the program in the language box.
    void FillLanguageList();
    // Makes name the current language and translates every window.
    void ApplyLanguage(const QString& name);

    void SelectFileManagerPage();
    // The crypto editor's page: placed on its sheet once, brought to the front on demand.
    void SetEditorPage(QWidget* page);
    void SelectEditorPage();
    // Puts the file manager's page on its tab.
    void SetFileManagerPage(QWidget* page);
    // Brings the window back from the tray or from minimised, to the front.
    void RestoreWindow(bool removeTrayIcon, const QByteArray& activationToken = {});
    // Ends the program as "Выход" does but leaves the close button's setting as it is (for
    // the end of the desktop session); false when the shutdown failed and the window stays.
    bool EndProgram();
    QSystemTrayIcon& Tray() { return *tray_; }

    // The client area is fixed at this size.
    static constexpr int kClientWidth = 648;
    static constexpr int kClientHeight = 399;

  signals:
    // The shutdown ran and the window closed: the program ends.
    void finished();

  public slots:
    void OnLanguageChosen(int index);

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // How an item of the menus, the tool bar or the tray runs its command.
    struct CommandItem {
        QAction* action;
        platform::Command command;
        const char* hint = nullptr;  // shown first while active hints are on (untranslated)
        bool refreshAfter = false;   // the file lists are re-read once the command is done
        // The shell's own way to run it, always enabled; none: the work bound to the command,
        // enabled once it is bound.
        void (MainWindow::*own)() = nullptr;
    };

    void ConnectCommands();
    void BindShellCommands();
    void RunItem(const CommandItem& item);
    void BuildToolBar();
    void BuildStatusBar();
    void BuildTray();
    void RetranslateUi();
    void OnAboutClicked();
    void Exit();
    void OpenDocument(const QString& relativePath);
    QString ClockText(const QDateTime& when) const;
    // Where the desktop font is wider than the panels, their texts get smaller, not cut.
    void FitPanelFonts();
    void UpdateClock();
    void ShowOnPanel(QLabel* panel, const QString& text);
    void UpdateCommandStates();
    void FitToClientArea();
    void GoToTray();
    void SavePlacement();

    std::unique_ptr<Ui::MainWindow> ui_;
    std::vector<CommandItem> items_;  // every menu item, tool button and tray entry
    std::map<platform::Command, std::function<void()>> commands_;
    std::map<platform::Command, std::function<void(const QString&)>> pathCommands_;
    QComboBox* languages_ = nullptr;
    QLabel* clockPanel_ = nullptr;
    QLabel* infoPanel_ = nullptr;
    QLabel* capsPanel_ = nullptr;
    QLabel* numPanel_ = nullptr;
    QTimer clock_;
    HintPopup* hintPopup_;
    QSystemTrayIcon* tray_;
    QMenu* trayMenu_;
    QPointer<SettingsDialog> settings_;
    // The control whose hint the information panel mirrors, so a new language reaches it.
    QPointer<QWidget> mirroredHint_;
    platform::Translations* translations_ = nullptr;
    platform::SettingsStore* placementStore_ = nullptr;
    std::function<bool()> trayAvailable_ = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
    std::function<QString()> selectedFile_;
    std::vector<std::function<bool()>> closeQueries_;
    std::function<bool()> shutdown_;
    std::function<void(const QUrl&)> openUrl_;
    std::function<void(const QString&)> storeLanguage_;
    std::function<void()> refresh_;
    bool closing_ = false;
    bool endingProgram_ = false;
    bool languageChosen_ = false;
};

}  // namespace shell
}  // namespace vorn
