// The file manager page on a scratch folder: what it lists, where a double-click and the
// menus send a file or folder, the size line, deleting a file, and dropped files.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QAction>
#include <QApplication>
#include <QListView>
#include <QListWidget>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include "gui/ContainerWindowFixture.h"
#include "platform/QtFileNames.h"
#include "shell/filemanager/FileManagerPage.h"
#include "support/TempDir.h"

namespace vorn::test {
namespace {

using platform::Command;
using shell::FileManagerPage;

// Fixture that builds a file manager page over a fresh temporary folder, records every path
// command the page hands to the host, and counts switches to the editor page.
class FileManagerPageTest : public ::testing::Test {
  protected:
    // Holds the temporary folder whose path SetUp takes as root.
    testsupport::TempDir temp_{"vorn-filemanager"};
    void SetUp() override {
        root = temp_.path();
        folder = root / "files";
        fs::create_directories(root / "scratch");
        fs::create_directories(folder);
        // The install folder setting points at a scratch folder of its own, written into the store
        // before the API and the dialog context are made from that store.
        store.WriteText(platform::settings::InstallDir, (root / "scratch").string());
        api = std::make_unique<service::VornCryptoAPI>(store, ui);
        context = std::make_unique<platform::DialogContext>(
            platform::DialogContext{store, ui, wait, *api, options, nullptr});
        // Each of these twelve commands gets a handler that appends the command and its path to
        // opened, so a test can check both what was sent and in which order.
        for (Command action :
             {Command::KeyInfo, Command::Decrypt, Command::UuDecode, Command::Verify,
              Command::OpenNote, Command::HashFile, Command::Encrypt, Command::Sign,
              Command::Compress, Command::Md5Stamp, Command::DestroyFolder, Command::CheckSums}) {
            host.BindPathCommand(action, [this, action](const QString& path) {
                opened.push_back({action, path});
            });
        }
    }
    // The page is destroyed here, while every fixture member it was built from still exists.
    void TearDown() override { page.reset(); }

    // Builds the page on first use only, so a test can write its files before the page exists;
    // later calls return the same page.
    FileManagerPage& Page() {
        if (!page) {
            page = std::make_unique<shell::FileManagerPage>(*context, host);
            // Counts each time the page asks to switch to the editor page.
            page->SetEditorPageSelector([this] { ++editorSelected; });
            page->resize(640, 330);
            page->show();
        }
        return *page;
    }
    // The listing is not finished when SetFolder returns, so this waits up to 20 seconds for it; a
    // timeout fails the test at once.
    void Show(const fs::path& dir) {
        Page().SetFolder(platform::FromPath(dir));
        ASSERT_TRUE(QTest::qWaitFor([this] { return !page->IsListing(); }, 20000));
    }
    // Reads the display text of every row in the file list, in the order the view shows them.
    QStringList FileRows() {
        auto* list = Child<QListView>(page.get(), "fileList");
        QStringList rows;
        for (int i = 0; i < list->model()->rowCount(); ++i)
            rows << list->model()->index(i, 0).data().toString();
        return rows;
    }
    // Fails the test, naming the file, if the page cannot select it in the current listing.
    void Select(const std::string& name) {
        ASSERT_TRUE(page->SelectFile(platform::FromPath(name))) << name;
    }

    fs::path root, folder;
    platform::MemorySettingsStore store;
    platform::RecordingUserInterface ui;
    std::unique_ptr<service::VornCryptoAPI> api;
    platform::WaitWindow wait;
    FakeOptions options;
    std::unique_ptr<platform::DialogContext> context;
    FakeCommandHost host;
    std::unique_ptr<shell::FileManagerPage> page;
    // Every command the page hands on, with its path, in the order they arrive.
    std::vector<std::pair<Command, QString>> opened;
    int editorSelected = 0;
};

TEST_F(FileManagerPageTest, ListsFilesOnlyHiddenAndByteNamesIncludedInOrder) {
    WriteBytes(folder / "b.txt", "b");
    WriteBytes(folder / "A.TXT", "a");
    WriteBytes(folder / ".hidden", "h");
    WriteBytes(folder / "\xcf\xf0\xe8.txt", "cp1251");  // not UTF-8
    fs::create_directories(folder / "sub");
    Show(folder);
    // Files only, the hidden one included: the dot name first, A.TXT before b.txt whatever the
    // case, and the name that is not UTF-8 shown as escaped hex text and placed last.
    EXPECT_EQ(FileRows(), (QStringList{".hidden", "A.TXT", "b.txt", "\\xCF\\xF0\\xE8.txt"}));

    auto* folders = Child<QListWidget>(page.get(), "folderList");
    ASSERT_GT(folders->count(), 0);
    // The subfolder is the panel's last entry once its indent is trimmed.
    EXPECT_EQ(folders->item(folders->count() - 1)->text().trimmed(), "sub");

    // The name that is not text comes back as the very bytes.
    Select("\xcf\xf0\xe8.txt");
    // Selection takes the raw bytes, and SelectedPath gives back those same bytes joined to the
    // folder, not the escaped text the list shows.
    EXPECT_EQ(platform::ToPath(page->SelectedPath()), folder / "\xcf\xf0\xe8.txt");
    EXPECT_EQ(platform::ToPath(page->CurrentFolder()), folder);
}

TEST_F(FileManagerPageTest, FolderPanelFindsTypedNamesAndTellsEachLevel) {
    for (const char* name : {"alpha", "home", "hosts", "Hot"})
        fs::create_directories(folder / name);
    Show(folder);
    auto* folders = Child<QListWidget>(page.get(), "folderList");
    // Name of the panel's current item without its indent, or an empty string when nothing is
    // current.
    auto current = [folders] {
        return folders->currentItem() ? folders->currentItem()->text().trimmed() : QString();
    };
    auto type = [folders](const char* keys) {
        for (const char* k = keys; *k; ++k)
            QTest::keyClick(folders, *k);
    };
    folders->setFocus();
    // A run of keys narrows down; the indent is no part of a name; case does not matter.
    type("ho");
    EXPECT_EQ(current(), "home");
    // Waiting past the keyboard input interval ends the search run, so the next keys start a new
    // search instead of extending "ho" to "hohot".
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    // "hot" passes home and hosts and lands on Hot, so the match ignores case.
    type("hot");
    EXPECT_EQ(current(), "Hot");
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    type("a");
    EXPECT_EQ(current(), "alpha");

    // The way down is told by level, the name without its indent.
    const int depth = int(std::distance(folder.begin(), folder.end()));
    // Matching on the end of the text finds the item despite the indent in front of it.
    const QList<QListWidgetItem*> hosts = folders->findItems("hosts", Qt::MatchEndsWith);
    ASSERT_EQ(hosts.size(), 1);
    // The accessible name is the bare folder name.
    EXPECT_EQ(hosts[0]->data(Qt::AccessibleTextRole).toString(), "hosts");
    EXPECT_EQ(hosts[0]->data(Qt::AccessibleDescriptionRole).toString(),
              QString("уровень %1").arg(depth + 1));
    // The panel's first item is the top of the path and carries level 1.
    EXPECT_EQ(folders->item(0)->data(Qt::AccessibleDescriptionRole).toString(), "уровень 1");
}

TEST_F(FileManagerPageTest, DoubleClickSendsEachKindToItsWindow) {
    const struct {
        const char* name;
        Command action;
    } cases[] = {
        {"me.pky", Command::KeyInfo},     {"doc.enc", Command::Decrypt},
        {"key.asc", Command::UuDecode},   {"doc.fsig", Command::Verify},
        {"NOTE.CRED", Command::OpenNote},
    };
    // All five files are written before the listing, so each is in the list.
    for (const auto& c : cases)
        WriteBytes(folder / c.name, "x");
    Show(folder);
    for (const auto& c : cases) {
        // Cleared per case so exactly one opened command is counted for each file.
        opened.clear();
        Select(c.name);
        // Calls the double-click handler directly on the selected file.
        page->OnFileOpened();
        ASSERT_EQ(opened.size(), 1u) << c.name;
        EXPECT_EQ(opened[0].first, c.action) << c.name;
        EXPECT_EQ(platform::ToPath(opened[0].second), folder / c.name);
    }
    EXPECT_EQ(editorSelected, 1);  // the note only
    // None of these openings asks the host to refresh.
    EXPECT_EQ(host.refreshes, 0);
}

TEST_F(FileManagerPageTest, ADoubleClickOrEnterOpensTheFileOnce) {
    WriteBytes(folder / "doc.enc", "x");
    Show(folder);
    auto* list = Child<QListView>(page.get(), "fileList");
    // The window opened by the double click runs its own loop, and the button comes up while
    // it is open: the view must not open the file again once that window has closed.
    host.BindPathCommand(Command::Decrypt, [this, list](const QString& path) {
        opened.push_back({Command::Decrypt, path});
        QTest::mouseRelease(list->viewport(), Qt::LeftButton);
    });
    Select("doc.enc");
    // Centre of the selected row, where every press and click is aimed.
    const QPoint item = list->visualRect(list->currentIndex()).center();
    // A double click as the widget sees it: press, release, then the second press as a
    // double click.
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, item);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, item);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, item);
    // The double click opens the file once, even though the release sent from inside the handler
    // comes after it.
    EXPECT_EQ(opened.size(), 1u);

    opened.clear();
    list->setFocus();
    // Return on the focused list is the other way to open, and it too opens once.
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(FileManagerPageTest, ClickShowsTheSizeLine) {
    // 1023 bytes is just under 1024, so it stays in bytes; 2047 bytes is 1.999 kilobytes and shows
    // as 1, so the figure is cut down, not rounded.
    WriteBytes(folder / "small", std::string(1023, 'x'));
    WriteBytes(folder / "large", std::string(2047, 'x'));
    Show(folder);
    Select("small");
    page->OnFileClicked();
    EXPECT_EQ(host.information,
              QString::fromStdString((folder / "small").string()) + " | Размер: 1023 байт.");
    Select("large");
    page->OnFileClicked();
    EXPECT_EQ(host.information,
              QString::fromStdString((folder / "large").string()) + " | Размер: 1 кб.");
    fs::remove(folder / "large");  // gone behind the list's back
    // The selection still names the removed file, so reading its size fails and the line becomes
    // the no-access text.
    page->OnFileClicked();
    EXPECT_EQ(host.information, "Нет доступа.");
}

TEST_F(FileManagerPageTest, MenuFollowsTheSelectionAndItsCommandsHandThePathOn) {
    WriteBytes(folder / "doc.enc", "x");
    WriteBytes(folder / "plain.txt", "x");
    Show(folder);
    // Looks an action up by object name and reports whether it is enabled now.
    auto enabled = [this](const char* name) {
        return Child<QAction>(page.get(), name)->isEnabled();
    };

    Select("doc.enc");
    // The menu state is recomputed only on this call, so each selection is followed by it.
    page->UpdateFileMenu();
    // For an encrypted file only decryption is offered; the plain file below flips every one of
    // these states.
    EXPECT_TRUE(enabled("decryptAction"));
    for (const char* name : {"md5StampAction", "signAction", "hashAction", "encryptAction",
                             "deleteAction", "refreshAction"})
        EXPECT_FALSE(enabled(name)) << name;

    Select("plain.txt");
    page->UpdateFileMenu();
    EXPECT_FALSE(enabled("decryptAction"));
    for (const char* name : {"md5StampAction", "signAction", "hashAction", "encryptAction",
                             "deleteAction", "refreshAction"})
        EXPECT_TRUE(enabled(name)) << name;

    // Triggered in this order, so opened must list their commands in the same order, each with the
    // selected file's path.
    Child<QAction>(page.get(), "encryptAction")->trigger();
    Child<QAction>(page.get(), "signAction")->trigger();
    Child<QAction>(page.get(), "hashAction")->trigger();
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0].first, Command::Encrypt);
    EXPECT_EQ(opened[1].first, Command::Sign);
    EXPECT_EQ(opened[2].first, Command::HashFile);
    for (const auto& [action, path] : opened)
        EXPECT_EQ(platform::ToPath(path), folder / "plain.txt");

    // "Подписать MD5" hands it on as well.
    opened.clear();
    Child<QAction>(page.get(), "md5StampAction")->trigger();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].first, Command::Md5Stamp);
    EXPECT_EQ(platform::ToPath(opened[0].second), folder / "plain.txt");
}

// "Проверить по списку…" is offered for a checksum list only, and hands the list on.
TEST_F(FileManagerPageTest, ACheckSumsListGetsItsMenuEntry) {
    WriteBytes(folder / "SHA256SUMS", "x");
    WriteBytes(folder / "image.iso.md5", "x");
    WriteBytes(folder / "plain.txt", "x");
    Show(folder);
    // Found once; its visibility is read after each selection and menu update.
    auto* check = Child<QAction>(page.get(), "checkSumsAction");
    Select("plain.txt");
    page->UpdateFileMenu();
    // For this entry it is visibility, not the enabled state, that follows the selection.
    EXPECT_FALSE(check->isVisible());
    // A name ending in .md5 and the name SHA256SUMS both count as checksum lists.
    for (const char* list : {"image.iso.md5", "SHA256SUMS"}) {
        Select(list);
        page->UpdateFileMenu();
        EXPECT_TRUE(check->isVisible()) << list;
    }
    EXPECT_EQ(check->text(), "Проверить по списку…");
    // SHA256SUMS was the last selection, so its path is the one handed on.
    check->trigger();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].first, Command::CheckSums);
    EXPECT_EQ(platform::ToPath(opened[0].second), folder / "SHA256SUMS");
}

TEST_F(FileManagerPageTest, HashWithNothingSelectedOnlyBeeps) {
    // The folder is empty, so no file is selected when the hash command runs.
    Show(folder);
    page->OnHashClicked();
    EXPECT_EQ(ui.Beeps(), 1u);
    EXPECT_TRUE(opened.empty());
}

TEST_F(FileManagerPageTest, DeleteAsksThenWipesOnlyOnYes) {
    WriteBytes(folder / "secret.txt", "top secret");
    Show(folder);
    Select("secret.txt");
    // The recorded interface answers the next question with no, and the file must remain.
    ui.QueueAnswer(false);
    page->OnDeleteClicked();
    EXPECT_TRUE(fs::exists(folder / "secret.txt"));

    ui.QueueAnswer(true);
    page->OnDeleteClicked();
    EXPECT_FALSE(fs::exists(folder / "secret.txt"));
    // One question per delete; the second carries the file's full path.
    const std::vector<std::string> questions = ui.Questions();
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[1],
              "Вы действительно хотите уничтожить файл: " + (folder / "secret.txt").string());
    // A delete starts a new listing; waiting for it makes sure the empty list is the one after the
    // wipe.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !page->IsListing(); }, 20000));
    EXPECT_TRUE(FileRows().isEmpty());
}

TEST_F(FileManagerPageTest, FolderMenuHandsTheChosenFolderOn) {
    WriteBytes(folder / "inner" / "file", "x");
    // Showing the inner folder makes it the current folder that the folder actions take.
    Show(folder / "inner");
    // Each folder action is triggered once in this order; encrypting a folder goes out as the same
    // Encrypt command used for a file.
    for (const char* name : {"encryptFolderAction", "compressFolderAction", "destroyFolderAction"})
        Child<QAction>(page.get(), name)->trigger();
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0].first, Command::Encrypt);
    EXPECT_EQ(opened[1].first, Command::Compress);
    EXPECT_EQ(opened[2].first, Command::DestroyFolder);
    for (const auto& [command, path] : opened)
        EXPECT_EQ(platform::ToPath(path), folder / "inner");
}

TEST_F(FileManagerPageTest, ADroppedKeyOpensItsInformationOtherFilesAreIgnored) {
    WriteBytes(folder / "me.pky", "x");
    WriteBytes(folder / "doc.enc", "x");
    // A separate window that the page is made to accept drops on.
    QWidget window;
    // Page builds the page without listing any folder, which dropping does not need.
    Page().InstallDropTarget(&window);
    auto drop = [&window](const std::vector<fs::path>& files) {
        QMimeData data;
        QList<QUrl> urls;
        for (const fs::path& file : files)
            urls << QUrl::fromLocalFile(QString::fromStdString(file.string()));
        data.setUrls(urls);
        // As a drag arrives: it enters the window, then lets go.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &enter);
        // The enter event must be accepted, or a real drag would never be allowed to drop.
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &event);
    };
    // With the encrypted file first the drop is ignored, though a key file comes second.
    drop({folder / "doc.enc", folder / "me.pky"});  // the first counts only
    EXPECT_TRUE(opened.empty());
    // With the key file first, its information window is opened for that file.
    drop({folder / "me.pky", folder / "doc.enc"});
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].first, Command::KeyInfo);
    EXPECT_EQ(platform::ToPath(opened[0].second), folder / "me.pky");
}

}  // namespace
}  // namespace vorn::test
