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
class ChecksumCheckWindow;

class HashingDialog : public QDialog {
    Q_OBJECT
  public:
    HashingDialog(platform::DialogContext& context, QWidget* parent = nullptr);
    ~HashingDialog() override;

    // The open dialog, replaceable so that tests need none; returns the chosen path or empty.
    void SetFileChooser(std::function<QString()> chooser);
    // The open dialog of "Проверить по списку…", replaceable likewise.
    void SetListChooser(std::function<QString()> chooser);

    // Checks the files a checksum list names, in the list window over this one.
    void CheckList(const QString& list);

  public slots:
    void OnBrowseInputFileClicked();  // "..."
    void OnHashClicked();             // "Результат"
    void OnCheckListClicked();        // "Проверить по списку…"

  protected:
    void changeEvent(QEvent* event) override;
    // Each opening starts on the first field.
    void showEvent(QShowEvent* event) override;
    // A file dropped on the window: a checksum list by its name (SHA256SUMS, *.sha256, *.md5…)
    // is checked, any other file becomes the file to hash.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void FillList();
    bool TakeDrop(QDropEvent* event);

    std::unique_ptr<Ui::HashingDialog> form_;
    platform::DialogContext& context_;
    std::unique_ptr<HashingModule> module_;
    std::function<QString()> chooseFile_;
    std::function<QString()> chooseList_;
    ChecksumCheckWindow* checker_ = nullptr;
};

}  // namespace vorn::operations
