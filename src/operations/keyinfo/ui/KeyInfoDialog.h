// "Информация о пользовательском ключе": what a key file holds, without its password.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

namespace Ui {
class KeyInfoDialog;
}

namespace vorn::platform {
struct DialogContext;
}

namespace vorn::operations {

class KeyInfoDialog : public QDialog {
    Q_OBJECT
  public:
    KeyInfoDialog(platform::DialogContext& context, QWidget* parent = nullptr);
    ~KeyInfoDialog() override;

    // The open dialog, replaceable so that tests need none: the chosen key file, or empty.
    void SetChooser(std::function<QString()> openFile);

    // A key file handed to the program: the field filled, the key read, the dialog modal.
    int OpenWith(const QString& keyFile);

  public slots:
    void OnBrowseKeyFileClicked();  // ":::"
    void OnReadClicked();           // "Получить"

  public:
    void done(int result) override;

  protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    // Once the window is up: asks for a key file when none was handed over, then reads it.
    void ReadOnOpening();
    void ClearFields();  // each closing: nothing of the last key stays in view

    std::unique_ptr<Ui::KeyInfoDialog> form_;
    platform::DialogContext& context_;
    std::function<QString()> openFile_;
};

}  // namespace vorn::operations
