// "Подпись": a file signed with the personal key into NAME.fsig beside it.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

namespace Ui {
class SignDialog;
}

namespace vorn::platform {
struct DialogContext;
}

namespace vorn::operations {

class SignDialog : public QDialog {
    Q_OBJECT
  public:
    SignDialog(platform::DialogContext& context, QWidget* parent = nullptr);
    ~SignDialog() override;

    // The open dialog, replaceable so that tests need none: filter 1 all files, 2 key files.
    // Returns the chosen path, or empty when cancelled.
    using Chooser = std::function<QString(int filterIndex)>;
    void SetChooser(Chooser chooser);

    // A file chosen in the file manager or handed to the program: the field filled, the
    // dialog shown modally.
    int OpenWith(const QString& file);

  public slots:
    void OnBrowseFileClicked();  // ":::" beside the file
    void OnBrowseKeyClicked();   // ":::" beside the key
    void OnSignClicked();        // "Подписать"

  public:
    void done(int result) override;

  protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void PrepareFields();  // each opening: the default key
    void ClearFields();    // each closing: the next opening starts afresh

    std::unique_ptr<Ui::SignDialog> form_;
    platform::DialogContext& context_;
    Chooser chooser_;
};

}  // namespace vorn::operations
