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
    void OnBrowseSourceClicked();        // ":::" beside the source
    void OnBrowseKeyClicked();           // ":::" beside the key
    void OnBrowseTargetFolderClicked();  // ":::" beside the target folder
    void OnStartClicked();               // "Старт!"
    void OnPasswordEntered();            // Enter in the password field

  public:
    void done(int result) override;

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void PrepareFields();  // each opening: the default key
    void ClearFields();    // each closing: the next opening starts afresh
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
