// "Проверка подписи": whether a signature file is intact, who signed what when, and whether
// the signed file has changed since.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

namespace Ui {
class VerifyDialog;
}

namespace vorn::platform {
struct DialogContext;
}

namespace vorn::operations {

class VerifyDialog : public QDialog {
    Q_OBJECT
  public:
    VerifyDialog(platform::DialogContext& context, QWidget* parent = nullptr);
    ~VerifyDialog() override;

    // The open dialog for signature files, replaceable so that tests need none. Returns the
    // chosen path, or empty when cancelled.
    using Chooser = std::function<QString()>;
    void SetChooser(Chooser chooser);

    // A signature chosen in the file manager or handed to the program: the field filled,
    // the dialog shown modally.
    int OpenWith(const QString& signature);

  public slots:
    void OnBrowseSignatureClicked();  // ":::" beside the signature file
    void OnVerifyClicked();           // "Проверить"

  public:
    void done(int result) override;

  protected:
    void changeEvent(QEvent* event) override;
    // Each opening starts on the first field.
    void showEvent(QShowEvent* event) override;

  private:
    void ClearFields();  // each closing: the next opening starts afresh
    void ClearResults();

    std::unique_ptr<Ui::VerifyDialog> form_;
    platform::DialogContext& context_;
    Chooser chooser_;
};

}  // namespace vorn::operations
