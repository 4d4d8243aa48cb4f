// The file manager page: drives, folders and files, and the commands on the selection.
#include "shell/filemanager/FileManagerPage.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QShortcut>
#include <QStandardPaths>
#include <QStyle>
#include <QUrl>
#include <algorithm>
#include <optional>
#include <thread>

#include "gui/BackgroundTask.h"
#include "gui/CommandHost.h"
#include "gui/DialogContext.h"
#include "operations/hashing/ChecksumList.h"
#include "platform/QtFileNames.h"
#include "platform/UserInterface.h"
#include "platform/Volumes.h"

#include "service/VornCryptoAPI.h"
#include "shell/filemanager/FileListModel.h"
#include "ui_FileManagerPage.h"

namespace vorn::shell {

namespace fs = std::filesystem;
using operations::FileDispatch;
using platform::Command;
using platform::MessageIcon;

namespace {

// Each folder-list item keeps its full path under this role, because its text is indented and
// shortened to one name.
constexpr int kPathRole = Qt::UserRole + 1;

// The UI's Ask takes a std::string; toStdString gives it the text as UTF-8.
std::string Utf8(const QString& text) {
    return text.toStdString();
}

// Each kind first tries a theme icon and falls back to the style's matching drive icon. Fixed and
// Memory share the hard-disk icon below the switch.
QIcon VolumeIcon(platform::VolumeKind kind) {
    QStyle* style = QApplication::style();
    switch (kind) {
        case platform::VolumeKind::Removable:
            return QIcon::fromTheme("drive-removable-media",
                                    style->standardIcon(QStyle::SP_DriveFDIcon));
        case platform::VolumeKind::Optical:
            return QIcon::fromTheme("media-optical", style->standardIcon(QStyle::SP_DriveCDIcon));
        case platform::VolumeKind::Network:
            return QIcon::fromTheme("folder-remote", style->standardIcon(QStyle::SP_DriveNetIcon));
        case platform::VolumeKind::Fixed:
        case platform::VolumeKind::Memory:  // a RAM disk shows as a disk, as in disk cleaning
            break;
    }
    return QIcon::fromTheme("drive-harddisk", style->standardIcon(QStyle::SP_DriveHDIcon));
}

// The path a dropped address names, byte for byte (toLocalFile would lose bytes that are
// not UTF-8).
std::optional<fs::path> DroppedFile(const QMimeData* data) {
    // The result is empty when there is no mime data or no address in it.
    if (!data || !data->hasUrls())
        return std::nullopt;
    const QList<QUrl> urls = data->urls();
    // Only the first address is looked at. A first address that is not local rejects the whole
    // drop, even when later addresses are local.
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return std::nullopt;
    // The fully encoded path is plain ASCII, so toLatin1 loses nothing. fromPercentEncoding then
    // gives back the raw bytes; for example, "%E9" becomes the single byte 0xE9.
    const QByteArray encoded = urls.first().path(QUrl::FullyEncoded).toLatin1();
    return fs::path(QByteArray::fromPercentEncoding(encoded).toStdString());
}

}  // namespace

// The constructor builds both context menus, wires every action and key, and then starts reading
// the home folder. alive_ is a token whose weak copies let queued worker results find out whether
// the page still exists.
FileManagerPage::FileManagerPage(platform::DialogContext& context, platform::CommandHost& host,
                                 QWidget* parent)
    : QWidget(parent),
      ui_(std::make_unique<Ui::FileManagerPage>()),
      context_(context),
      host_(host),
      files_(new FileListModel(this)),
      fileMenu_(new QMenu(this)),
      folderMenu_(new QMenu(this)),
      documentsFolder_(
          [] { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); }),
      desktopFolder_(
          [] { return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation); }),
      alive_(std::make_shared<int>(0)) {
    // The form must be built before any ui_ member below is touched.
    ui_->setupUi(this);
    ui_->fileList->setModel(files_);
    // Of any extra width, the splitter's first pane gets two parts and the second gets three.
    ui_->splitter->setStretchFactor(0, 2);
    ui_->splitter->setStretchFactor(1, 3);

    fileMenu_->setObjectName("fileListMenu");
    fileMenu_->addActions({ui_->md5StampAction, ui_->signAction});
    fileMenu_->addSeparator();
    // Offered for a checksum list only (SHA256SUMS, *.sha256, *.md5…).
    checkSumsAction_ = new QAction(this);
    checkSumsAction_->setObjectName("checkSumsAction");
    fileMenu_->addActions({ui_->hashAction, checkSumsAction_, ui_->encryptAction,
                           ui_->decryptAction, ui_->deleteAction});
    NameCheckSumsAction();
    // The command gets whatever is selected when the action fires; that may be an empty path.
    connect(checkSumsAction_, &QAction::triggered, this,
            [this] { host_.RunPathCommand(Command::CheckSums, SelectedPath()); });
    fileMenu_->addSeparator();
    fileMenu_->addAction(ui_->refreshAction);
    folderMenu_->setObjectName("folderListMenu");
    folderMenu_->addActions(
        {ui_->encryptFolderAction, ui_->compressFolderAction, ui_->destroyFolderAction});

    connect(ui_->md5StampAction, &QAction::triggered, this, &FileManagerPage::OnMd5StampClicked);
    connect(ui_->signAction, &QAction::triggered, this, &FileManagerPage::OnSignClicked);
    connect(ui_->hashAction, &QAction::triggered, this, &FileManagerPage::OnHashClicked);
    connect(ui_->encryptAction, &QAction::triggered, this, &FileManagerPage::OnEncryptClicked);
    connect(ui_->decryptAction, &QAction::triggered, this, &FileManagerPage::OnDecryptClicked);
    connect(ui_->deleteAction, &QAction::triggered, this, &FileManagerPage::OnDeleteClicked);
    connect(ui_->refreshAction, &QAction::triggered, this, &FileManagerPage::OnRefreshClicked);
    connect(ui_->encryptFolderAction, &QAction::triggered, this,
            &FileManagerPage::OnEncryptFolderClicked);
    connect(ui_->compressFolderAction, &QAction::triggered, this,
            &FileManagerPage::OnCompressFolderClicked);
    connect(ui_->destroyFolderAction, &QAction::triggered, this,
            &FileManagerPage::OnDestroyFolderClicked);
    connect(ui_->documentsButton, &QPushButton::clicked, this,
            &FileManagerPage::OnDocumentsClicked);
    connect(ui_->desktopButton, &QPushButton::clicked, this, &FileManagerPage::OnDesktopClicked);
    connect(ui_->driveBox, &QComboBox::activated, this, &FileManagerPage::OnDriveChosen);
    connect(ui_->fileList, &QListView::clicked, this, &FileManagerPage::OnFileClicked);
    // A double click opens a file once. The view's "activated" is not used: it follows the
    // double click only after the window opened by it has closed, and would open it again.
    connect(ui_->fileList, &QListView::doubleClicked, this, &FileManagerPage::OnFileOpened);
    // The file list's filter turns Enter into the double-click action (see eventFilter).
    ui_->fileList->installEventFilter(this);
    // Focus given to the page goes to the file list.
    setFocusProxy(ui_->fileList);
    ui_->folderList->installEventFilter(this);
    // Mouse changes are already handled by clicked. Checking mouseButtons keeps a click from
    // reporting the size twice.
    connect(ui_->fileList->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                // The keyboard moves the selection without a click; the line follows it.
                if (current.isValid() && !QApplication::mouseButtons())
                    OnFileClicked();
            });
    connect(ui_->fileList, &QWidget::customContextMenuRequested, this,
            &FileManagerPage::ShowFileMenu);
    connect(ui_->folderList, &QWidget::customContextMenuRequested, this,
            &FileManagerPage::ShowFolderMenu);
    // Activating a folder item (double click or Enter) reads the folder stored in its path role.
    connect(ui_->folderList, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { SetFolder(item->data(kPathRole).toString()); });

    // The keys of the page: Del destroys the selected file, F5 re-reads both lists. They
    // act only while the page is the one shown.
    auto* del = new QShortcut(QKeySequence(Qt::Key_Delete), this);
    del->setContext(Qt::WindowShortcut);
    connect(del, &QShortcut::activated, this, &FileManagerPage::OnDeleteClicked);
    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    f5->setContext(Qt::WindowShortcut);
    connect(f5, &QShortcut::activated, this, &FileManagerPage::Refresh);

    // The drive box is filtered so that its entries are re-read just before it opens.
    ui_->driveBox->installEventFilter(this);
    // The drives are filled before the first listing so that ShowDriveOf in StartListing has
    // entries to match.
    FillDrives();
    const QString home = QDir::homePath();
    // A user with no home path starts at the root.
    SetFolder(home.isEmpty() ? QStringLiteral("/") : home);
}

// Setting the stop flag ends a running worker early. Results already queued are dropped once
// alive_ dies with the page.
FileManagerPage::~FileManagerPage() {
    if (stopListing_)
        *stopListing_ = true;
}

// The current row alone is not enough: it must also be selected. A current but deselected row
// gives an empty path.
QString FileManagerPage::SelectedPath() const {
    const QModelIndex current = ui_->fileList->currentIndex();
    if (!current.isValid() || !ui_->fileList->selectionModel()->isSelected(current))
        return {};
    return platform::FromPath(files_->PathAt(current.row()));
}

std::string FileManagerPage::SelectedName() const {
    const QString path = SelectedPath();
    // The name is taken as the file system's bytes, which is how the model stores and matches
    // names.
    return path.isEmpty() ? std::string() : platform::ToPath(path).filename().native();
}

QString FileManagerPage::CurrentFolder() const {
    return platform::FromPath(folder_);
}

// The path is normalised lexically, so "/home/u/../v" becomes "/home/v" before it is compared with
// folder_.
void FileManagerPage::SetFolder(const QString& folder) {
    // An empty name (no documents folder known) is the list's own error.
    if (folder.isEmpty()) {
        Inform(tr("Нет доступа."));
        return;
    }
    // A newly chosen folder has no earlier selection to keep.
    StartListing(platform::ToPath(folder).lexically_normal(), std::string());
}

// The drive list and the current folder are both re-read. The selected file's name is carried over
// so the selection can be restored when the new listing is complete.
void FileManagerPage::Refresh() {
    FillDrives();
    StartListing(folder_, SelectedName());
}

bool FileManagerPage::SelectFile(const QString& name) {
    // The row is matched by bytes. The result is false when the name is not listed, which also
    // happens while a listing is still filling.
    const int row = files_->RowOf(platform::ToPath(name).native());
    if (row < 0)
        return false;
    const QModelIndex index = files_->index(row);
    ui_->fileList->setCurrentIndex(index);
    ui_->fileList->scrollTo(index);
    return true;
}

// --- Reading folders ---------------------------------------------------------------------

void FileManagerPage::StartListing(const fs::path& folder, const std::string& keepSelected) {
    // The earlier worker is told to stop. A fresh flag and a new generation make any of its
    // results that are still on the way fail the check in post.
    if (stopListing_)
        *stopListing_ = true;
    auto stop = std::make_shared<std::atomic<bool>>(false);
    stopListing_ = stop;
    const unsigned generation = ++generation_;
    // An empty path means the root. A trailing slash is dropped so that "/home/u/" equals
    // "/home/u" in the check below; "/" itself has size 1 and stays.
    fs::path target = folder.empty() ? fs::path("/") : folder;
    if (target.native().size() > 1 && target.native().back() == '/')
        target = target.parent_path();
    // Reading the same folder again keeps both lists as they are until the new contents
    // are complete, so the selection never blinks away under a command.
    const bool again = target == folder_;
    folder_ = target;
    // The name to select is applied by FinishListing once the whole folder is read.
    pendingSelection_ = keepSelected;
    listing_ = true;
    // When the same folder is re-read, neither list is cleared and batches are not shown. Only the
    // final sorted list replaces the rows.
    if (again) {
        ListInBackground(generation, stop, false);
        return;
    }
    // Another folder empties the file model at once; its rows then arrive in batches.
    files_->Reset(folder_);

    // The way down to the folder at once, its sub-folders as they are read.
    ui_->folderList->clear();
    QStyle* style = QApplication::style();
    fs::path walked;
    int depth = 0;
    // Iterating "/home/u" yields "/", "home", "u". These become items at depth 0, 1 and 2 with the
    // paths "/", "/home" and "/home/u", each indented by two spaces per level.
    for (const fs::path& part : folder_) {
        walked /= part;
        const QString text = part == "/" ? QStringLiteral("/") : platform::DisplayName(part);
        auto* item = new QListWidgetItem(style->standardIcon(QStyle::SP_DirOpenIcon),
                                         QString(depth * 2, ' ') + text, ui_->folderList);
        item->setData(kPathRole, platform::FromPath(walked));
        SetLevel(item, text, depth);
        ++depth;
    }
    // The next depth is used for sub-folder items, and firstFolderChild_ marks where they begin.
    // With three ancestor rows, sub-folders start at row 3 with depth 3.
    folderDepth_ = depth;
    firstFolderChild_ = ui_->folderList->count();
    // The current row is the folder itself, the last ancestor row.
    if (firstFolderChild_ > 0)
        ui_->folderList->setCurrentRow(firstFolderChild_ - 1);
    ShowDriveOf(folder_);

    ListInBackground(generation, stop, true);
}

void FileManagerPage::ListInBackground(unsigned generation,
                                       const std::shared_ptr<std::atomic<bool>>& stop,
                                       bool showBatches) {
    // Read off this thread: a share that does not answer must not freeze the window. The
    // worker never touches the page; its results come back through the event loop and are
    // dropped once the page is gone or has moved on to another folder.
    std::weak_ptr<int> alive = alive_;
    // post queues apply onto the thread that runs qApp. It runs there only if the page is still
    // alive and no newer listing has started, so stale results never reach the lists.
    auto post = [alive, this, generation](auto apply) {
        QMetaObject::invokeMethod(
            qApp,
            [alive, this, generation, apply]() mutable {
                if (alive.lock() && generation == generation_)
                    apply(this);
            },
            Qt::QueuedConnection);
    };
    // The worker gets its own copy of the folder and the stop flag, and it never reads the page.
    std::thread([folder = folder_, stop, post, showBatches] {
        std::vector<std::string> allFolders, allFiles;
        const operations::ListingResult result = operations::ListFolder(
            folder,
            [&](std::vector<operations::FolderEntry>&& batch) {
                std::vector<std::string> folders, files;
                for (operations::FolderEntry& entry : batch)
                    (entry.isFolder ? folders : files).push_back(std::move(entry.name));
                allFolders.insert(allFolders.end(), folders.begin(), folders.end());
                allFiles.insert(allFiles.end(), files.begin(), files.end());
                // On a re-read the batches are only collected; the lists on screen stay until the
                // final post.
                if (!showBatches)
                    return;
                post([folders = std::move(folders),
                      files = std::move(files)](FileManagerPage* page) mutable {
                    // Batches are shown in reading order, unsorted, until FinishListing replaces
                    // them.
                    page->AddFolderItems(std::move(folders), page->folderDepth_);
                    page->files_->Append(std::move(files));
                });
            },
            *stop, 200, 2000);
        // A stopped listing posts nothing; the listing that stopped it owns both lists.
        if (result == operations::ListingResult::Stopped)
            return;
        // Sorting runs on the worker thread, so a large folder does not stall the window.
        std::sort(allFolders.begin(), allFolders.end(), operations::ListOrder);
        std::sort(allFiles.begin(), allFiles.end(), operations::ListOrder);
        post([folders = std::move(allFolders), files = std::move(allFiles),
              result](FileManagerPage* page) mutable {
            // post has already checked that the generation is current, so FinishListing's own
            // check passes here.
            page->FinishListing(page->generation_, std::move(folders), std::move(files), result);
        });
    }).detach();
}

// Each item's path is folder_ joined with the name. This runs only for the current generation, so
// folder_ is the folder these names were read from.
void FileManagerPage::AddFolderItems(std::vector<std::string>&& names, int depth) {
    const QIcon icon = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
    const QString indent(depth * 2, ' ');
    for (const std::string& name : names) {
        const QString shown = platform::DisplayName(name);
        auto* item = new QListWidgetItem(icon, indent + shown, ui_->folderList);
        item->setData(kPathRole, platform::FromPath(folder_ / name));
        SetLevel(item, shown, depth);
    }
}

// The panel shows the way down by indenting; a screen reader hears the name without the
// indent and the level as the item's description.
void FileManagerPage::SetLevel(QListWidgetItem* item, const QString& name, int depth) {
    // The screen reader gets the bare name; the indent only serves the eye.
    item->setData(Qt::AccessibleTextRole, name);
    item->setData(Qt::AccessibleDescriptionRole, tr("уровень %1").arg(depth + 1));
}

// Typing selects the next folder whose name starts with what was typed in a run of keys, as
// in any list; the indent is not part of the name.
void FileManagerPage::TypeAheadFolder(const QString& typed) {
    // An empty list has nothing to select.
    QListWidget* list = ui_->folderList;
    if (list->count() == 0)
        return;
    // Keys that come within the platform's keyboard input interval continue the run and lengthen
    // the prefix. A slower key starts a new one.
    const bool again =
        typedAt_.isValid() && !typedAt_.hasExpired(QApplication::keyboardInputInterval());
    typedPrefix_ = again ? typedPrefix_ + typed : typed;
    typedAt_.start();
    // A new run looks past the current folder; a longer prefix may still fit it.
    const int current = std::max(list->currentRow(), 0);
    const int from = again ? current : current + 1;
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* item = list->item((from + i) % list->count());
        // trimmed removes the indent before the comparison. The comparison ignores case.
        if (item->text().trimmed().startsWith(typedPrefix_, Qt::CaseInsensitive)) {
            list->setCurrentItem(item);
            return;
        }
    }
}

void FileManagerPage::FinishListing(unsigned generation, std::vector<std::string>&& folders,
                                    std::vector<std::string>&& files,
                                    operations::ListingResult result) {
    // A listing that has been overtaken leaves both lists alone.
    if (generation != generation_)
        return;
    // The sub-folders again, now in order; the files keep their rows' selection.
    while (ui_->folderList->count() > firstFolderChild_)
        delete ui_->folderList->takeItem(ui_->folderList->count() - 1);
    AddFolderItems(std::move(folders), folderDepth_);
    // ReplaceAll returns true when the rows were rebuilt. The saved scroll position then puts the
    // view back where it was; a mere reordering keeps the position by itself.
    const int scrolled = ui_->fileList->verticalScrollBar()->value();
    if (files_->ReplaceAll(std::move(files)))
        ui_->fileList->verticalScrollBar()->setValue(scrolled);
    listing_ = false;
    // A folder that was only partly readable still shows what was read, and then reports "Нет
    // доступа.".
    if (result == operations::ListingResult::Unreadable)
        Inform(tr("Нет доступа."));
    // The kept name is selected only after the list is complete. It is then cleared so that a
    // later listing does not pick it up again.
    if (!pendingSelection_.empty()) {
        const int row = files_->RowOf(pendingSelection_);
        if (row >= 0)
            ui_->fileList->setCurrentIndex(files_->index(row));
        pendingSelection_.clear();
    }
    // The signal fires once per listing that reaches this point.
    emit listingFinished();
}

// --- Drives --------------------------------------------------------------------------------

void FileManagerPage::FillDrives() {
    // The box's signals are blocked while it is rebuilt, so clearing and refilling it emits
    // nothing.
    const QSignalBlocker block(ui_->driveBox);
    ui_->driveBox->clear();
    for (const platform::Volume& volume : platform::ListVolumes()) {
        const QString point = platform::DisplayName(volume.mountPoint);
        const QString source = platform::DisplayName(volume.device);
        // Each entry shows the mount point with the device in brackets. Its data holds the mount
        // point, which is the folder to open.
        ui_->driveBox->addItem(VolumeIcon(volume.kind), point + "  [" + source + "]",
                               platform::FromPath(volume.mountPoint));
    }
    ShowDriveOf(folder_);
}

void FileManagerPage::ShowDriveOf(const fs::path& folder) {
    // The volume a folder lies on is the one with the longest mount point above it.
    int best = -1;
    std::size_t bestLength = 0;
    const std::string& text = folder.native();
    for (int i = 0; i < ui_->driveBox->count(); ++i) {
        const std::string point = platform::ToPath(ui_->driveBox->itemData(i).toString()).native();
        const bool above = point == "/" || text == point ||
                           (text.size() > point.size() &&
                            text.compare(0, point.size(), point) == 0 && text[point.size()] == '/');
        if (above && point.size() >= bestLength) {
            best = i;
            bestLength = point.size();
        }
    }
    const QSignalBlocker block(ui_->driveBox);
    // With no matching volume, best is -1 and the box shows no entry.
    ui_->driveBox->setCurrentIndex(best);
}

void FileManagerPage::OnDriveChosen(int index) {
    // An entry without a mount point opens nothing.
    const QString point = ui_->driveBox->itemData(index).toString();
    if (!point.isEmpty())
        SetFolder(point);
}

void FileManagerPage::OnDocumentsClicked() {
    // An unset provider gives an empty name, which SetFolder reports as "Нет доступа.".
    SetFolder(documentsFolder_ ? documentsFolder_() : QString());
}

void FileManagerPage::OnDesktopClicked() {
    SetFolder(desktopFolder_ ? desktopFolder_() : QString());
}

// --- Events --------------------------------------------------------------------------------

bool FileManagerPage::eventFilter(QObject* watched, QEvent* event) {
    // In the folder list, a printable key other than a space, typed without Ctrl, Alt or Meta,
    // goes to type-ahead and is consumed. Space, arrows and shortcuts stay with the list.
    if (watched == ui_->folderList && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString typed = key->text();
        if (!typed.isEmpty() && typed.at(0).isPrint() && !typed.at(0).isSpace() &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            TypeAheadFolder(typed);
            return true;
        }
    }
    if (watched == ui_->fileList && event->type() == QEvent::KeyPress) {
        // Enter on a file does what a double click does.
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only Enter or Return counts, with no modifier other than the keypad one.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & ~Qt::KeypadModifier)) {
            OnFileOpened();
            return true;
        }
    }
    // A mouse press or an Alt key (as in Alt+Down) refills the box before its popup shows. The
    // event is not consumed, so the box still opens.
    if (watched == ui_->driveBox &&
        (event->type() == QEvent::MouseButtonPress ||
         (event->type() == QEvent::KeyPress &&
          static_cast<QKeyEvent*>(event)->modifiers() & Qt::AltModifier))) {
        // Media come and go: the box lists what is mounted when it opens.
        FillDrives();
    } else if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
        // This branch covers every filtered object, including windows given to InstallDropTarget.
        // A drag is accepted when its first address is a local file.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (DroppedFile(drag->mimeData())) {
            drag->acceptProposedAction();
            return true;
        }
    } else if (event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        // Only the first file counts; a key file opens its information, read at once.
        if (const std::optional<fs::path> file = DroppedFile(drop->mimeData())) {
            drop->acceptProposedAction();
            // Every local file drop is accepted, but only a file dispatched as KeyInfo runs a
            // command.
            if (operations::DispatchFor(file->native()) == FileDispatch::KeyInfo)
                host_.RunPathCommand(Command::KeyInfo, platform::FromPath(*file));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The window accepts drops, and its drag events come to eventFilter above.
void FileManagerPage::InstallDropTarget(QWidget* window) {
    window->setAcceptDrops(true);
    window->installEventFilter(this);
}

void FileManagerPage::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        // The check-sums action is not part of the form, so retranslateUi does not rename it;
        // NameCheckSumsAction does.
        ui_->retranslateUi(this);
        NameCheckSumsAction();
    }
    QWidget::changeEvent(event);
}

void FileManagerPage::Inform(const QString& text) {
    host_.SetInformation(text);
}

// --- The file list -------------------------------------------------------------------------

void FileManagerPage::OnFileClicked() {
    const QString path = SelectedPath();
    // An empty selection and an unreadable file both end in "Нет доступа.".
    const std::optional<std::uint64_t> size =
        path.isEmpty() ? std::nullopt : operations::ReadableFileSize(platform::ToPath(path));
    if (!size) {
        Inform(tr("Нет доступа."));
        return;
    }
    // SizeFigureFor picks the number and whether it is shown in bytes or kilobytes.
    const operations::SizeFigure figure = operations::SizeFigureFor(*size);
    const QString unit =
        figure.unit == operations::SizeFigure::Unit::Bytes ? tr(" байт.") : tr(" кб.");
    Inform(platform::DisplayName(platform::ToPath(path)) + tr(" | Размер: ") +
           QString::number(figure.number) + unit);
}

void FileManagerPage::OpenWithDesktop(const fs::path& file) {
    // Built from the bytes, so a name that is not UTF-8 still names the file.
    const QByteArray bytes = QByteArray::fromStdString(fs::absolute(file).native());
    QDesktopServices::openUrl(QUrl::fromEncoded("file://" + bytes.toPercentEncoding("/")));
}

void FileManagerPage::OnFileOpened() {
    const QString path = SelectedPath();
    if (path.isEmpty())
        return;
    const fs::path file = platform::ToPath(path);
    // The file's name decides which command it goes to; any other file is handed to the desktop.
    switch (operations::DispatchFor(file.native())) {
        case FileDispatch::KeyInfo:
            host_.RunPathCommand(Command::KeyInfo, path);
            break;
        case FileDispatch::Decrypt:
            host_.RunPathCommand(Command::Decrypt, path);
            break;
        case FileDispatch::UuDecode:
            host_.RunPathCommand(Command::UuDecode, path);
            break;
        case FileDispatch::Verify:
            host_.RunPathCommand(Command::Verify, path);
            break;
        case FileDispatch::OpenNote:
            // The editor page is brought forward, when a way to do so is set, before the note
            // opens on it.
            if (selectEditor_)
                selectEditor_();
            host_.RunPathCommand(Command::OpenNote, path);
            break;
        case FileDispatch::Desktop:
            OpenWithDesktop(file);
            break;
    }
}

void FileManagerPage::ShowFileMenu(const QPoint& at) {
    // The menu is about the file under the pointer.
    const QModelIndex index = ui_->fileList->indexAt(at);
    if (index.isValid())
        ui_->fileList->setCurrentIndex(index);
    // The enabling is computed fresh for the file each time, just before the menu shows.
    UpdateFileMenu();
    fileMenu_->popup(ui_->fileList->viewport()->mapToGlobal(at));
}

void FileManagerPage::UpdateFileMenu() {
    const QString path = SelectedPath();
    const fs::path file = platform::ToPath(path);
    std::error_code error;
    const bool exists = !path.isEmpty() && fs::is_regular_file(file, error);
    // FileMenuEnabling is given the previous state as well as the file's existence and name.
    menuState_ = operations::FileMenuEnabling(menuState_, exists, file.native());
    ui_->md5StampAction->setEnabled(menuState_.md5Stamp);
    ui_->signAction->setEnabled(menuState_.sign);
    ui_->hashAction->setEnabled(menuState_.hash);
    // "Проверить по списку…" appears only for an existing file whose name is recognised as a
    // checksum list.
    checkSumsAction_->setVisible(exists &&
                                 operations::IsChecksumListName(file.filename().string()));
    ui_->encryptAction->setEnabled(menuState_.encrypt);
    ui_->decryptAction->setEnabled(menuState_.decrypt);
    ui_->deleteAction->setEnabled(menuState_.deleteFile);
    ui_->refreshAction->setEnabled(menuState_.refresh);
}

void FileManagerPage::NameCheckSumsAction() {
    checkSumsAction_->setText(tr("Проверить по списку…"));
}

void FileManagerPage::OnMd5StampClicked() {
    host_.RunPathCommand(Command::Md5Stamp, SelectedPath());
}

void FileManagerPage::OnSignClicked() {
    // The folder is re-read after the command, keeping the selected name, so that its results
    // appear in the list.
    host_.RunPathCommand(Command::Sign, SelectedPath());
    Refresh();
}

void FileManagerPage::OnHashClicked() {
    // The hint is shown on every call, even when no file is selected.
    host_.Hint(
        tr("Для того, что бы получить сразу несколько ХЭШ-сумм по нескольким алгоритмам "
           "воспользуйтесь кнопкой вычисления хэш-суммы на панели инструментов."));
    const QString path = SelectedPath();
    if (path.isEmpty()) {
        // With no file selected, the page only beeps.
        context_.ui.Beep();
        return;
    }
    host_.RunPathCommand(Command::HashFile, path);
    Refresh();
}

void FileManagerPage::OnEncryptClicked() {
    const QString path = SelectedPath();
    if (path.isEmpty())
        return;
    host_.RunPathCommand(Command::Encrypt, path);
    Refresh();
}

void FileManagerPage::OnDecryptClicked() {
    const QString path = SelectedPath();
    if (!path.isEmpty())
        host_.RunPathCommand(Command::Decrypt, path);
}

void FileManagerPage::OnDeleteClicked() {
    const QString path = SelectedPath();
    if (path.isEmpty())
        return;
    const fs::path file = platform::ToPath(path);
    // Only a Yes runs the wipe. A No skips it, and the list is still re-read below.
    if (context_.ui.Ask(
            Utf8(tr("Вы действительно хотите уничтожить файл: ") + platform::DisplayName(file)),
            MessageIcon::Information)) {
        try {
            // The wipe runs as a background task under the wait context, with its stage named
            // "Удалить".
            platform::BackgroundTask::Run(context_.wait, [&](platform::TaskProgress& p) {
                p.SetStage(tr("Удалить"));
                context_.api.WipeFile(file, p);
            });
        } catch (const std::exception& e) {
            // The file stays where it was; the lists are left as they are.
            context_.ui.Message(e.what(), MessageIcon::Error);
            return;
        }
    }
    Refresh();
}

void FileManagerPage::OnRefreshClicked() {
    Refresh();
}

// --- The folder list -----------------------------------------------------------------------

void FileManagerPage::ShowFolderMenu(const QPoint& at) {
    // The menu is about the folder under the pointer, which becomes the selected one.
    if (QListWidgetItem* item = ui_->folderList->itemAt(at))
        ui_->folderList->setCurrentItem(item);
    folderMenu_->popup(ui_->folderList->viewport()->mapToGlobal(at));
}

namespace {
// The current folder-list item's path is used; with no current item, the folder being shown is
// used instead.
QString ChosenFolder(const QListWidget* list, const QString& current) {
    const QListWidgetItem* item = list->currentItem();
    return item ? item->data(kPathRole).toString() : current;
}
}  // namespace

void FileManagerPage::OnEncryptFolderClicked() {
    // The chosen folder is passed to the Encrypt command, the same command used for single files.
    // The list is re-read afterwards.
    host_.RunPathCommand(Command::Encrypt, ChosenFolder(ui_->folderList, CurrentFolder()));
    Refresh();
}

void FileManagerPage::OnCompressFolderClicked() {
    host_.RunPathCommand(Command::Compress, ChosenFolder(ui_->folderList, CurrentFolder()));
    Refresh();
}

void FileManagerPage::OnDestroyFolderClicked() {
    // Unlike encrypt and compress, this handler does not call Refresh.
    host_.RunPathCommand(Command::DestroyFolder, ChosenFolder(ui_->folderList, CurrentFolder()));
}

}  // namespace vorn::shell
