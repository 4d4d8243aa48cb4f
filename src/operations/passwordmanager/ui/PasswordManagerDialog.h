// "Менеджер паролей": login entries kept encrypted in pm.dat, read one after another.
#pragma once

#include <QDialog>
#include <QUrl>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "crypto/Secret.h"

namespace Ui {
class PasswordManagerDialog;
}

namespace vorn::platform {
struct DialogContext;
class SecretClipboard;
}  // namespace vorn::platform

namespace vorn::operations {
class PasswordStore;
struct StoreEntry;
}  // namespace vorn::operations

class QLabel;

namespace vorn::tools {

class PasswordManagerDialog : public QDialog {
    Q_OBJECT
  public:
    // storePath: pm.dat; empty means pm.dat in the scratch folder. clearAfterMs: how long a
    // copied password stays on the clipboard.
    PasswordManagerDialog(platform::DialogContext& context, QWidget* parent = nullptr,
                          std::filesystem::path storePath = {}, int clearAfterMs = 10'000);
    ~PasswordManagerDialog() override;

    // Opens a web address; replaceable so that tests open nothing.
    void SetOpener(std::function<bool(const QUrl&)> open) { open_ = std::move(open); }

    void done(int result) override;

  public slots:
    void OnActivateClicked();                // "Активировать"
    void OnAddClicked();                     // "Добавить"
    void OnReadNextClicked();                // "Читать  далее"
    void OnSaveClicked();                    // "Записать"
    void OnChangeClicked();                  // "Изменить"
    void OnOpenUrlClicked();                 // "Перейти на URL"
    void OnCloseClicked();                   // "Закрыть"
    void OnCopyPasswordClicked();            // "Копировать" beside the password
    void OnShowPasswordToggled(bool shown);  // "Показать" beside the password

  protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    // At each showing: locked again, the store opened and its records counted.
    void OpenStore();
    // At each closing: the store, the record, the typed and the master password let go.
    void CloseStore();
    void SetLocked(bool locked);
    // Empties the record's fields and hides the password again.
    void ClearRecord();
    void ShowCount();
    void ShowCurrent(std::size_t number);
    void Tell(const QString& text);
    void ReportFileError(const std::exception& error);
    // The six fields as 8-bit text; false (with the message shown) when one has a character
    // the store's code page lacks.
    bool ReadFields(operations::StoreEntry& entry);
    // The caption of the record field at index, as the form shows it.
    QString FieldName(std::size_t index) const;
    void ForgetMaster();

    std::unique_ptr<Ui::PasswordManagerDialog> form_;
    platform::DialogContext& context_;
    std::filesystem::path storePath_;
    std::unique_ptr<operations::PasswordStore> store_;
    crypto::Secret masterPassword_;  // CP1251 bytes, wiped on closing
    std::size_t currentNumber_ = 0;
    bool locked_ = true;
    QLabel* countPanel_ = nullptr;
    QLabel* currentPanel_ = nullptr;
    platform::SecretClipboard* clipboard_;
    std::function<bool(const QUrl&)> open_;
};

}  // namespace vorn::tools
