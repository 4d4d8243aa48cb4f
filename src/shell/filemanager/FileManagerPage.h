// The file manager page: drives, folders and files, and the commands on the selection.
#pragma once

#include <QElapsedTimer>
#include <QWidget>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "operations/filemanager/FileListRules.h"
#include "operations/filemanager/FolderListing.h"

class QListWidgetItem;
class QAction;
class QMenu;

namespace Ui {
class FileManagerPage;
}

namespace vorn::platform {
class CommandHost;
struct DialogContext;
}  // namespace vorn::platform

namespace vorn::shell {

class FileListModel;

class FileManagerPage : public QWidget {
    Q_OBJECT
  public:
    FileManagerPage(platform::DialogContext& context, platform::CommandHost& host,
                    QWidget* parent = nullptr);
    ~FileManagerPage() override;

    // The selected file's full path (bytes kept, QtFileNames.h); empty when none is selected.
    QString SelectedPath() const;
    // The folder both lists show.
    QString CurrentFolder() const;
    // Shows folder in both lists; the file list fills while the folder is read.
    void SetFolder(const QString& folder);
    // Re-reads both lists, keeping the selected file.
    void Refresh();
    // Selects the file of that name in the file list (after it was read).
    bool SelectFile(const QString& name);
    // True while a folder is being read.
    bool IsListing() const { return listing_; }

    // Makes the crypto editor page the active one (for notes opened by a double-click).
    void SetEditorPageSelector(std::function<void()> select) { selectEditor_ = std::move(select); }
    // The XDG documents and desktop folders; replaceable for tests.
    void SetShortcutFolders(std::function<QString()> documents, std::function<QString()> desktop) {
        documentsFolder_ = std::move(documents);
        desktopFolder_ = std::move(desktop);
    }
    // Files dropped on window follow the drop rules: the first file; a key opens its window.
    void InstallDropTarget(QWidget* window);

    QMenu& FileMenu() { return *fileMenu_; }
    QMenu& FolderMenu() { return *folderMenu_; }

  signals:
    // A folder has been read completely (or could not be read).
    void listingFinished();

  public slots:
    void OnFileClicked();
    void OnFileOpened();
    // Enables the file menu's items for the selected file, as the menu opens.
    void UpdateFileMenu();
    void OnMd5StampClicked();
    void OnSignClicked();
    void OnHashClicked();
    void OnEncryptClicked();
    void OnDecryptClicked();
    void OnDeleteClicked();
    void OnRefreshClicked();
    void OnEncryptFolderClicked();
    void OnCompressFolderClicked();
    void OnDestroyFolderClicked();
    void OnDocumentsClicked();
    void OnDesktopClicked();
    void OnDriveChosen(int index);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void FillDrives();
    void ShowDriveOf(const std::filesystem::path& folder);
    void StartListing(const std::filesystem::path& folder, const std::string& keepSelected);
    void ListInBackground(unsigned generation, const std::shared_ptr<std::atomic<bool>>& stop,
                          bool showBatches);
    void AddFolderItems(std::vector<std::string>&& names, int depth);
    void SetLevel(QListWidgetItem* item, const QString& name, int depth);
    void TypeAheadFolder(const QString& typed);
    void FinishListing(unsigned generation, std::vector<std::string>&& folders,
                       std::vector<std::string>&& files, operations::ListingResult result);
    std::string SelectedName() const;
    void ShowFileMenu(const QPoint& at);
    void NameCheckSumsAction();
    void ShowFolderMenu(const QPoint& at);
    void Inform(const QString& text);
    void OpenWithDesktop(const std::filesystem::path& file);

    std::unique_ptr<Ui::FileManagerPage> ui_;
    platform::DialogContext& context_;
    platform::CommandHost& host_;
    FileListModel* files_;
    QMenu* fileMenu_;
    QMenu* folderMenu_;
    QAction* checkSumsAction_ = nullptr;  // "Проверить по списку…", for a checksum list
    operations::FileMenuState menuState_;
    std::filesystem::path folder_;
    std::function<void()> selectEditor_;
    std::function<QString()> documentsFolder_;
    std::function<QString()> desktopFolder_;
    // The reading under way: a newer one makes the older one's results stale.
    unsigned generation_ = 0;
    std::shared_ptr<std::atomic<bool>> stopListing_;
    std::shared_ptr<int> alive_;  // batches from a worker land only while the page lives
    std::string pendingSelection_;
    int firstFolderChild_ = 0;
    int folderDepth_ = 0;
    bool listing_ = false;
    QString typedPrefix_;  // the folder panel's type-ahead
    QElapsedTimer typedAt_;
};

}  // namespace vorn::shell
