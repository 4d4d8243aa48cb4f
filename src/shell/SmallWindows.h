// The start-up splash, the first-run welcome, the shutdown window and the tip of the day.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QWidget>

namespace vorn {
namespace shell {

// Borderless, always on top, centred: a picture and one status line.
class SplashWindow : public QWidget {
    Q_OBJECT
  public:
    explicit SplashWindow(QWidget* parent = nullptr);
    // Shows text at once, repainting before the caller goes on.
    void SetStatus(const QString& text);
    QString Status() const { return status_->text(); }
    // Every status line shown since the window was made, in order.
    const QStringList& History() const { return history_; }
    void ShowCentred();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QLabel* status_;
    QStringList history_;
};

// "Добро пожаловать!": a greeting, the algorithms the system uses, "Продолжить".
class WelcomeWindow : public QDialog {
    Q_OBJECT
  public:
    explicit WelcomeWindow(QWidget* parent = nullptr);

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void RetranslateUi();
    QPlainTextEdit* text_;
    QPushButton* continue_;
};

// Borderless box with the shutdown's progress and the current date and time.
class ShutdownWindow : public QWidget {
    Q_OBJECT
  public:
    explicit ShutdownWindow(QWidget* parent = nullptr);
    void SetProgress(int percent);
    int Progress() const;
    void ShowCentred();

  private:
    QGroupBox* box_;
    QProgressBar* progress_;
    QLabel* status_;
};

// "Советы на каждый день": one tip at a time from Tips.txt.
class TipDialog : public QDialog {
    Q_OBJECT
  public:
    explicit TipDialog(QWidget* parent = nullptr);
    void SetTips(QStringList tips);
    bool ShowAtStart() const { return showAtStart_->isChecked(); }
    QString CurrentTip() const { return tip_->text(); }

  public slots:
    void NextClick();

  protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void RetranslateUi();
    QLabel* header_;
    QLabel* tip_;
    QCheckBox* showAtStart_;
    QPushButton* close_;
    QPushButton* next_;
    QStringList tips_;
    int index_ = -1;
};

}  // namespace shell
}  // namespace vorn
