// "Система активной очистки диска": overwrites the free space of one volume.
#pragma once

#include <QDialog>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "operations/shredding/OverwriteReach.h"
#include "platform/Volumes.h"

namespace Ui {
class DiskCleanDialog;
}

namespace vorn::platform {
struct DialogContext;
}

namespace vorn::tools {

class DiskCleanDialog : public QDialog {
    Q_OBJECT
  public:
    // information: the main window's information panel.
    DiskCleanDialog(platform::DialogContext& context,
                    std::function<void(const QString&)> information, QWidget* parent = nullptr);
    ~DiskCleanDialog() override;

    // Where the volumes come from; replaceable so that tests offer their own folders.
    void SetVolumeSource(std::function<std::vector<platform::Volume>()> source) {
        volumes_ = std::move(source);
    }

    // What the start question says about where overwriting cannot reach; tests fake it.
    void SetReachProbe(operations::ReachProbe probe) { reach_ = std::move(probe); }

  public slots:
    void OnVolumeChanged();  // shows the chosen volume's free space
    void OnStartClicked();   // "Старт"
    void OnStopClicked();    // "Стоп"

  protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void reject() override;

  private:
    void NameControls();
    // Lists the volumes afresh at each showing, the home folder's one chosen.
    void ShowVolumes();
    const platform::Volume* ChosenVolume() const;
    void ShowStep();
    void SetRunning(bool running);

    std::unique_ptr<Ui::DiskCleanDialog> form_;
    platform::DialogContext& context_;
    std::function<void(const QString&)> information_;
    std::function<std::vector<platform::Volume>()> volumes_;
    std::vector<platform::Volume> listed_;
    operations::ReachProbe reach_;
    std::atomic<bool> stop_{false};
    std::atomic<std::uint64_t> step_{0};
    QTimer stepTimer_;
    bool running_ = false;
};

}  // namespace vorn::tools
