// The running program: its windows, made once and kept, the start-up sequence and shutdown.
#pragma once

#include <QObject>
#include <QStringList>
#include <memory>

#include "platform/gui/Translations.h"

namespace vorn::shell {

class MainWindow;
class SettingsDialog;
class WaitWindow;

class Application : public QObject {
    Q_OBJECT
  public:
    explicit Application(QStringList arguments, QObject* parent = nullptr);
    ~Application() override;

    MainWindow& Main() { return *main_; }
    SettingsDialog& Settings() { return *settings_; }
    WaitWindow& Wait() { return *wait_; }
    platform::Translations& Languages() { return translations_; }

    // Shows the main window centred on the screen.
    void Show();

  signals:
    // The shutdown finished; the program should end.
    void finished();

  private:
    QStringList arguments_;
    platform::Translations translations_;
    // Made in the program's window order: the main window first.
    std::unique_ptr<MainWindow> main_;
    std::unique_ptr<SettingsDialog> settings_;
    std::unique_ptr<WaitWindow> wait_;
};

}  // namespace vorn::shell
