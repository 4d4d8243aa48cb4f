// "Шифрование": a file or a folder into a container bound to the personal key.
#pragma once

#include <QDialog>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

namespace Ui {
class EncryptDialog;
}

namespace vorn::platform {
struct DialogContext;
class LabelFeed;
}  // namespace vorn::platform

namespace vorn::operations {

struct EncryptRequest;
struct EncryptResult;

class EncryptDialog : public QDialog {
    Q_OBJECT
  public:
    EncryptDialog(platform::DialogContext& context, QWidget* parent = nullptr);
    ~EncryptDialog() override;

    // Whether the source is a folder: asked each time it matters, since the choice window
    // (or the file manager) may have changed its mind since the dialog was shown.
    void SetFolderQuery(std::function<bool()> isFolder) { isFolder_ = std::move(isFolder); }

    // The file dialogs, replaceable so that tests need none. The open dialog's filters are
    // 1 "all files" and 2 "key files"; the folder dialog gets its title; the save dialog
    // the name it starts with. Each returns the chosen path, or empty when cancelled.
    struct Choosers {
        std::function<QString(int filterIndex)> openFile;
        std::function<QString(const QString& title)> folder;
        std::function<QString(const QString& preset)> saveFile;
    };
    void SetChoosers(Choosers choosers);

    // The file manager's way in: the source filled, the dialog shown modally.
    int OpenWith(const QString& source);

  public slots:
    void OnBrowseSourceClicked();  // ":::" beside the source
    void OnBrowseKeyClicked();     // ":::" beside the key
    void OnBrowseTargetClicked();  // ":::" beside the target
    void OnStartClicked();         // "Старт"

  public:
    void done(int result) override;

  protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void PrepareFields();  // each opening: the default key, the source's caption
    void ClearFields();    // each closing: the next opening starts afresh
    bool SourceIsFolder() const { return isFolder_ && isFolder_(); }
    // Shows the outcome of a run that got past the field checks.
    void Report(const EncryptRequest& request, const EncryptResult& result);

    std::unique_ptr<Ui::EncryptDialog> form_;
    platform::DialogContext& context_;
    std::function<bool()> isFolder_;
    Choosers choosers_;
    QString lastOpenFile_;  // the open dialog remembers its last file for the save dialog
    platform::LabelFeed* statusFeed_ = nullptr;  // the status bar's text panel
};

}  // namespace vorn::operations
