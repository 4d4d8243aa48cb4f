// The "please wait" window shown while long work runs, with its moving busy bar.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdint>

class QLabel;
class QProgressBar;
class QPushButton;

namespace vorn {
namespace shell {

// A rounded block that runs back and forth across its track while it is visible.
class BusyBar : public QWidget {
    Q_OBJECT
  public:
    explicit BusyBar(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {220, 16}; }
    double Position() const { return position_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void Step();
    QTimer timer_;
    double position_ = 0;  // 0..1 of the free run of the track
    double direction_ = 1;
};

class WaitWindow : public QDialog {
    Q_OBJECT
  public:
    explicit WaitWindow(QWidget* parent = nullptr);

    // Shows the window without blocking and the busy cursor for the whole program.
    void ShowWait();
    // Hides the window and puts the default cursor back; harmless when already hidden.
    void HideWait();

    // A real progress line under the busy bar: done and total in bytes and the rate since
    // the work began. Until the first call the line is hidden.
    void SetProgress(std::uint64_t done, std::uint64_t total);
    void ClearProgress();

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
    void RetranslateUi();

    QLabel* lines_;
    BusyBar* busy_;
    QProgressBar* progressBar_;
    QLabel* progressLine_;
    QPushButton* cancel_;
    QElapsedTimer started_;
    bool cursorSet_ = false;
    bool cancelRequested_ = false;
};

}  // namespace shell
}  // namespace vorn
