// The alarm key: the combinations the settings name, pressed anywhere, destroy the alarm
// folder and overwrite free space without a question, off the UI thread. On X11 the keys are
// grabbed; on Wayland the desktop's global shortcuts portal gives them (an X11 grab under
// XWayland where no portal answers).
#pragma once

#include <QKeyCombination>
#include <QList>
#include <QObject>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

namespace vorn::platform {
class SettingsStore;
class UserInterface;
}  // namespace vorn::platform

namespace vorn::service {
class VornCryptoAPI;
}

namespace vorn::platform {
enum class PortalBinding;
}

namespace vorn::shell {

class SystemKeys;
class SettingsDialog;

class AlarmMode : public QObject {
    Q_OBJECT
  public:
    AlarmMode(platform::SettingsStore& store, platform::UserInterface& ui, SettingsDialog& settings,
              QObject* parent = nullptr);
    ~AlarmMode() override;

    // Brings the program to the front when the alarm goes off.
    void SetRaise(std::function<void()> raise) { raise_ = std::move(raise); }
    // Registers a combination; a combination another program holds is reported.
    void AddHotKey(QKeyCombination combination);
    // Runs the alarm once; a press while one runs is ignored (the folder is gone already
    // and the fill is under way).
    void Trigger();
    bool Running() const { return running_; }

  signals:
    // The alarm has finished; ok false after its failure message.
    void finished(bool ok);

  private:
    // The X11 grab, where the session has one; the settings dialog says when there is none.
    void UseX11Grab();
    // What the desktop's portal made of the keys, beside the alarm key in the settings.
    void ShowPortalBinding(platform::PortalBinding binding, const QStringList& triggers,
                           const QString& detail);

    platform::UserInterface& ui_;
    SettingsDialog& settings_;
    std::shared_ptr<service::VornCryptoAPI> api_;  // the alarm's own, used off the UI thread
    SystemKeys* keys_ = nullptr;                   // where combinations go now
    QList<QKeyCombination> combinations_;          // every one added, for a change of way
    std::function<void()> raise_;
    std::shared_ptr<int> alive_;  // results come back only while this lives
    bool running_ = false;
};

}  // namespace vorn::shell
