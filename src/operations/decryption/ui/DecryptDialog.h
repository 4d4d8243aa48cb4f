// "Расшифровка": a container (or its ASCII armour) back into a folder with the personal key.
#pragma once

#include <QDialog>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

namespace Ui {
class DecryptDialog;
}

namespace vorn::platform {
struct DialogContext;
class LabelFeed;
}  // namespace vorn::platform

namespace vorn::operations {

struct DecryptRequest;
struct DecryptResult;

class DecryptDialog : public QDialog {
    Q_OBJECT
  public:
    DecryptDialog(platform::DialogContext& context, QWidget* parent = nullptr);
    ~DecryptDialog() override;

    // The file dialogs, replaceable so that tests need none. The open dialog's filters are
    // 1 containers, 2 ASCII files and 3 key files; the folder dialog gets its title. Each
    // returns the chosen path, or empty when cancelled.
    struct Choosers {
        std::function<QString(int filterIndex)> openFile;
        std::function<QString(const QString& title)> folder;
    };
    void SetChoosers(Choosers choosers);

    // A container opened from the file manager or the command line: the source filled, the
    // dialog shown modally.
    int OpenWith(const QString& source);

  public slots:
    void FlatButton1Click();  // ":::" beside the source
    void FlatButton2Click();  // ":::" beside the key
    void FlatButton3Click();  // ":::" beside the target folder
    void Button1Click();      // "Старт!"
    void e4KeyPress();        // Enter in the password field
    void FormShow();
    void FormClose();

  public:
    void done(int result) override;

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Ends a run that got past the password: statistics, beep and the closing message.
    void Finish(const DecryptRequest& request, const DecryptResult& result);
    void ShowCapsLock();

    std::unique_ptr<Ui::DecryptDialog> form_;
    platform::DialogContext& context_;
    Choosers choosers_;
    QTimer capsTimer_;
    platform::LabelFeed* statusFeed_ = nullptr;  // the status bar's text panel
};

}  // namespace vorn::operations
