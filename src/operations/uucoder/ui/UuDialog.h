// "UUE-Кодер/Декодер": any file into its ASCII armour (.asc) beside it, or armour back.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

namespace Ui {
class UuDialog;
}

namespace vorn::platform {
struct DialogContext;
}

namespace vorn::operations {

class UuDialog : public QDialog {
    Q_OBJECT
  public:
    UuDialog(platform::DialogContext& context, QWidget* parent = nullptr);
    ~UuDialog() override;

    // The open dialog, replaceable so that tests need none: filter 1 all files, 2 "*.uue";
    // returns the chosen path or empty.
    void SetFileChooser(std::function<QString(int filterIndex)> chooser);

    // An armoured file handed to the program: the name filled, "Декодировать" chosen, the
    // dialog shown modally.
    int OpenWith(const QString& armoured);

  public slots:
    void OnBrowseFileClicked();  // ":::"
    void OnStartClicked();       // "Старт"

  protected:
    void changeEvent(QEvent* event) override;

  private:
    std::unique_ptr<Ui::UuDialog> form_;
    platform::DialogContext& context_;
    std::function<QString(int)> chooseFile_;
};

}  // namespace vorn::operations
