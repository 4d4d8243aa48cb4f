// "Результат хэширования": the one-line digest of a file under the hash kind the settings name.
#pragma once

#include <QDialog>
#include <QString>
#include <memory>

namespace Ui {
class HashResultWindow;
}

namespace vorn::platform {
struct DialogContext;
class CommandHost;
}  // namespace vorn::platform

namespace vorn::operations {

class HashResultWindow : public QDialog {
    Q_OBJECT
  public:
    HashResultWindow(platform::DialogContext& context, QWidget* parent = nullptr);
    ~HashResultWindow() override;

    // Sets the caption "Хэш: <path>" and the digest, and shows the window without waiting.
    void ShowDigest(const QString& path, const QString& digest);

    // The main window's hash command on path: the digest under the settings' hash kind
    // (computed off the UI thread), its report in the information panel, then the window.
    void HashFile(const QString& path, platform::CommandHost& host);

  protected:
    void changeEvent(QEvent* event) override;

  private:
    std::unique_ptr<Ui::HashResultWindow> form_;
    platform::DialogContext& context_;
    QString path_;  // the caption's path, kept for a change of language
};

}  // namespace vorn::operations
