// "Генератор паролей": a random password of a chosen length, shown and copied on request.
#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class PasswordGeneratorDialog;
}

namespace vorn::platform {
class SecretClipboard;
}

namespace vorn::tools {

class PasswordGeneratorDialog : public QDialog {
    Q_OBJECT
  public:
    // clearAfterMs: how long a copied password stays on the clipboard.
    explicit PasswordGeneratorDialog(QWidget* parent = nullptr, int clearAfterMs = 10'000);
    ~PasswordGeneratorDialog() override;

    // The length the generate command uses: the typed number brought into 10 ... 128, also
    // while the field has not corrected it yet; text that is no number counts as 10.
    int Length() const;

    void done(int result) override;

  public slots:
    void OnGenerateClicked();  // "Создать"
    void OnCopyClicked();      // "Копировать"
    void OnCloseClicked();     // "Закрыть"

  protected:
    void changeEvent(QEvent* event) override;
    // Each opening starts on the first field.
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void NameControls();
    // The password is not left in the field once the window closes.
    void ClearPassword();

    std::unique_ptr<Ui::PasswordGeneratorDialog> form_;
    platform::SecretClipboard* clipboard_;
};

}  // namespace vorn::tools
