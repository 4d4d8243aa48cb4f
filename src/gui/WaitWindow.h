// The "please wait" window shown while long work runs: busy bar, stage, real progress, stop.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <cstdint>
#include <memory>

#include "gui/TaskProgress.h"

namespace Ui {
class WaitWindow;
}

namespace vorn::platform {

class WaitWindow : public QDialog {
    Q_OBJECT
  public:
    explicit WaitWindow(QWidget* parent = nullptr);
    ~WaitWindow() override;

    // Shows the window without blocking and the busy cursor for the whole program.
    void ShowWait();
    // Hides the window and puts the default cursor back; harmless when already hidden.
    void HideWait();

    // The line naming what the work is doing now; hidden while empty.
    void SetStage(const QString& stage);
    // A real progress line under the busy bar: done and total in the stage's unit and,
    // for bytes and megabytes, the rate since the stage began. Hidden until the first call.
    void SetProgress(std::uint64_t done, std::uint64_t total,
                     ProgressUnit unit = ProgressUnit::Bytes);
    void ClearProgress();
    // Shows what a task reported; a new stage restarts the rate.
    void Show(const TaskProgress::Snapshot& state);

    // A stop button for work that can end early; off unless the caller offers it.
    void SetCancellable(bool on);
    bool CancelRequested() const { return cancelRequested_; }

  signals:
    void cancelClicked();

  protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    std::unique_ptr<Ui::WaitWindow> ui_;
    QElapsedTimer started_;
    unsigned shownStage_ = 0;
    bool cursorSet_ = false;
    bool cancelRequested_ = false;
};

}  // namespace vorn::platform
