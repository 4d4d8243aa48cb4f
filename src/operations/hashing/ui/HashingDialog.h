// "Модуль хэширования файла": one file digested under any choice of the ten hash kinds at once.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

namespace Ui {
class HashingDialog;
}

namespace vorn::platform {
struct DialogContext;
}

namespace vorn::operations {

class HashingModule;

class HashingDialog : public QDialog {
    Q_OBJECT
  public:
    HashingDialog(platform::DialogContext& context, QWidget* parent = nullptr);
    ~HashingDialog() override;

    // The open dialog, replaceable so that tests need none; returns the chosen path or empty.
    void SetFileChooser(std::function<QString()> chooser);

  public slots:
    void OnBrowseInputFileClicked();  // "..."
    void OnHashClicked();             // "Результат"

  protected:
    void changeEvent(QEvent* event) override;
    // Each opening starts on the first field.
    void showEvent(QShowEvent* event) override;

  private:
    void FillList();

    std::unique_ptr<Ui::HashingDialog> form_;
    platform::DialogContext& context_;
    std::unique_ptr<HashingModule> module_;
    std::function<QString()> chooseFile_;
};

}  // namespace vorn::operations
