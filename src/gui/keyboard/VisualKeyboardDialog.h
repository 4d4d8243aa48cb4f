// The visual keyboard: a password typed with the mouse, copied into the caller's fields.
#pragma once

#include <QDialog>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

namespace Ui {
class VisualKeyboardDialog;
}

namespace vorn::tools {

class VisualKeyboardDialog : public QDialog {
    Q_OBJECT
  public:
    // type receives the whole typed text at every tick while the window is open.
    explicit VisualKeyboardDialog(std::function<void(const QString&)> type,
                                  QWidget* parent = nullptr);
    ~VisualKeyboardDialog() override;

    static constexpr int kTickMilliseconds = 200;

  public slots:
    void FormShow();
    void ButtonClick(int index);  // Button1Click ... Button44Click: index 0..43
    void Timer1Timer();
    void cbClick();
    void FormClose();

  public:
    void done(int result) override;

  protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    std::unique_ptr<Ui::VisualKeyboardDialog> form_;
    std::function<void(const QString&)> type_;
    QTimer timer1_;
};

}  // namespace vorn::tools
