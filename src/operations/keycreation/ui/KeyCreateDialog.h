// "Создание персонального ключа": the owner's data and a password into a new key file.
#pragma once

#include <QDialog>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

namespace Ui {
class KeyCreateDialog;
}

class QLabel;

namespace vorn::platform {
struct DialogContext;
}

namespace vorn::operations {

struct RsaPairText;

class KeyCreateDialog : public QDialog {
    Q_OBJECT
  public:
    KeyCreateDialog(platform::DialogContext& context, QWidget* parent = nullptr);
    ~KeyCreateDialog() override;

    // The windows this one opens, replaceable so that tests can drive them. saveFile runs
    // the save dialog in the given folder (empty when cancelled); keyboard shows the visual
    // keyboard modally, typing into the given fields; result shows the created key's pair
    // modally.
    struct Windows {
        std::function<QString(const QString& folder)> saveFile;
        std::function<void(QWidget* parent, std::function<void(const QString&)> type)> keyboard;
        std::function<void(QWidget* parent, const RsaPairText& pair)> result;
    };
    void SetWindows(Windows windows);

  public slots:
    void OnBrowseKeyFileClicked();  // ":::" beside the key file
    void OnHidePasswordClicked();   // "Скрывать текст"
    void OnPasswordEdited();        // the password's colour follows its length
    void OnKeyboardClicked();       // "Клавиатура..."
    void OnCreateClicked();         // "Создать"

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void PrepareFields();  // each opening: empty fields on the first page, the password hidden
    void ShowStrength();   // the strength bar, on each tick of its timer
    void ShowStatus();

    std::unique_ptr<Ui::KeyCreateDialog> form_;
    platform::DialogContext& context_;
    Windows windows_;
    QTimer strengthTimer_;
    QTimer statusTimer_;
    QLabel* panels_[4] = {};
};

}  // namespace vorn::operations
