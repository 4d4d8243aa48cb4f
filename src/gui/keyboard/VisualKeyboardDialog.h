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

    void done(int result) override;

  public slots:
    void OnKeyClicked(int index);  // a key, by its place in kKeyboardKeys (0..43)
    void OnHideInputClicked();     // "Hide input text"

  protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    // At each showing: nothing typed yet, and the copying into the caller's fields begins.
    void StartTyping();
    // The typed text into the output field and, through type_, into the caller's fields.
    void CopyTyped();
    // At closing: the last clicks copied, then the typed text wiped.
    void StopTyping();

    std::unique_ptr<Ui::VisualKeyboardDialog> form_;
    std::function<void(const QString&)> type_;
    QTimer copyTimer_;
};

}  // namespace vorn::tools
