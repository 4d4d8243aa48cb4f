// "Условия шифрования": whether a file or a folder is to be encrypted, before the dialog.
#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class EncryptChoiceDialog;
}

namespace vorn::operations {

class EncryptDialog;

class EncryptChoiceDialog : public QDialog {
    Q_OBJECT
  public:
    // next is the encryption dialog "Далее >>" opens; it asks this window for the choice.
    explicit EncryptChoiceDialog(EncryptDialog& next, QWidget* parent = nullptr);
    ~EncryptChoiceDialog() override;

    bool FolderChosen() const;
    void ChooseFolder(bool folder);

    // Shows the window without waiting for it, above the others.
    void ShowChoice();
    // The file manager's way in: the choice made for it, the source filled and the
    // encryption dialog shown modally, without this window.
    int EncryptPath(const QString& source, bool folder);

  public slots:
    void OnNextClicked();  // "Далее >>"

  protected:
    void changeEvent(QEvent* event) override;
    // Each opening starts on the first field.
    void showEvent(QShowEvent* event) override;

  private:
    std::unique_ptr<Ui::EncryptChoiceDialog> form_;
    EncryptDialog& next_;
};

}  // namespace vorn::operations
