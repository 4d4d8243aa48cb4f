// "Модуль компрессии": a folder, sub-folders included, into one ZIP archive, maybe with a password.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

namespace Ui {
class ArchiverDialog;
}

namespace vorn::platform {
struct DialogContext;
class LabelFeed;
}  // namespace vorn::platform

namespace vorn::operations {

class ArchiverDialog : public QDialog {
    Q_OBJECT
  public:
    ArchiverDialog(platform::DialogContext& context, QWidget* parent = nullptr);
    ~ArchiverDialog() override;

    // The file dialogs, replaceable so that tests need none; each returns the chosen path
    // or empty when cancelled.
    struct Choosers {
        std::function<QString()> folder;  // "Select folders..."
        std::function<QString()> archive;  // "Сохранить архив как...", preset "Default.zip"
    };
    void SetChoosers(Choosers choosers);

    // A folder handed over by the file manager: the folder filled, the dialog shown modally.
    int OpenWith(const QString& folder);

  public slots:
    void OnBrowseFolderClicked();  // ":::"
    void OnPasswordToggled();      // "Пароль:"
    void OnCompressClicked();      // "Сжать"

  protected:
    void changeEvent(QEvent* event) override;
    // Each opening starts on the first field.
    void showEvent(QShowEvent* event) override;

  private:
    std::unique_ptr<Ui::ArchiverDialog> form_;
    platform::DialogContext& context_;
    Choosers choosers_;
    platform::LabelFeed* itemFeed_ = nullptr;
};

}  // namespace vorn::operations
